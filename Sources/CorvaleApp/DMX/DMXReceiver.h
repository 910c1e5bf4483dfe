#pragma once
// Listens for DMX over IP, Art-Net on UDP 6454 and sACN on UDP 5568 (joining the group of every universe
// of a range on one interface), and keeps a table of every stream heard: one per protocol, universe and
// sending address. Ten times a second the main thread publishes the table, sorted, with a smoothed frame
// rate per stream. It only listens.
//
// One reader thread polls the sockets and parses what arrives; it shares the table with the main thread
// under one lock. Linux lets one socket join at most 20 groups, so joins beyond those go through extra
// sockets that only join and are never read: the bound socket receives every joined group. The reader
// ends before any socket is closed.
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "DMX/DMXFrame.h"

class DMXReceiver : public QObject {
    Q_OBJECT
public:
    using Clock = std::chrono::steady_clock;

    struct Stream {
        DMXFrame::Proto proto = DMXFrame::Proto::sACN;
        std::int64_t universe = 0;
        std::string source;  // the sender's IPv4 address
        std::optional<std::string> sourceName;  // sACN only
        std::optional<int> priority;            // sACN only
        std::vector<std::uint8_t> slotValues;
        double fps = 0;
        Clock::time_point lastSeen;
        bool terminated = false;  // sACN: the newest datagram carried Stream_Terminated

        bool operator==(const Stream&) const = default;
        // "sACN|1|10.0.0.5": protocol, universe and sender only.
        std::string id() const;
        // The universe; for Art-Net with its "net:sub-net:universe" form: "18 (0:1:2)".
        std::string universeLabel() const;
    };

    struct Environment {
        std::uint16_t sacnPort = 5568;
        std::uint16_t artNetPort = 6454;
        // Read on the main thread and the reader thread; default: the steady clock.
        std::function<Clock::time_point()> now;
        // Off: no publish timer; publishTick() runs only when called.
        bool publishTimer = true;
        // Off: no reader thread; datagrams are read only by receiveRun().
        bool readerThread = true;
    };

    static constexpr int datagramsPerRun = 512;
    static constexpr size_t datagramSize = 1500;
    static constexpr int groupsPerSocket = 20;
    // Frames of streams beyond this many in one run are dropped, so forged senders cannot grow the table
    // and the publish work without bound.
    static constexpr size_t maxStreams = 8192;
    static constexpr int receiveBufferBytes = 8 * 1024 * 1024;

    explicit DMXReceiver(QObject* parent = nullptr);
    DMXReceiver(Environment environment, QObject* parent = nullptr);
    ~DMXReceiver() override;

    // Opens the Art-Net socket when `artNet` is set and the sACN socket when a range of universes is given
    // (joining each universe's group on `interfaceIP`, or on the interface the system picks), and starts
    // publishing. A running receiver is stopped first. The outcome shows in running() and error().
    void start(const std::optional<QString>& interfaceIP, std::optional<std::pair<std::int64_t, std::int64_t>> sacnUniverses,
               bool artNet);
    // Closes everything start opened and ends publishing; the published list and the error stay.
    void stop();

    const std::vector<Stream>& streams() const { return m_streams; }
    bool running() const { return m_running; }
    const std::optional<QString>& error() const { return m_error; }

    // Smooths each stream's frame rate over the time since the last tick and publishes the sorted table
    // when it changed. Runs every 0.1 s while started.
    void publishTick();

    // One receive run on a reading socket (0: the first opened): reads up to 512 datagrams. Gives how many
    // were read. For tests without the reader thread.
    int receiveRun(size_t socket);
    // The reading sockets, in opening order, and how many sockets only join groups.
    std::vector<int> fds() const;
    size_t joinOnlySocketCount() const { return m_joinOnly.size(); }

signals:
    void streamsChanged();
    void runningChanged();
    void errorChanged();

public:
    // What the reader thread and the main thread share.
    struct Table;

private:
    struct Reading {
        int fd = -1;
        DMXFrame::Proto proto = DMXFrame::Proto::sACN;
    };

    int openSocket(std::uint16_t port);
    void joinGroups(int readingSocket, const std::optional<QString>& interfaceIP, std::int64_t first, std::int64_t last);
    void setRunning(bool running);
    void setError(std::optional<QString> error);
    void endReader();

    Environment m_env;
    std::vector<Stream> m_streams;
    bool m_running = false;
    std::optional<QString> m_error;
    std::vector<Reading> m_reading;
    std::vector<int> m_joinOnly;
    std::shared_ptr<Table> m_table;
    QTimer m_timer;
    Clock::time_point m_lastTick;
    std::thread m_reader;
    int m_wake[2] = {-1, -1};
};
