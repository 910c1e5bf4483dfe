#pragma once
// A NETGEAR switch's ports, their PoE settings and its forwarding table, the texts the screens show
// for them, and the bodies of the port, PoE and reboot writes.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Switches/Netgear.h"

namespace Netgear {

struct Neighbor {
    std::optional<std::string> name;
    std::optional<std::string> description;
    std::optional<std::string> chassisID;
    std::optional<std::string> portID;
    std::optional<std::string> mgmtIP;

    std::optional<std::string> mac() const;  // the chassis ID when it is a MAC address
    bool operator==(const Neighbor&) const = default;
};

struct Port {
    std::int64_t id = 0;
    std::optional<std::string> description;
    std::optional<bool> adminEnabled;
    std::optional<bool> linkUp;
    std::optional<std::int64_t> speedCode;
    std::optional<std::int64_t> poeStatusCode;
    std::vector<std::int64_t> vlans;
    std::optional<std::int64_t> pvid;
    std::optional<Neighbor> neighbor;
    std::optional<double> rxMbps;
    std::optional<double> txMbps;
    std::optional<bool> poeEnabled;
    std::optional<std::int64_t> poeMilliwatts;
    std::optional<std::int64_t> poeClassCode;
    std::optional<std::int64_t> poeLimitMilliwatts;

    std::optional<std::int64_t> speedMbps() const;
    std::optional<std::string> speedLabel() const;
    std::optional<std::string> poeStatus() const;
    bool hasPoE() const;
    std::optional<double> poeWatts() const;
    std::optional<std::string> poeClass() const;  // "Class 0" for code 1
    bool operator==(const Port&) const = default;
};

struct PoEConfig {
    // The switch's whole PoE record, shared between copies and never changed; it is sent back on
    // every PoE write.
    struct Box {
        std::shared_ptr<const Json> record;
        bool operator==(const Box& other) const;
    };

    std::int64_t port = 0;
    std::optional<bool> enabled;
    std::optional<std::int64_t> milliwatts;
    std::optional<std::int64_t> classCode;
    std::optional<std::int64_t> limitMilliwatts;
    std::optional<std::int64_t> statusCode;
    Box raw;
    bool operator==(const PoEConfig&) const = default;
};

struct FDBEntry {
    std::string mac;  // normalised
    std::int64_t port = 0;
    std::optional<std::int64_t> vlan;
    bool learned = true;
    bool operator==(const FDBEntry&) const = default;
};

std::vector<Port> ports(const Json& value);  // ascending by id
std::vector<PoEConfig> poe(const Json& value);
std::vector<FDBEntry> fdb(const Json& value);
std::vector<Port> merge(const std::vector<Port>& ports, const std::vector<PoEConfig>& poe);

std::optional<std::int64_t> speedMbps(std::optional<std::int64_t> speedCode);
std::optional<std::string> speedLabel(std::optional<std::int64_t> speedCode);
std::optional<std::string> poeStatusLabel(std::optional<std::int64_t> statusCode);

std::optional<std::string> poeBody(const PoEConfig& config, const std::map<std::string, Json>& changes);
std::optional<std::string> portConfigBody(const Json& value, bool adminMode);
std::optional<std::string> rebootBody(std::int64_t afterSeconds);

}  // namespace Netgear
