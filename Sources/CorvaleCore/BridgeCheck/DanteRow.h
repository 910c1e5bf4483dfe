#pragma once
// One line of the Dante devices table: an advertised device, or a host known only from its clock
// messages. `rows` merges the two sources.
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "BridgeCheck/DanteDevice.h"
#include "BridgeCheck/PTP.h"

struct DanteRow {
    enum class Clock { unknown, leader, follower };

    std::string id;                    // "n:" + name, or "p:" + address for a clock-only row
    std::optional<std::string> name;
    std::optional<std::string> ip;
    bool ipv6Only = false;
    std::optional<std::string> vendor;
    std::optional<std::string> mac;
    std::vector<std::string> heardOn;
    Clock clock = Clock::unknown;
    bool advertised = false;

    bool operator==(const DanteRow&) const = default;

    // A Sync message this recent makes its sender the clock leader.
    static constexpr std::chrono::seconds leaderWindow{10};

    using VendorLookup = std::function<std::optional<std::string>(const std::string&)>;

    // The advertised devices first, in the given order, each taking its clock role (and, when it has no
    // MAC address, the clock's) from the sender heard at exactly its IPv4 address text; then one row per
    // sender that matched no device, in numeric address order (an address that does not read counts as 0).
    static std::vector<DanteRow> rows(const std::vector<DanteDevice>& devices,
                                      const std::map<std::string, PTP::Heard>& heard, PTP::Time now,
                                      const VendorLookup& vendor);

    // Leader when the last Sync is less than leaderWindow old at `now`, else follower.
    static Clock clockOf(const PTP::Heard& heard, PTP::Time now);
};
