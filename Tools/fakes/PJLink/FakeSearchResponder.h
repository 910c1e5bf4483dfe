#pragma once
// A fake PJLink class 2 projector's answer to the network search: a UDP socket on all addresses of the
// calling thread's network namespace listens for "%2SRCH" and answers "%2ACKN=<MAC>" to the sender, from
// its own address. POSIX sockets on a thread of its own (started in the namespace of the thread that makes
// it), so a test can run it inside a network namespace it made.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

class FakeSearchResponder {
public:
    // Listens on `port` (never the PJLink port beside a search bound to it: Linux would share the
    // unicast answers among the sockets) and answers `answers` times per search from `address`.
    FakeSearchResponder(const std::string& address, std::uint16_t port, const std::string& mac, int answers = 1);
    ~FakeSearchResponder();
    FakeSearchResponder(const FakeSearchResponder&) = delete;
    FakeSearchResponder& operator=(const FakeSearchResponder&) = delete;

    bool ready() const { return m_listen >= 0 && m_send >= 0; }
    // Waits until at least `count` answers went out, or the time is up (a lost datagram must fail a test,
    // not hang it).
    bool waitForAnswers(int count, std::chrono::milliseconds limit);
    int answered() const { return m_answered; }

private:
    void serve();

    int m_listen = -1;
    int m_send = -1;
    std::string m_mac;
    int m_answers;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_answered{0};
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::thread m_thread;
};
