#pragma once
// The traffic monitor's arithmetic: each applied reading of every interface's counters becomes receive
// and send rates against the previous one, a one-minute history per interface, and the number of errors
// the interface added over its last 60 intervals. Interfaces missing from a reading are forgotten.
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>

#include "Interfaces/Traffic.h"

class TrafficSampler {
public:
    static constexpr int historyCapacity = 60;
    static constexpr std::size_t errorWindow = 61;  // totals, spanning 60 intervals

    using Reading = std::map<std::string, InterfaceCounters>;

    // Takes a reading applied at `seconds` on a monotonic clock.
    void apply(const Reading& reading, double seconds);

    const Reading& counters() const { return m_counters; }
    const std::map<std::string, TrafficHistory>& history() const { return m_history; }
    const std::map<std::string, std::uint64_t>& recentErrors() const { return m_recentErrors; }
    const std::map<std::string, std::deque<std::uint64_t>>& errorBaseline() const { return m_errorBaseline; }

private:
    Reading m_counters;
    std::map<std::string, TrafficHistory> m_history;
    std::map<std::string, std::uint64_t> m_recentErrors;
    std::map<std::string, std::deque<std::uint64_t>> m_errorBaseline;
    std::optional<double> m_lastTime;
};
