#pragma once
// Timers that only move when a test moves them: advance() runs, in time order, every action that falls
// due, including those scheduled meanwhile within the span.
#include <chrono>
#include <functional>
#include <map>
#include <utility>

#include "Platform/Timers.h"

class ManualTimers : public Timers {
public:
    using Ms = std::chrono::milliseconds;

    Handle after(Ms delay, std::function<void()> action) override {
        const Handle handle = ++m_last;
        m_due.emplace(std::pair{m_now + std::max(delay, Ms(0)), handle}, std::move(action));
        return handle;
    }

    void cancel(Handle handle) override {
        for (auto it = m_due.begin(); it != m_due.end(); ++it)
            if (it->first.second == handle) {
                m_due.erase(it);
                return;
            }
    }

    // Moves time on by `span`, running what falls due on the way.
    void advance(Ms span) {
        const Ms end = m_now + span;
        while (!m_due.empty() && m_due.begin()->first.first <= end) {
            auto first = m_due.begin();
            m_now = first->first.first;
            auto action = std::move(first->second);
            m_due.erase(first);
            action();
        }
        m_now = end;
    }

    Ms now() const override { return m_now; }
    std::size_t pending() const { return m_due.size(); }
    // When the next action falls due, from now; none pending: a negative span.
    Ms nextIn() const { return m_due.empty() ? Ms(-1) : m_due.begin()->first.first - m_now; }

private:
    Handle m_last = 0;
    Ms m_now{0};
    std::map<std::pair<Ms, Handle>, std::function<void()>> m_due;
};
