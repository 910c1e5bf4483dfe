#pragma once
// Interface traffic: counter readings from the network statistics tool, bit rates between two readings,
// a bounded rate history, and the texts shown for rates, byte counts and counts.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// One reading of an interface's cumulative counters.
struct InterfaceCounters {
    std::uint64_t rxBytes = 0;
    std::uint64_t txBytes = 0;
    std::uint64_t rxPackets = 0;
    std::uint64_t txPackets = 0;
    std::uint64_t rxErrors = 0;
    std::uint64_t txErrors = 0;
    std::uint64_t baudRate = 0;  // bits per second; 0 when the source does not give it
    std::uint32_t mtu = 0;       // 0 when the source does not give it

    // Receive and send errors together; the counters come from a tool's output, so the sum stops at the
    // largest value instead of wrapping round to a small one.
    std::uint64_t errors() const;
    bool operator==(const InterfaceCounters&) const = default;
};

namespace NetstatCounters {

inline constexpr const char* tool = "/usr/sbin/netstat";

// The link-layer rows of the interface table printed by "netstat -ibn", keyed by interface name
// (a trailing "*" of a down interface removed). The first link-layer row of a name wins.
std::map<std::string, InterfaceCounters> parse(std::string_view output);

}  // namespace NetstatCounters

// Receive and send rates in bits per second.
struct TrafficRate {
    double rx = 0;
    double tx = 0;

    static const TrafficRate zero;  // both directions 0
    // The rates between two readings taken `seconds` apart. A counter that went backwards gives 0 for its
    // direction; an interval that is not positive gives zero.
    static TrafficRate between(const InterfaceCounters& earlier, const InterfaceCounters& later, double seconds);

    bool operator==(const TrafficRate&) const = default;
};

inline constexpr TrafficRate TrafficRate::zero{};

// The newest rates of one interface, oldest first, at most `capacity` of them.
class TrafficHistory {
public:
    explicit TrafficHistory(int capacity);

    void append(const TrafficRate& rate);
    const std::vector<TrafficRate>& samples() const { return m_samples; }
    int capacity() const { return m_capacity; }
    // The newest sample, zero when empty.
    TrafficRate latest() const;
    // The highest rate in either direction, 0 when empty.
    double peak() const;

    bool operator==(const TrafficHistory&) const = default;

private:
    std::vector<TrafficRate> m_samples;
    int m_capacity;
};

namespace TrafficFormat {

// "999 b/s", "1.5 Mb/s", "25 kb/s": steps of 1000, one decimal below 10, with `decimalPoint` before it.
std::string bitsPerSecond(double rate, std::string_view decimalPoint = ".");
// "999 B", "1.50 KB", "15.0 KB", "150 KB": steps of 1000 up to TB, with `decimalPoint` before the decimals.
std::string bytes(std::uint64_t count, std::string_view decimalPoint = ".");
// Decimal digits grouped by threes with `separator` ("12,345,678").
std::string count(std::uint64_t value, std::string_view separator = ",");

}  // namespace TrafficFormat
