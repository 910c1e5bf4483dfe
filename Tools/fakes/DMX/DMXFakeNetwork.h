#pragma once
// A DMX console and a packet capture for tests and benchmarks, on plain UDP sockets: the sender puts
// datagrams on the wire at a rate (to one address, a broadcast address or multicast groups), the capture
// records every datagram it receives with its steady-clock arrival time, sender and destination address.
// Both bind where they are told (127.0.0.x, port 0 for an ephemeral port, or an address inside a
// network namespace the test made).
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace DMXFake {

using Clock = std::chrono::steady_clock;

// "239.255.hi.lo", the E1.31 group of a universe.
std::string sacnGroup(int universe);

struct Datagram {
    std::string to;  // IPv4 address
    std::uint16_t port = 0;
    std::vector<std::uint8_t> bytes;
};

class Sender {
public:
    struct Options {
        std::string bindAddress = "127.0.0.1";  // the source address; port 0
        std::optional<std::string> multicastInterface;  // IP_MULTICAST_IF, loopback of own groups on
    };

    explicit Sender(Options options);
    ~Sender();
    Sender(const Sender&) = delete;
    Sender& operator=(const Sender&) = delete;

    // Empty when the socket is open and bound.
    const std::string& error() const { return m_error; }
    std::uint16_t localPort() const { return m_localPort; }

    bool send(const Datagram& datagram);

    // Sends the datagrams `round(n)` gives every `period` on a thread of its own (deadlines on the steady
    // clock), for `rounds` rounds or until stop(); 0 rounds: until stop().
    void run(std::chrono::nanoseconds period, std::function<std::vector<Datagram>(std::uint64_t)> round,
             std::uint64_t rounds = 0);
    // Returns once the thread has ended.
    void stop();
    // Waits until the rounds given to run() are all sent (a time-out is a failure guard only).
    bool waitUntilDone(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    std::uint64_t sent() const;

private:
    int m_fd = -1;
    std::uint16_t m_localPort = 0;
    std::string m_error;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_stopping = false;
    bool m_done = true;
    std::uint64_t m_sent = 0;
    std::thread m_thread;
};

class Capture {
public:
    struct Options {
        std::string bindAddress = "127.0.0.1";
        std::uint16_t port = 0;  // 0: an ephemeral port
        std::vector<std::string> groups;  // multicast groups to join
        std::string interfaceAddress = "0.0.0.0";  // where the groups are joined
    };

    struct Packet {
        Clock::time_point at;
        std::string from;
        std::uint16_t fromPort = 0;
        std::string to;  // the datagram's destination address
        std::vector<std::uint8_t> bytes;
    };

    explicit Capture(Options options);
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    const std::string& error() const { return m_error; }
    std::uint16_t port() const { return m_port; }

    std::vector<Packet> packets() const;
    size_t count() const;
    void clear();
    // Waits until `done` holds for the packets so far; false when `timeout` passes first (a failure
    // guard, never the pace of a test).
    bool waitFor(const std::function<bool(const std::vector<Packet>&)>& done,
                 std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;

private:
    void loop();

    std::vector<int> m_fds;  // the reading socket first, then join-only sockets
    int m_wake[2] = {-1, -1};
    std::uint16_t m_port = 0;
    std::string m_error;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_arrived;
    std::vector<Packet> m_packets;
    std::thread m_thread;
};

}  // namespace DMXFake
