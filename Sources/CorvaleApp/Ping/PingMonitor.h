#pragma once
// The pinger: one ping loop per device of the active ping list, driven only through update(). This
// first form keeps the per-device bookkeeping (which loops run, for which host, with a fresh reply
// state each) without sending anything; the pinging itself plugs in where a loop starts.
#include <QDateTime>
#include <QObject>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Ping/Ping.h"

class PingMonitor : public QObject {
    Q_OBJECT
public:
    static constexpr std::size_t historyLength = 30;

    // What the last pings of one device gave.
    struct State {
        std::vector<bool> history;  // oldest first, answered or not, at most historyLength
        std::optional<QDateTime> lastReply;
        bool operator==(const State&) const = default;
    };

    // One running loop: the trimmed host it pings, and a number that is new for every loop started.
    struct Loop {
        std::string host;
        std::uint64_t serial = 0;
        bool operator==(const Loop&) const = default;
    };

    explicit PingMonitor(QObject* parent = nullptr) : QObject(parent) {}

    // Makes the running loops match the targets: a target whose trimmed host is unchanged keeps its loop
    // and state; a new target or a changed host gets a fresh state and a new loop; a target no longer
    // listed, or whose host is now empty, is stopped and its state dropped. The first of two targets
    // with one identifier wins.
    void update(const std::vector<PingTarget>& targets);

    // One entry per running loop.
    const std::map<Uuid, State>& states() const { return m_states; }
    const std::map<Uuid, Loop>& loops() const { return m_loops; }

signals:
    void statesChanged();

private:
    void start(const Uuid& id, const std::string& host);
    void stop(const Uuid& id);

    std::map<Uuid, State> m_states;
    std::map<Uuid, Loop> m_loops;
    std::uint64_t m_nextSerial = 1;
};
