#include "Audio/ShureClock.h"

#include <QPointer>
#include <QTimer>

#include <map>
#include <mutex>

namespace {

class SystemShureClock : public ShureClock {
public:
    Handle schedule(std::chrono::milliseconds delay, QObject* context, std::function<void()> action) override {
        // The timer belongs to the context, so it goes with it.
        auto* timer = new QTimer(context);
        timer->setSingleShot(true);
        Handle handle = 0;
        {
            const std::lock_guard guard(m_lock);
            handle = ++m_next;
            m_timers.emplace(handle, timer);
        }
        // A timer that goes with its context leaves no entry behind.
        QObject::connect(timer, &QObject::destroyed, [this, handle] { forget(handle); });
        QObject::connect(timer, &QTimer::timeout, timer, [this, handle, timer, action = std::move(action)] {
            forget(handle);
            timer->deleteLater();
            action();
        });
        timer->start(delay);
        return handle;
    }

    void cancel(Handle handle) override {
        QPointer<QTimer> timer;
        {
            const std::lock_guard guard(m_lock);
            const auto it = m_timers.find(handle);
            if (it == m_timers.end()) return;
            timer = it->second;
            m_timers.erase(it);
        }
        if (timer) {
            timer->stop();
            timer->deleteLater();
        }
    }

private:
    void forget(Handle handle) {
        const std::lock_guard guard(m_lock);
        m_timers.erase(handle);
    }

    std::mutex m_lock;
    std::map<Handle, QPointer<QTimer>> m_timers;
    Handle m_next = 0;
};

}  // namespace

std::shared_ptr<ShureClock> ShureClock::system() {
    static const std::shared_ptr<ShureClock> clock = std::make_shared<SystemShureClock>();
    return clock;
}
