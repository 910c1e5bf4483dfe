#pragma once
// Holds one DMX scene on the network: every universe becomes a ready-made sACN or Art-Net packet, sent
// from one UDP socket bound to the chosen interface, once per period (50 ms) until stop. Stopping sends
// each sACN universe three times with Stream_Terminated set.
//
// Sending runs on a thread of its own that sleeps until the next deadline of a steady clock, so rounds
// keep their pace without drift. Tests switch the thread off and drive the rounds with tick(now).
// start, update and stop are called on the main thread; the packets and the socket are shared with the
// sending thread under one lock.
#include <QString>

#include <netinet/in.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "DMX/DMXScene.h"

class DMXPlayer {
public:
    using Clock = std::chrono::steady_clock;

    struct Environment {
        std::uint16_t sacnPort = 5568;
        std::uint16_t artNetPort = 6454;
        Clock::duration period = std::chrono::milliseconds(50);
        // Off: no sending thread; rounds go out only through tick().
        bool sendingThread = true;
        std::function<Clock::time_point()> now;  // default: the steady clock
        // The computer's name for the source name; default: the host name.
        std::function<QString()> hostName;
    };

    DMXPlayer();
    explicit DMXPlayer(Environment environment);
    ~DMXPlayer();
    DMXPlayer(const DMXPlayer&) = delete;
    DMXPlayer& operator=(const DMXPlayer&) = delete;

    // Opens and binds the socket and starts sending; the message when that fails (nothing is then open).
    // A scene already playing is stopped first.
    std::optional<QString> start(const DMXScene& scene, const QString& interfaceIP, const std::optional<QString>& mask);
    // Sends the packets of another scene from the next round on, keeping the socket and the pace. A
    // universe kept in the same protocol and number carries its sequence number on.
    void update(const DMXScene& scene);
    // Ends sending; returns after the three termination rounds have been sent and the socket closed.
    // Harmless when nothing plays.
    void stop();
    bool playing() const;

    // One turn of the sending loop: a round when `now` has reached the next deadline. Gives the next
    // deadline. Nothing is sent while stopped.
    Clock::time_point tick(Clock::time_point now);

    // The E1.31 component identifier of every packet this computer sends, kept under "dmx.cid": read once
    // per run, made and stored when missing or not a UUID.
    static std::array<std::uint8_t, 16> cid();
    static void forgetCIDForTesting();
    // "Vantrel (<computer name>)", "Mac" standing in for a name the system does not give.
    static QString sourceName();
    static QString sourceName(const QString& computerName);
    // Where Art-Net goes: the interface itself for 127.x, the subnet's broadcast address when the mask can
    // be read, else 255.255.255.255.
    static QString broadcastAddress(const QString& interfaceIP, const std::optional<QString>& mask);

private:
    struct Prepared {
        std::vector<std::uint8_t> bytes;
        sockaddr_in to{};
        size_t sequenceAt = 0;
        bool sACN = false;
        std::int64_t number = 0;  // the universe as sent
    };

    std::vector<Prepared> prepare(const DMXScene& scene, const QString& broadcast) const;
    void sendRound(bool terminated);  // with m_mutex held
    void run();

    Environment m_env;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    int m_fd = -1;
    std::vector<Prepared> m_packets;
    QString m_broadcast = QStringLiteral("255.255.255.255");
    Clock::time_point m_next;
    bool m_stopping = false;
    std::thread m_thread;
};
