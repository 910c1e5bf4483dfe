#pragma once
// Listens for PTP clock messages on UDP 319 and 320 (and the PTP multicast group on every IPv4 interface)
// and keeps, per sender address, the PTP version, the MAC address of its clock identity and when it last
// sent Sync. It only listens.
//
// The sockets are read on a thread of its own. Each start is a new generation: results carry the
// generation they were received in and are dropped when it is no longer current, so a restart never mixes
// runs. stop() wakes the thread and waits for it (it never waits on the main thread), so the old run's
// sockets are closed before a new start binds again.
#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "BridgeCheck/PTP.h"

class PTPListener : public QObject {
    Q_OBJECT
public:
    using Heard = PTP::Heard;

    struct Environment {
        std::function<PTP::Time()> now;  // default: the steady clock
        std::vector<std::uint16_t> ports{PTP::eventPort, PTP::generalPort};
        // The interface addresses the multicast group is joined on; default: localIPv4().
        std::function<std::vector<std::string>()> localAddresses;
        int pollMilliseconds = 500;
    };

    static constexpr const char* bindFailure = "Couldn't listen for clock packets (UDP 319/320).";

    explicit PTPListener(QObject* parent = nullptr);
    PTPListener(Environment environment, QObject* parent = nullptr);
    ~PTPListener() override;

    const std::map<std::string, Heard>& heard() const { return m_heard; }
    void setHeard(std::map<std::string, Heard> heard);
    const std::optional<QString>& failure() const { return m_failure; }
    bool running() const { return m_running; }
    std::uint64_t generation() const { return m_generation; }

    // Opens the sockets and starts the thread, or sets the failure text. Does nothing while running.
    void start();
    // Ends the run; safe when nothing runs. `heard` and `failure` stay.
    void stop();

    // One classified datagram from the thread of `generation`; dropped unless that is the current one.
    void receive(std::uint64_t generation, const std::string& ip, const PTP::Packet& packet);
    // The thread of `generation` ended on an error that retrying cannot cure.
    void threadFailed(std::uint64_t generation, const QString& reason);

    // The up, non-loopback IPv4 interface addresses, in the system's order.
    static std::vector<std::string> localIPv4();

signals:
    void heardChanged();
    void failureChanged();

public:
    // What the listener and its thread share.
    struct Link;

private:
    void setFailure(std::optional<QString> failure);
    void endThread();

    Environment m_env;
    std::map<std::string, Heard> m_heard;
    std::optional<QString> m_failure;
    bool m_running = false;
    std::uint64_t m_generation = 0;
    std::shared_ptr<Link> m_link;
    std::thread m_thread;
    int m_wakeReader = -1;
    int m_wakeWriter = -1;
};
