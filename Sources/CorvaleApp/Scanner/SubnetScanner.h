#pragma once
// The scan engine behind one scan window. Given a list of addresses, an interface and this computer's own
// address on it, it finds the devices that answer on that network: it probes every address (the ICMP
// sweep for 4,097 addresses or more, otherwise a datagram and a ping per address, 64 at a time), reads
// the ARP table for MAC addresses and names each maker, shows rows live, merges each finished scan into
// the rows of the earlier scans of the same range, then checks the new devices for web servers, control
// protocols and Shure receivers. With rescanning on it scans again after `interval` seconds.
//
// Everything here lives on the main thread; the network waits run on the engine's worker threads (a fixed
// number, kept across rescans) and hand their results back. A scan of an interface this computer does not have sends nothing at all: it reads the
// ARP table only and says so in `notice`.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "Console/ConsoleTemplate.h"
#include "Scanner/ScanClock.h"
#include "Scanner/ScanMerge.h"
#include "Scanner/ScanNetwork.h"
#include "Scanner/ScanPhase.h"
#include "Scanner/ScannedDevice.h"

class ScanWorkers;

class SubnetScanner : public QObject {
    Q_OBJECT
public:
    using Time = ScanClock::Time;

    using Phase = ScanPhase;

    struct Args {
        std::vector<std::string> ips;
        std::string device;
        std::optional<std::string> sourceIP;
        bool operator==(const Args&) const = default;
    };

    // The device template catalogue the control check matches against.
    using Templates = std::function<std::vector<ConsoleTemplate>()>;

    static constexpr int sweepFrom = 4097;
    static constexpr int sweepPerSecond = 2000;
    static constexpr double sweepSettle = 1.0;
    static constexpr int maxProbesInFlight = 64;
    static constexpr int progressEvery = 8;
    static constexpr std::size_t liveBatch = 2048;
    static constexpr double liveARPEvery = 1.5;
    static constexpr double pauseBeforeARP = 0.8;
    static constexpr int controlConnectMs = 900;
    static constexpr int greetingReadMs = 1200;
    static constexpr int shurePort = 2202;
    static constexpr double shureTimeout = 1.5;
    static constexpr double defaultInterval = 30;
    // The probes in flight, a live ARP read beside them, and one more.
    static constexpr std::size_t workerThreads = maxProbesInFlight + 2;

    SubnetScanner(std::shared_ptr<ScanNetwork> network, std::shared_ptr<ScanClock> clock, ScanMerge::VendorLookup vendorOf,
                  Templates templates, QObject* parent = nullptr);
    ~SubnetScanner() override;

    // Starts a scan and returns at once; an empty list is ignored. A list or interface other than the last
    // scan's empties the rows and the cycle count first.
    void scan(std::vector<std::string> ips, std::string device, std::optional<std::string> sourceIP);

    const Phase& phase() const { return m_phase; }
    bool busy() const { return m_phase.busy(); }
    // One row per address, in numeric address order.
    const std::vector<ScannedDevice>& devices() const { return m_devices; }
    // The first and last address of the latest scan's list, joined by " – ".
    const std::string& lastRange() const { return m_lastRange; }
    bool continuous() const { return m_continuous; }
    // Off cancels a pending rescan; on takes effect at the end of the next scan.
    void setContinuous(bool on);
    double interval() const { return m_interval; }
    // Seconds between the end of a scan and the next. A value that is not finite plans no rescan.
    void setInterval(double seconds);
    std::optional<Time> nextScanAt() const { return m_nextScanAt; }
    // The wait for the planned rescan, on the monotonic clock (so a wall clock set back or on shows no hour
    // of it), never below 0; none while no rescan is planned.
    std::optional<double> secondsToNextScan() const;
    // Now on the monotonic clock, as the rows' lastSeenSteady is stamped: what their ages are measured to.
    ScannedDevice::Steady steadyNow() const;
    // Scans finished since the list or the interface last changed.
    int cycles() const { return m_cycles; }
    // Network status of the Shure receivers found, by address.
    const std::map<std::string, QVariant>& shureNet() const { return m_shureNet; }
    // Set while the latest scan's interface is not on this computer (nothing was sent), with the reason.
    const std::optional<std::string>& notice() const { return m_notice; }
    // Whether a scan of the interface would send anything (the interface is on this computer).
    bool sendsThrough(const std::string& device) const { return m_network->canBind(device); }
    const std::optional<Args>& lastArgs() const { return m_lastArgs; }

signals:
    void phaseChanged();
    // Rows were added, removed or reordered.
    void devicesChanged();
    // Comes just before devicesChanged when rows were only added: the added rows' positions and those of the
    // rows changed in place in the same step (both after the step, ascending). Nothing else moved.
    void devicesInserted(const QList<int>& inserted, const QList<int>& updated);
    // Rows at these positions changed in place.
    void devicesUpdated(const QList<int>& rows);
    void lastRangeChanged();
    void continuousChanged();
    void intervalChanged();
    void nextScanAtChanged();
    void cyclesChanged();
    void shureNetChanged();
    void noticeChanged();

private:
    struct Run;
    using RunPtr = std::shared_ptr<Run>;

    // Runs `work` on a worker thread and `done` with its result back on the main thread, unless this
    // scanner is gone by then.
    template <class Work, class Done>
    void offMain(Work work, Done done);

    void setPhase(Phase phase);
    ScanMerge::Context mergeContext() const;
    void showLive(const std::vector<ScanMerge::LiveUpdate>& updates, std::unordered_set<std::string>& added);

    void startSweep(const RunPtr& run);
    // Shows one batch of the sweep's replies; true when more are waiting.
    bool flushSweepReplies(const RunPtr& run);
    void sweepFinished(const RunPtr& run);
    // Runs `step` on a later turn of the event loop, unless this scanner is gone by then.
    void nextTurn(std::function<void(SubnetScanner&)> step);
    void startProbes(const RunPtr& run);
    void launchProbe(const RunPtr& run);
    void probeFinished(const RunPtr& run, std::string ip, std::optional<double> milliseconds);
    void drainProbeResults(const RunPtr& run);
    void probingFinished(const RunPtr& run);
    void finalARP(const RunPtr& run, const std::map<std::string, std::string>& arp);
    // Folds the next slice of the run's findings into the rows; the check stage follows the last one.
    void mergeSlice(const RunPtr& run, std::shared_ptr<ScanMerge::SlicedMerge> merge);
    void afterMerge(const RunPtr& run, std::unordered_set<std::string> fresh);
    void checkWeb(const RunPtr& run, std::unordered_set<std::string> only);
    // Checks the rows new in this run (`fresh`) and every row online without a control protocol yet.
    void checkControl(const RunPtr& run, std::unordered_set<std::string> fresh);
    // Asks these Shure receivers for their network status.
    void checkShureNetwork(const RunPtr& run, std::vector<std::string> targets);
    void finishRun(const RunPtr& run);
    void scheduleNext();
    void setNotice(std::optional<std::string> notice);

    std::shared_ptr<ScanNetwork> m_network;
    std::unique_ptr<ScanWorkers> m_workers;
    std::shared_ptr<ScanClock> m_clock;
    ScanMerge::VendorLookup m_vendorOf;
    Templates m_templates;

    Phase m_phase;
    std::vector<ScannedDevice> m_devices;
    std::string m_lastRange;
    bool m_continuous = false;
    double m_interval = defaultInterval;
    std::optional<Time> m_nextScanAt;
    std::optional<double> m_nextScanDue;  // the same moment on the monotonic clock
    int m_cycles = 0;
    std::map<std::string, QVariant> m_shureNet;
    std::optional<std::string> m_notice;
    std::optional<ScanClock::Handle> m_nextScan;
    std::optional<Args> m_lastArgs;
    RunPtr m_run;  // the latest scan's
    std::unordered_set<std::string> m_sweepAdded;
};
