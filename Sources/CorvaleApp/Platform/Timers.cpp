#include "Platform/Timers.h"

#include <QObject>
#include <QTimer>

#include <map>

namespace {

class SystemTimers : public Timers {
public:
    ~SystemTimers() override {
        for (auto& [handle, timer] : m_timers) delete timer;
    }

    Handle after(std::chrono::milliseconds delay, std::function<void()> action) override {
        const Handle handle = ++m_last;
        auto* timer = new QTimer;
        timer->setSingleShot(true);
        // Pacing of device commands wants the delay as asked, not rounded to the coarse timer slack.
        timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer, &QTimer::timeout, timer, [this, handle, action = std::move(action)] {
            const auto found = m_timers.find(handle);
            if (found == m_timers.end()) return;
            found->second->deleteLater();
            m_timers.erase(found);
            action();
        });
        m_timers.emplace(handle, timer);
        timer->start(std::max(delay, std::chrono::milliseconds(0)));
        return handle;
    }

    void cancel(Handle handle) override {
        const auto found = m_timers.find(handle);
        if (found == m_timers.end()) return;
        found->second->stop();
        found->second->deleteLater();
        m_timers.erase(found);
    }

private:
    Handle m_last = 0;
    std::map<Handle, QTimer*> m_timers;
};

}  // namespace

std::chrono::milliseconds Timers::now() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

std::shared_ptr<Timers> Timers::system() { return std::make_shared<SystemTimers>(); }
