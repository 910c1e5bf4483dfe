#include "Platform/MomentTimer.h"

#include <utility>

void MomentTimer::at(Timers& timers, std::optional<std::chrono::milliseconds> moment, std::function<void()> action) {
    if (moment && m_handle && m_timers == &timers && m_moment == moment) return;
    stop();
    if (!moment) return;
    m_timers = &timers;
    m_moment = moment;
    m_handle = timers.after(*moment - timers.now(), [this, action = std::move(action)] {
        m_handle = 0;
        m_moment.reset();
        action();
    });
}

void MomentTimer::stop() {
    if (m_timers && m_handle) m_timers->cancel(m_handle);
    m_handle = 0;
    m_moment.reset();
}
