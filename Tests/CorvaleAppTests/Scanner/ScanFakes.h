#pragma once
// Fakes of the scan engine's ports: a network that answers from tables and records what it was asked to
// send, and a clock that moves only when the test moves it.
#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <utility>

#include "Scanner/ScanClock.h"
#include "Scanner/ScanNetwork.h"
#include "Scanner/ScanSwitches.h"

class FakeScanNetwork : public ScanNetwork {
public:
    // Answers, set up before a scan (or between scans).
    std::set<std::string> missingDevices;        // interfaces this computer does not have
    bool sweepAvailable = true;
    std::map<std::string, double> pingReplies;   // address → round-trip milliseconds
    std::map<std::string, std::string> arp;      // address → MAC, printed in the Mac's format
    std::map<std::string, int> web;              // address → web port
    std::set<std::pair<std::string, int>> open;  // TCP pairs that accept
    std::map<std::pair<std::string, int>, std::string> greetings;
    std::map<std::string, QVariant> shure;

    // Probes of these addresses wait until release() lets them finish.
    void hold(const std::string& ip) {
        const std::lock_guard guard(m_lock);
        m_held.insert(ip);
    }
    void release(const std::string& ip) {
        {
            const std::lock_guard guard(m_lock);
            m_held.erase(ip);
        }
        m_released.notify_all();
    }

    bool canBind(const std::string& device) override { return !missingDevices.contains(device); }
    bool canSweep() override { return sweepAvailable; }

    std::map<std::string, double> sweep(const std::vector<std::string>& ips, const std::string& device, int perSecond,
                                        double settle, const Progress& onProgress, const Reply& onReply) override {
        record("sweep " + device + " " + std::to_string(ips.size()) + " " + std::to_string(perSecond) + " " +
               std::to_string(settle));
        std::map<std::string, double> out;
        for (std::size_t i = 0; i < ips.size(); ++i) {
            if (const auto reply = pingReplies.find(ips[i]); reply != pingReplies.end()) {
                out.insert(*reply);
                onReply(reply->first, reply->second);
            }
            if ((i + 1) % 1000 == 0) onProgress(int(i + 1));
        }
        onProgress(int(ips.size()));
        return out;
    }

    std::optional<double> probe(const std::string& ip, const std::string& device,
                                const std::optional<std::string>& sourceIP) override {
        record("probe " + ip + " " + device + " " + sourceIP.value_or("-"));
        {
            // Each thread's own copy starts empty, so this counts the threads that ever probed this network.
            static thread_local const FakeScanNetwork* countedFor = nullptr;
            std::unique_lock lock(m_lock);
            if (std::exchange(countedFor, this) != this) ++m_probeThreads;
            m_released.wait(lock, [&] { return !m_held.contains(ip); });
            ++m_probesEnded;
        }
        const auto reply = pingReplies.find(ip);
        return reply == pingReplies.end() ? std::nullopt : std::optional(reply->second);
    }

    std::string arpTable(const std::string& device) override {
        std::string out;
        {
            const std::lock_guard guard(m_lock);
            ++m_arpReads;
        }
        for (const auto& [ip, mac] : arp) out += "? (" + ip + ") at " + mac + " on " + device + " ifscope [ethernet]\n";
        return out;
    }

    std::map<std::string, int> webPorts(const std::vector<std::string>& ips) override {
        std::string call = "web";
        for (const auto& ip : ips) call += " " + ip;
        record(call);
        std::map<std::string, int> out;
        for (const auto& ip : ips)
            if (web.contains(ip)) out[ip] = web.at(ip);
        return out;
    }

    std::vector<int> openPairs(const std::vector<Pair>& pairs, int timeoutMs) override {
        record("openPairs " + std::to_string(pairs.size()) + " " + std::to_string(timeoutMs));
        std::vector<int> out;
        for (std::size_t i = 0; i < pairs.size(); ++i)
            if (open.contains(pairs[i])) out.push_back(int(i));
        return out;
    }

    std::optional<std::string> readGreeting(const std::string& ip, int port, int timeoutMs) override {
        record("greeting " + ip + ":" + std::to_string(port) + " " + std::to_string(timeoutMs));
        const auto g = greetings.find({ip, port});
        return g == greetings.end() ? std::nullopt : std::optional(g->second);
    }

    std::optional<QVariant> shureStatus(const std::string& ip, double timeoutSeconds) override {
        record("shure " + ip + " " + std::to_string(timeoutSeconds));
        const auto s = shure.find(ip);
        return s == shure.end() ? std::nullopt : std::optional(s->second);
    }

    // Every call that sends something on the network, in the order made.
    std::vector<std::string> calls() const {
        const std::lock_guard guard(m_lock);
        return m_calls;
    }
    std::vector<std::string> callsStartingWith(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& c : calls())
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }
    // Threads that have run a probe, over the life of the process; probes that have returned.
    int probeThreads() const {
        const std::lock_guard guard(m_lock);
        return m_probeThreads;
    }
    int probesEnded() const {
        const std::lock_guard guard(m_lock);
        return m_probesEnded;
    }
    int arpReads() const {
        const std::lock_guard guard(m_lock);
        return m_arpReads;
    }
    void clearCalls() {
        const std::lock_guard guard(m_lock);
        m_calls.clear();
    }

private:
    void record(std::string call) {
        const std::lock_guard guard(m_lock);
        m_calls.push_back(std::move(call));
    }

    mutable std::mutex m_lock;
    std::condition_variable m_released;
    std::set<std::string> m_held;
    std::vector<std::string> m_calls;
    int m_arpReads = 0;
    int m_probeThreads = 0;
    int m_probesEnded = 0;
};

class FakeScanClock : public ScanClock {
public:
    Time wall = Time(std::chrono::seconds(1'700'000'000));
    double steady = 100;
    // Added to the steady clock at every reading (the engine reads it once per finished probe).
    double steadyStep = 0;
    // Timers of at most this many seconds run at once (queued, in order) and move the clock on.
    double runAtOnceUpTo = 1.0;

    Time now() const override { return wall; }
    double monotonic() const override {
        const double value = steady;
        const_cast<FakeScanClock*>(this)->steady += steadyStep;
        return value;
    }

    Handle schedule(double seconds, std::function<void()> action) override {
        const Handle handle = m_next++;
        m_scheduled.push_back(seconds);
        if (seconds <= runAtOnceUpTo) {
            m_due.emplace(handle, std::move(action));
            // Posted to an object of the clock's own, so a turn still queued when the clock goes is dropped.
            QMetaObject::invokeMethod(
                &m_context,
                [this, handle, seconds] {
                    const auto it = m_due.find(handle);
                    if (it == m_due.end()) return;
                    auto action = std::move(it->second);
                    m_due.erase(it);
                    advanceClocks(std::max(seconds, 0.0));
                    action();
                },
                Qt::QueuedConnection);
        } else {
            m_pending.push_back({handle, m_elapsed + seconds, std::move(action)});
        }
        return handle;
    }

    void cancel(Handle handle) override {
        m_due.erase(handle);
        std::erase_if(m_pending, [&](const Pending& p) { return p.handle == handle; });
        m_cancelled.push_back(handle);
    }

    // Moves time on and runs the timers that fall due, in time order.
    void advance(double seconds) {
        const double until = m_elapsed + seconds;
        while (true) {
            auto next = std::min_element(m_pending.begin(), m_pending.end(),
                                         [](const Pending& a, const Pending& b) { return a.at < b.at; });
            if (next == m_pending.end() || next->at > until) break;
            Pending due = std::move(*next);
            m_pending.erase(next);
            advanceClocks(due.at - m_elapsed);
            due.action();
        }
        advanceClocks(until - m_elapsed);
    }

    std::size_t pendingTimers() const { return m_pending.size(); }
    const std::vector<double>& scheduled() const { return m_scheduled; }
    std::size_t cancelledCount() const { return m_cancelled.size(); }

private:
    struct Pending {
        Handle handle;
        double at;
        std::function<void()> action;
    };

    void advanceClocks(double seconds) {
        m_elapsed += seconds;
        steady += seconds;
        wall += std::chrono::duration_cast<Time::duration>(std::chrono::duration<double>(seconds));
    }

    Handle m_next = 1;
    double m_elapsed = 0;
    std::vector<Pending> m_pending;
    std::map<Handle, std::function<void()>> m_due;
    QObject m_context;
    std::vector<double> m_scheduled;
    std::vector<Handle> m_cancelled;
};

// Switches that know no port and no name.
class FakeScanSwitches : public ScanSwitches {
public:
    SwitchPortLookup::PortMap ports;
    SwitchPortLookup::NameMap names;
    SwitchPortLookup::Maps maps() const override { return {&ports, &ports, &ports, &names, &names, &names}; }
    UniFiState unifi() const override { return {}; }
    std::optional<std::chrono::milliseconds> netgearMapAge() const override { return std::nullopt; }
    std::vector<ScanRowMenu::SavedSwitch> netgearSwitches() const override { return {}; }
    std::vector<ScanRowMenu::SavedSwitch> luminexSwitches() const override { return {}; }
    void unifiConnect() override {}
    void unifiLoadCurrent() override {}
    void unifiRefreshPorts() override {}
    void netgearRefreshAll() override {}
    void startLuminexPolling() override {}
    void stopLuminexPolling() override {}
    void unifiPowerCycle(const std::string&, const std::string&, long long) override {}
    void netgearPowerCycle(const std::string&, long long) override {}
    void luminexPowerCycle(const std::string&, long long) override {}
};
