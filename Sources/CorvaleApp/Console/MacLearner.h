#pragma once
// Learns a console device's MAC address from the ARP table, restores a login saved for that hardware,
// and follows the device when its MAC turns up at another address while the old one stays silent.
//
// Runs start when the device detail appears and after its host text has stopped changing for `settle`:
// a host typed one key at a time passes through other addresses (192.168.1.1 on the way to
// 192.168.1.10), and a run for one of those must never file the device under another device's MAC or
// move it there. Every write also checks that its run is the newest and that the device's host is still
// the one the run started from.
//
// Everything runs on the main thread; only the ARP read, the ping and the keychain run on worker threads.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "Console/Console.h"
#include "Ping/Ping.h"

class MacLearner : public QObject {
    Q_OBJECT
public:
    // What a run reaches outside itself. The ARP table and the ping block their worker thread.
    struct Ports {
        std::string arpTool = "/usr/sbin/arp";  // run with "-an" through the tool-path table
        // One ping with a wait in milliseconds; none given: every ping counts as unanswered-for-sure
        // (unresolved), so nothing is ever taken for moved.
        std::function<PingOutcome(const std::string& host, int waitMs)> ping;
        std::chrono::milliseconds settle{1000};
    };

    // The detail's side of a run: the device as it now stands, and what a run may change.
    struct Hooks {
        std::function<std::optional<ConsoleDevice>()> device;
        std::function<void(const ConsoleDevice&)> writeDevice;
        std::function<std::string()> password;
        std::function<void(const std::string&)> setPassword;  // fills the field, which files it
        std::function<void(const std::string&, const ConsoleDevice&)> savePassword;
        std::function<void(const QString&)> log;  // an info entry in the device's session log
    };

    static constexpr int pingWaitMs = 500;

    MacLearner(Ports ports, Hooks hooks, QObject* parent = nullptr);

    // A run now (the detail appeared).
    void start();
    // A run once the current turn of the event loop is done; busy() from now on.
    void startSoon();
    // The host text changed: a run starts once it has been still for `settle`.
    void hostChanged();
    // Whether a run is waiting to start or under way.
    bool busy() const { return m_startPending || m_settle.isActive() || m_running > 0; }

    // The ARP table read with the tool: address to lower-case MAC.
    static std::map<std::string, std::string> readARP(const std::string& tool);

signals:
    // A run ended (whatever it did).
    void runFinished();

private:
    struct Run {
        std::uint64_t serial = 0;
        std::string host;  // H: the device's host, trimmed, when the run began
        std::optional<std::string> mac;
    };

    void begin();
    bool current(const Run& run) const;
    void followKnown(Run run);
    void learnAddress(Run run);
    void restore(Run run);
    void finish();

    // Runs `work` on a worker thread and hands its result to `done` on this object's thread.
    template <typename T>
    void offThread(std::function<T()> work, std::function<void(T)> done);

    Ports m_ports;
    Hooks m_hooks;
    QTimer m_settle;
    std::uint64_t m_newest = 0;
    int m_running = 0;
    bool m_startPending = false;
};
