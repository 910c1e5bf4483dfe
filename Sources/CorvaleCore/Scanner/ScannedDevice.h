#pragma once
// One row of a scan: a device that answered, or that the ARP table named, identified by its address.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Scanner/ControlMatch.h"

struct ScannedDevice {
    using Time = std::chrono::system_clock::time_point;
    // A moment on a clock that never jumps, which the ages shown are measured on.
    using Steady = std::chrono::steady_clock::time_point;

    std::string ip;                    // dotted quad; the row's identity
    std::optional<std::string> mac;    // "00:1c:42:0a:0b:0c"; none without an ARP entry
    std::optional<std::string> vendor; // maker of the MAC; none when the vendor table has none
    std::optional<double> pingMs;      // latest answered ping
    std::optional<int> webPort;        // 80 or 443 when a web server answered
    std::vector<ControlMatch> controls;  // best first
    Time firstSeen;
    Time lastSeen;
    // The same moment as lastSeen on the steady clock: "3m ago" counts from it, so a wall clock set back or
    // on shows neither a negative age nor an hour too many. lastSeen stays for its time of day.
    Steady lastSeenSteady;
    bool isNew = false;       // appeared in a later cycle of a repeated scan
    bool offline = false;     // answered before but not in the latest cycle
    bool everPinged = false;  // has answered a ping at least once

    ScannedDevice() = default;
    // A new row seen at `now` (and `steadyNow` on the steady clock): no controls, all flags false.
    ScannedDevice(std::string ip, std::optional<std::string> mac, std::optional<std::string> vendor,
                  std::optional<double> pingMs, std::optional<int> webPort, Time now, Steady steadyNow = {});

    const std::string& id() const { return ip; }

    bool operator==(const ScannedDevice&) const = default;
};

// Over all twelve fields, so rows that compare equal hash alike.
template <>
struct std::hash<ScannedDevice> {
    std::size_t operator()(const ScannedDevice& device) const noexcept;
};
