#pragma once
// A clock the test moves by hand: scheduled actions run, in time order, when advance() passes their time.
#include <QPointer>

#include <chrono>
#include <map>
#include <tuple>

#include "Audio/ShureClock.h"

class ManualShureClock : public ShureClock {
public:
    Handle schedule(std::chrono::milliseconds delay, QObject* context, std::function<void()> action) override {
        const Handle handle = ++m_next;
        m_pending.emplace(handle, Pending{m_now + std::max(delay, std::chrono::milliseconds(0)), context, std::move(action)});
        return handle;
    }
    void cancel(Handle handle) override { m_pending.erase(handle); }

    // Moves the clock on, running every action that falls due, earliest first (in order of scheduling
    // for equal times); actions scheduled meanwhile run too when they fall due within the step.
    void advance(std::chrono::milliseconds step) {
        const auto until = m_now + step;
        for (;;) {
            auto next = m_pending.end();
            for (auto it = m_pending.begin(); it != m_pending.end(); ++it)
                if (it->second.due <= until && (next == m_pending.end() || it->second.due < next->second.due)) next = it;
            if (next == m_pending.end()) break;
            m_now = next->second.due;
            Pending p = std::move(next->second);
            m_pending.erase(next);
            if (p.context) p.action();
        }
        m_now = until;
    }

    // Actions waiting whose context still exists.
    int pending() const {
        int count = 0;
        for (const auto& [handle, p] : m_pending) count += p.context ? 1 : 0;
        return count;
    }

private:
    struct Pending {
        std::chrono::milliseconds due;
        QPointer<QObject> context;
        std::function<void()> action;
    };
    std::chrono::milliseconds m_now{0};
    std::map<Handle, Pending> m_pending;
    Handle m_next = 0;
};
