#pragma once
// A GigaCore front-panel port (/ports/port) with its counters and membership, and the vocabulary of
// link speeds shared by the screens, the event log and the port writes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Switches/Luminex.h"

namespace Luminex {

// What a port (or link aggregation) belongs to: a "group" or a "trunk".
struct Member {
    std::string type;
    std::optional<std::int64_t> id;

    Json json() const;
    bool operator==(const Member&) const = default;
};

struct Counters {
    std::optional<std::int64_t> rxBitRate;
    std::optional<std::int64_t> txBitRate;
    std::optional<std::int64_t> rxFrameRate;
    std::optional<std::int64_t> txFrameRate;
    std::optional<std::int64_t> rxFrames;
    std::optional<std::int64_t> rxUnicast;
    std::optional<std::int64_t> rxMulticast;
    std::optional<std::int64_t> rxBroadcast;
    std::optional<std::int64_t> txFrames;
    std::optional<std::int64_t> txUnicast;
    std::optional<std::int64_t> txMulticast;
    std::optional<std::int64_t> txBroadcast;
    std::optional<std::int64_t> inDiscards;
    std::optional<std::int64_t> outDiscards;
    std::optional<std::int64_t> linkDowns;
    std::optional<std::int64_t> linkFlaps;
    bool operator==(const Counters&) const = default;
};

struct Port {
    std::int64_t id = 0;
    std::optional<std::string> type;
    bool available = true;
    bool enabled = true;
    std::optional<std::string> legend;
    std::string linkState = "unknown";
    std::optional<std::string> speedMode;
    std::vector<std::string> speeds;
    std::optional<Member> member;
    std::optional<bool> rlinkxEnabled;
    bool isProtected = false;  // "protected"
    std::optional<std::string> jumbo;
    std::optional<Counters> counters;

    bool linkUp() const;
    std::optional<std::int64_t> speedMbps() const;
    std::string linkLabel() const;  // "No link", or the speed label
    bool operator==(const Port&) const = default;
};

std::vector<Port> ports(const Json& reply);  // ascending by id
Counters counters(const Json& object);
// A membership object's "type" (required) and "id".
std::optional<Member> member(const Json& object);

std::optional<std::int64_t> mbps(std::string_view token);      // "2.5gbps fdx" → 2500
std::string speedLabel(std::string_view token);                // "10mbps hdx" → "10M half"
std::optional<std::string> rateLabel(std::optional<std::int64_t> bitsPerSecond);  // "12.3 Mb/s"
extern const std::vector<std::string> fixedSpeeds;
Json linkSpeedBody(const std::optional<std::string>& fixed);

}  // namespace Luminex
