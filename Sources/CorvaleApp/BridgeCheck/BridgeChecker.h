#pragma once
// The bridge check run: captures the traffic of one or more of this computer's interfaces for a while,
// sends test broadcasts out of each while it listens, then analyses each capture, compares two, and
// publishes the per-port results and one list of findings, most severe first.
//
// Every file of a run lives in a folder of its own that only this user can enter, made before the
// capture starts and deleted as soon as the captures have been read (or the run failed), so the captured
// headers of other hosts' traffic are never left where others could read them.
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "BridgeCheck/BridgeFinding.h"
#include "BridgeCheck/BridgeVerdict.h"
#include "BridgeCheck/OUIDatabase.h"
#include "BridgeCheck/PortReport.h"
#include "BridgeCheck/TestBroadcaster.h"
#include "Interfaces/ServiceInfo.h"

class AppModel;

class BridgeChecker : public QObject {
    Q_OBJECT
public:
    // The run's times are waits (the countdown, the collection limit): a monotonic clock keeps a wall clock
    // that is set back or on from showing an hour's wait or ending one early.
    using Time = std::chrono::steady_clock::time_point;

    struct Phase {
        enum class Kind { running, failed, idle, done };
        Kind kind = Kind::idle;
        Time endsAt;       // running: when the capture is expected to be over
        QString message;   // failed: what to show

        static Phase running(Time endsAt) { return {Kind::running, endsAt, {}}; }
        static Phase failed(QString message) { return {Kind::failed, {}, std::move(message)}; }
        static Phase idle() { return {}; }
        static Phase done() { return {Kind::done, {}, {}}; }
        bool operator==(const Phase&) const = default;
    };

    struct PortResult {
        std::string name;    // the network service
        std::string device;  // its interface; the identity of a result
        PortReport report;
        bool operator==(const PortResult&) const = default;
    };

    // One port of a run: the service, its interface and the address its test broadcasts leave from.
    struct Port {
        std::string name;
        std::string device;
        std::optional<std::string> ip;
        bool operator==(const Port&) const = default;
    };

    // The files of one run, all inside `folder`.
    struct RunFiles {
        QString folder;
        std::vector<QString> captures;  // one per port, in port order
        QString marker;
    };

    // Everything a run reaches outside itself, replaceable for tests.
    struct Environment {
        std::function<Time()> now;                                     // default: the steady clock
        std::function<bool()> canCapture;                              // default: CaptureAccess::userCanCapture
        std::function<bool(const std::string&)> hasInterface;          // default: CaptureAccess::hasInterface
        // Starts the script in the background and returns at once; the error text when it could not start.
        std::function<std::optional<QString>(const std::string& script, const RunFiles&)> launch;
        std::function<void(std::vector<TestBroadcaster::Source>)> broadcast;  // default: TestBroadcaster::start
        BridgeVerdict::VendorLookup vendor;                            // default: oui()
        QString tempRoot;                                              // default: the system's temporary folder
        std::string captureTool;                                       // default: CaptureAccess::toolPath()
        int captureSeconds = 15;
        std::chrono::milliseconds expectedEnd{16500};                  // from the start to `endsAt`
        std::chrono::milliseconds pollInterval{500};
        std::chrono::milliseconds collectionLimit{30000};
    };

    // The vendor table of the whole process, read on first use.
    static const OUIDatabase& oui();

    explicit BridgeChecker(QObject* parent = nullptr);
    BridgeChecker(Environment environment, QObject* parent = nullptr);
    ~BridgeChecker() override;

    const Phase& phase() const { return m_phase; }
    const std::vector<PortResult>& ports() const { return m_ports; }
    const std::vector<BridgeFinding>& findings() const { return m_findings; }
    // The maker lookup the findings use, for the sheet's device lists.
    const BridgeVerdict::VendorLookup& vendor() const { return m_env.vendor; }
    Time now() const { return m_env.now(); }

    // Starts a run on the services that have a device, in the given order; does nothing when none has.
    // Returns once the capture has started (or failed to); the outcome arrives through the signals.
    void start(const std::vector<ServiceInfo>& services, AppModel& model);

    // The ports of a run: services without a device are left out; a port's address is its service's
    // current address while the service is connected.
    static std::vector<Port> portsOf(const std::vector<ServiceInfo>& services);

    // The text the checker shows when an interface of the run does not exist on this computer (a
    // simulated Mac's interfaces, say): nothing is captured then.
    static QString missingInterfaceMessage(const std::string& device);

    // The default start of a capture script: /bin/sh in the background, detached; the error text when it
    // could not start.
    static std::optional<QString> launchScript(const std::string& script);

signals:
    void phaseChanged();
    void portsChanged();
    void findingsChanged();

private:
    friend class BridgeCaptureRun;
    void setPhase(Phase phase);
    void publish(std::vector<PortResult> ports, std::vector<BridgeFinding> findings);

    Environment m_env;
    Phase m_phase;
    std::vector<PortResult> m_ports;
    std::vector<BridgeFinding> m_findings;
};
