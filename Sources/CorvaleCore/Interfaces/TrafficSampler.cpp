#include "Interfaces/TrafficSampler.h"

#include <vector>

void TrafficSampler::apply(const Reading& reading, double seconds) {
    if (m_lastTime) {
        const double interval = seconds - *m_lastTime;
        for (const auto& [name, now] : reading) {
            auto history = m_history.try_emplace(name, historyCapacity).first;
            // An interface new since the last reading gets no rate this time.
            if (const auto previous = m_counters.find(name); previous != m_counters.end())
                history->second.append(TrafficRate::between(previous->second, now, interval));
            auto& totals = m_errorBaseline[name];
            totals.push_back(now.errors());
            while (totals.size() > errorWindow) totals.pop_front();
            // Totals that fell (counters reset) count nothing until the old ones have left the window.
            m_recentErrors[name] = totals.back() >= totals.front() ? totals.back() - totals.front() : 0;
        }
        std::vector<std::string> gone;
        for (const auto& [name, history] : m_history)
            if (!reading.contains(name)) gone.push_back(name);
        for (const auto& name : gone) {
            m_history.erase(name);
            m_errorBaseline.erase(name);
            m_recentErrors.erase(name);
        }
    }
    m_counters = reading;
    m_lastTime = seconds;
}
