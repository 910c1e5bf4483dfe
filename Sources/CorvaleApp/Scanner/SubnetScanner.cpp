#include "Scanner/SubnetScanner.h"

#include <QCoreApplication>

#include <algorithm>
#include <climits>
#include <atomic>
#include <cmath>
#include <deque>
#include <mutex>
#include <set>
#include <thread>

#include "Foundation/Text.h"
#include "Scanner/ControlDetection.h"
#include "Scanner/ScanWorkers.h"
#include "Scanner/SubnetScan.h"

namespace {

constexpr std::size_t maxParallelReads = 128;  // greeting reads and receiver probes running at once
constexpr double maxRescanSeconds = INT_MAX / 1000.0;  // the longest wait a timer can do (about 24 days)

// Runs `work(i)` for i in 0..<count on up to maxParallelReads threads and waits for all of them.
void parallelFor(std::size_t count, const std::function<void(std::size_t)>& work) {
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> threads;
    const std::size_t width = std::min(count, maxParallelReads);
    threads.reserve(width);
    for (std::size_t t = 0; t < width; ++t)
        threads.emplace_back([&] {
            for (std::size_t i = next++; i < count; i = next++) work(i);
        });
    for (auto& thread : threads) thread.join();
}

// The (address, port) pairs of the control check, every port of each address in turn, handed to `check`
// a batch at a time: a /16 has millions of pairs, and only one batch of them is held at once.
constexpr std::size_t pairsPerBatch = 8000;

template <class Targets, class Check>
void forEachPairBatch(const Targets& targets, const std::vector<int>& ports, Check check) {
    std::vector<ScanNetwork::Pair> pairs;
    pairs.reserve(std::min(pairsPerBatch, targets.size() * ports.size()));
    for (const auto& target : targets)
        for (int port : ports) {
            pairs.emplace_back(target.first, port);
            if (pairs.size() == pairsPerBatch) {
                check(pairs);
                pairs.clear();
            }
        }
    if (!pairs.empty()) check(pairs);
}

// Row positions as the signals carry them.
QList<int> rowList(const std::vector<std::size_t>& positions) {
    QList<int> rows;
    rows.reserve(qsizetype(positions.size()));
    for (std::size_t row : positions) rows.append(int(row));
    return rows;
}

std::string notReachable(const std::string& device) {
    return "Can\u2019t reach this network: the interface \u201C" + device +
           "\u201D isn\u2019t on this computer, so the scan sent nothing.";
}

}  // namespace

// The working state of one scan run.
struct SubnetScanner::Run {
    Args args;
    int total = 0;
    bool sendsNothing = false;  // the interface is not on this computer
    std::map<std::string, double> replies;
    std::unordered_set<std::string> addedLive;

    // Address by address.
    std::size_t nextToStart = 0;
    int finished = 0;
    std::unordered_set<std::string> probed;
    double lastARP = 0;
    bool readingARP = false;
    std::deque<std::pair<std::string, std::optional<double>>> results;

    // The sweep's replies, handed over from its receiver thread.
    std::mutex pendingLock;
    std::vector<ScanMerge::LiveUpdate> pending;
    bool flushQueued = false;

    bool isSource(const std::string& ip) const { return args.sourceIP && *args.sourceIP == ip; }
};

SubnetScanner::SubnetScanner(std::shared_ptr<ScanNetwork> network, std::shared_ptr<ScanClock> clock,
                             ScanMerge::VendorLookup vendorOf, Templates templates, QObject* parent)
    : QObject(parent),
      m_network(std::move(network)),
      m_workers(std::make_unique<ScanWorkers>(workerThreads)),
      m_clock(std::move(clock)),
      m_vendorOf(std::move(vendorOf)),
      m_templates(std::move(templates)) {}

SubnetScanner::~SubnetScanner() {
    // A pending rescan must not fire into a scanner that is gone; network work not yet started is dropped
    // with the workers, running work ends on its own and its results are dropped.
    if (m_nextScan) m_clock->cancel(*m_nextScan);
}

template <class Work, class Done>
void SubnetScanner::offMain(Work work, Done done) {
    QPointer<SubnetScanner> self(this);
    m_workers->run([self, work = std::move(work), done = std::move(done)]() mutable {
        auto result = work();
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) return;  // the program is ending
        QMetaObject::invokeMethod(
            app,
            [self, done = std::move(done), result = std::move(result)]() mutable {
                if (self) done(std::move(result));
            },
            Qt::QueuedConnection);
    });
}

void SubnetScanner::setPhase(Phase phase) {
    if (m_phase == phase) return;
    m_phase = phase;
    emit phaseChanged();
}

void SubnetScanner::setNotice(std::optional<std::string> notice) {
    if (m_notice == notice) return;
    m_notice = std::move(notice);
    emit noticeChanged();
}

ScanMerge::Context SubnetScanner::mergeContext() const { return {m_cycles, m_clock->now(), steadyNow(), m_vendorOf}; }

void SubnetScanner::showLive(const std::vector<ScanMerge::LiveUpdate>& updates, std::unordered_set<std::string>& added) {
    if (updates.empty()) return;
    const auto changes = ScanMerge::showLive(m_devices, updates, added, mergeContext());
    if (changes.inserted) {
        emit devicesInserted(rowList(changes.insertedAt), rowList(changes.updated));
        emit devicesChanged();
    } else if (!changes.updated.empty()) {
        emit devicesUpdated(rowList(changes.updated));
    }
}

void SubnetScanner::scan(std::vector<std::string> ips, std::string device, std::optional<std::string> sourceIP) {
    if (ips.empty()) return;
    if (!m_lastArgs || m_lastArgs->ips != ips || m_lastArgs->device != device) {
        if (!m_devices.empty()) {
            m_devices.clear();
            emit devicesChanged();
        }
        if (m_cycles != 0) {
            m_cycles = 0;
            emit cyclesChanged();
        }
    }
    // Room for every address answering: the rows of a /16 are not moved again and again as they arrive.
    m_devices.reserve(ips.size());
    // A rescan of the same list keeps the list held: a /16's is not copied again.
    if (m_lastArgs && m_lastArgs->ips == ips && m_lastArgs->device == device) m_lastArgs->sourceIP = sourceIP;
    else m_lastArgs = Args{ips, device, sourceIP};
    if (m_nextScan) {
        m_clock->cancel(*m_nextScan);
        m_nextScan.reset();
    }
    if (m_nextScanAt) {
        m_nextScanAt.reset();
        m_nextScanDue.reset();
        emit nextScanAtChanged();
    }
    const std::string range = ips.front() + " \u2013 " + ips.back();
    if (range != m_lastRange) {
        m_lastRange = range;
        emit lastRangeChanged();
    }
    setPhase(Phase::scanning(0, int(ips.size())));

    auto run = std::make_shared<Run>();
    // The last run's bookkeeping (a /16's sets and maps) is let go on a worker, not on the main thread.
    if (m_run) m_workers->run([old = std::move(m_run)]() mutable { old.reset(); });
    m_run = run;
    run->args = Args{std::move(ips), std::move(device), std::move(sourceIP)};
    run->total = int(run->args.ips.size());
    run->lastARP = m_clock->monotonic();

    // Nothing may leave by an interface this computer does not have (the simulated Mac's devices): such
    // a scan only reads the ARP table.
    if (!m_network->canBind(run->args.device)) {
        run->sendsNothing = true;
        setNotice(notReachable(run->args.device));
        auto network = m_network;
        offMain([network, device = run->args.device] { return SubnetScan::parseARP(network->arpTable(device)); },
                [this, run](std::map<std::string, std::string> arp) { finalARP(run, arp); });
        return;
    }
    setNotice(std::nullopt);

    if (run->total >= sweepFrom && m_network->canSweep()) startSweep(run);
    else startProbes(run);
}

// --- the sweep

void SubnetScanner::startSweep(const RunPtr& run) {
    QPointer<SubnetScanner> self(this);
    auto network = m_network;
    const int total = run->total;
    const auto post = [](std::function<void()> action) {
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, std::move(action), Qt::QueuedConnection);
    };
    ScanNetwork::Progress progress = [self, total, post](int handled) {
        post([self, total, handled] {
            if (self) self->setPhase(Phase::scanning(handled, total));
        });
    };
    // Replies are gathered and shown in batches: at sweep rates a main-thread task per reply would re-sort
    // the rows thousands of times a second.
    ScanNetwork::Reply reply = [self, run, post](const std::string& ip, double milliseconds) {
        if (run->isSource(ip)) return;
        bool queue = false;
        {
            const std::lock_guard guard(run->pendingLock);
            run->pending.push_back({ip, std::nullopt, milliseconds});
            queue = !std::exchange(run->flushQueued, true);
        }
        if (queue)
            post([self, run] {
                if (self) self->flushSweepReplies(run);
            });
    };
    // The run's list is read where it is (nothing changes it); a /16's list is not copied on the main thread.
    offMain(
        [network, run, progress, reply] {
            return network->sweep(run->args.ips, run->args.device, sweepPerSecond, sweepSettle, progress, reply);
        },
        [this, run](std::map<std::string, double> replies) {
            run->replies = std::move(replies);
            sweepFinished(run);
        });
}

void SubnetScanner::sweepFinished(const RunPtr& run) {
    // Every reply that arrived is shown before the rows added live are taken over.
    if (flushSweepReplies(run)) {
        nextTurn([run](SubnetScanner& scanner) { scanner.sweepFinished(run); });
        return;
    }
    // A /16's set is handed over whole rather than copied address by address.
    if (run->addedLive.empty()) run->addedLive.swap(m_sweepAdded);
    else run->addedLive.merge(m_sweepAdded);
    m_sweepAdded.clear();
    probingFinished(run);
}

bool SubnetScanner::flushSweepReplies(const RunPtr& run) {
    // At most one batch per turn of the event loop, so that a /16 answering at once never holds the window
    // for long; the rest follows on the next turns.
    std::vector<ScanMerge::LiveUpdate> updates;
    bool more = false;
    {
        const std::lock_guard guard(run->pendingLock);
        if (run->pending.size() <= liveBatch) {
            updates.swap(run->pending);
        } else {
            updates.assign(std::make_move_iterator(run->pending.begin()),
                           std::make_move_iterator(run->pending.begin() + liveBatch));
            run->pending.erase(run->pending.begin(), run->pending.begin() + liveBatch);
            more = true;
        }
        run->flushQueued = more;
    }
    showLive(updates, m_sweepAdded);
    if (more) nextTurn([run](SubnetScanner& scanner) { scanner.flushSweepReplies(run); });
    return more;
}

void SubnetScanner::nextTurn(std::function<void(SubnetScanner&)> step) {
    QPointer<SubnetScanner> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, step = std::move(step)] {
            if (self) step(*self);
        },
        Qt::QueuedConnection);
}

// --- address by address

void SubnetScanner::startProbes(const RunPtr& run) {
    const std::size_t first = std::min<std::size_t>(run->args.ips.size(), maxProbesInFlight);
    for (std::size_t i = 0; i < first; ++i) launchProbe(run);
}

void SubnetScanner::launchProbe(const RunPtr& run) {
    if (run->nextToStart >= run->args.ips.size()) return;
    std::string ip = run->args.ips[run->nextToStart++];
    auto network = m_network;
    offMain([network, ip, device = run->args.device, source = run->args.sourceIP] { return network->probe(ip, device, source); },
            [this, run, ip](std::optional<double> milliseconds) { probeFinished(run, ip, milliseconds); });
}

void SubnetScanner::probeFinished(const RunPtr& run, std::string ip, std::optional<double> milliseconds) {
    run->results.emplace_back(std::move(ip), milliseconds);
    drainProbeResults(run);
}

// Results are handled one at a time in the order they came; while a live ARP read is awaited, they wait
// and no probe is started.
void SubnetScanner::drainProbeResults(const RunPtr& run) {
    while (!run->readingARP && !run->results.empty()) {
        auto [ip, milliseconds] = std::move(run->results.front());
        run->results.pop_front();
        run->probed.insert(ip);
        if (milliseconds) {
            run->replies[ip] = *milliseconds;
            if (!run->isSource(ip)) showLive({{ip, std::nullopt, milliseconds}}, run->addedLive);
        }
        ++run->finished;
        if (run->finished % progressEvery == 0 || run->finished == run->total)
            setPhase(Phase::scanning(run->finished, run->total));

        const double now = m_clock->monotonic();
        if (now - run->lastARP > liveARPEvery) {
            run->lastARP = now;
            run->readingARP = true;
            auto network = m_network;
            offMain([network, device = run->args.device] { return SubnetScan::parseARP(network->arpTable(device)); },
                    [this, run](std::map<std::string, std::string> arp) {
                        std::vector<ScanMerge::LiveUpdate> updates;
                        for (const auto& [ip, mac] : arp) {
                            if (!run->probed.contains(ip) || run->isSource(ip)) continue;
                            const auto reply = run->replies.find(ip);
                            updates.push_back({ip, mac, reply == run->replies.end() ? std::nullopt : std::optional(reply->second)});
                        }
                        showLive(updates, run->addedLive);
                        run->readingARP = false;
                        launchProbe(run);
                        drainProbeResults(run);
                    });
            return;
        }
        launchProbe(run);
    }
    if (!run->readingARP && run->results.empty() && run->finished == run->total) probingFinished(run);
}

// --- after probing

void SubnetScanner::probingFinished(const RunPtr& run) {
    QPointer<SubnetScanner> self(this);
    m_clock->schedule(pauseBeforeARP, [self, run] {
        if (!self) return;
        auto network = self->m_network;
        self->offMain([network, device = run->args.device] { return SubnetScan::parseARP(network->arpTable(device)); },
                      [self, run](std::map<std::string, std::string> arp) { self->finalARP(run, arp); });
    });
}

void SubnetScanner::finalARP(const RunPtr& run, const std::map<std::string, std::string>& arp) {
    // A /16 gives tens of thousands of findings: they are made on a thread of their own and folded into the
    // shown rows a slice per turn of the event loop, so the window stays responsive and the rows are never
    // copied whole. Nothing else changes the rows of this run meanwhile (its probing has ended).
    const auto context = mergeContext();
    const ScanMerge::VendorLookup vendorOf = m_vendorOf;
    offMain(
        [run, arp, context, vendorOf] {
            const Time now = context.now;
            std::vector<ScannedDevice> findings;
            std::unordered_set<std::string> inARP;
            std::unordered_set<std::string> listed;
            if (!arp.empty()) listed.insert(run->args.ips.begin(), run->args.ips.end());
            for (const auto& [ip, mac] : arp) {
                if (!listed.contains(ip) || run->isSource(ip)) continue;
                const auto reply = run->replies.find(ip);
                findings.emplace_back(ip, mac, vendorOf ? vendorOf(mac) : std::nullopt,
                                      reply == run->replies.end() ? std::nullopt : std::optional(reply->second),
                                      std::nullopt, now);
                inARP.insert(ip);
            }
            for (const auto& [ip, milliseconds] : run->replies) {
                if (inARP.contains(ip) || run->isSource(ip)) continue;
                findings.emplace_back(ip, std::nullopt, std::nullopt, milliseconds, std::nullopt, now);
            }
            return std::make_shared<ScanMerge::SlicedMerge>(std::move(findings), run->addedLive, context);
        },
        [this, run](std::shared_ptr<ScanMerge::SlicedMerge> merge) { mergeSlice(run, std::move(merge)); });
}

void SubnetScanner::mergeSlice(const RunPtr& run, std::shared_ptr<ScanMerge::SlicedMerge> merge) {
    // A scan started meanwhile owns the rows now.
    if (run != m_run) return;
    const auto step = merge->step(m_devices, liveBatch);
    if (step.reordered) {
        emit devicesChanged();
    } else if (!step.updated.empty()) {
        emit devicesUpdated(rowList(step.updated));
    }
    if (!merge->done()) {
        nextTurn([run, merge = std::move(merge)](SubnetScanner& scanner) mutable { scanner.mergeSlice(run, std::move(merge)); });
        return;
    }
    auto fresh = merge->takeFresh();
    // The findings of a /16 are let go on a worker, not on the main thread.
    m_workers->run([merge = std::move(merge)]() mutable { merge.reset(); });
    afterMerge(run, std::move(fresh));
}

void SubnetScanner::afterMerge(const RunPtr& run, std::unordered_set<std::string> fresh) {
    if (run->sendsNothing) {
        // An interface that is not here: the checks would connect to the devices, so they are left out.
        finishRun(run);
        return;
    }
    checkWeb(run, std::move(fresh));
}

// --- the check stage

void SubnetScanner::checkWeb(const RunPtr& run, std::unordered_set<std::string> only) {
    setPhase(Phase::of(Phase::Kind::checkingWeb));
    struct Checked {
        std::map<std::string, int> found;
        std::unordered_set<std::string> only;
    };
    auto network = m_network;
    // The new rows are all in the list, which is in address order: the addresses to check are the set itself
    // in that order, put together on the worker. The sets and lists of a /16 are moved along, never copied,
    // to keep each step on the main thread short.
    offMain(
        [network, only = std::move(only)]() mutable {
            std::vector<std::pair<std::uint32_t, const std::string*>> keyed;
            keyed.reserve(only.size());
            for (const auto& ip : only) keyed.emplace_back(SubnetScan::sortKey(ip), &ip);
            std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
                return a.first != b.first ? a.first < b.first : *a.second < *b.second;
            });
            std::vector<std::string> targets;
            targets.reserve(keyed.size());
            for (const auto& [key, ip] : keyed) targets.push_back(*ip);
            Checked checked;
            if (!targets.empty()) checked.found = network->webPorts(targets);
            checked.only = std::move(only);
            return checked;
        },
        [this, run](Checked checked) {
            // The cheap tests come first: of a /16, only the few rows whose web port changes are looked up.
            QList<int> rows;
            for (std::size_t i = 0; i < m_devices.size(); ++i) {
                auto& d = m_devices[i];
                const auto port = checked.found.find(d.ip);
                const std::optional<int> webPort = port == checked.found.end() ? std::nullopt : std::optional(port->second);
                if (d.webPort == webPort || !checked.only.contains(d.ip)) continue;
                d.webPort = webPort;
                rows.append(int(i));
            }
            if (!rows.isEmpty()) emit devicesUpdated(rows);
            checkControl(run, std::move(checked.only));
        });
}

void SubnetScanner::checkControl(const RunPtr& run, std::unordered_set<std::string> fresh) {
    setPhase(Phase::of(Phase::Kind::checkingControl));
    auto templates = std::make_shared<const std::vector<ConsoleTemplate>>(m_templates ? m_templates() : std::vector<ConsoleTemplate>());
    // The new rows, and every row online without a control protocol yet.
    std::vector<std::pair<std::string, std::optional<std::string>>> targets;
    targets.reserve(m_devices.size());  // one block, not a /16's worth of copies as it grows
    for (const auto& d : m_devices)
        if ((d.controls.empty() && !d.offline) || fresh.contains(d.ip)) targets.emplace_back(d.ip, d.vendor);
    auto network = m_network;

    offMain(
        [network, templates, targets = std::move(targets)] {
            std::map<std::string, std::set<int>> open;
            forEachPairBatch(targets, ControlDetection::probePorts(*templates), [&](const std::vector<ScanNetwork::Pair>& pairs) {
                for (int position : network->openPairs(pairs, controlConnectMs))
                    if (position >= 0 && std::size_t(position) < pairs.size())
                        open[pairs[std::size_t(position)].first].insert(pairs[std::size_t(position)].second);
            });

            std::vector<ScanNetwork::Pair> greetingPairs;
            for (const auto& [ip, ports] : open)
                for (int port : ports)
                    if (ControlDetection::greetingPorts().contains(port)) greetingPairs.emplace_back(ip, port);
            std::mutex lock;
            std::map<std::string, std::map<int, std::string>> greetings;
            parallelFor(greetingPairs.size(), [&](std::size_t i) {
                const auto& [ip, port] = greetingPairs[i];
                if (auto text = network->readGreeting(ip, port, greetingReadMs)) {
                    const std::lock_guard guard(lock);
                    greetings[ip][port] = std::move(*text);
                }
            });

            std::map<std::string, std::vector<ControlMatch>> result;
            // Only devices with a match are listed: the rest (nearly all of a /16) get no entry, so the rows
            // are matched up on the main thread without a search through tens of thousands of empty ones.
            for (const auto& [ip, vendor] : targets) {
                const auto openHere = open.find(ip);
                if (openHere == open.end()) continue;
                const auto greetingsHere = greetings.find(ip);
                auto matches = ControlDetection::matches(openHere->second,
                                                         greetingsHere == greetings.end() ? std::map<int, std::string>()
                                                                                          : greetingsHere->second,
                                                         vendor, *templates);
                if (!matches.empty()) result[ip] = std::move(matches);
            }
            return result;
        },
        [this, run, fresh = std::move(fresh)](std::map<std::string, std::vector<ControlMatch>> result) mutable {
            // A row was checked when it has a result, or when it was new; a row without controls and without
            // a result is left as it is whether it was checked or not. So only the rows that keep controls
            // without a result are looked up among the new ones.
            QList<int> rows;
            std::vector<std::string> shure;
            for (std::size_t i = 0; i < m_devices.size(); ++i) {
                auto& d = m_devices[i];
                auto found = result.find(d.ip);
                bool checked = found != result.end();
                if (!checked && !d.controls.empty()) checked = fresh.contains(d.ip);
                if (checked) {
                    std::vector<ControlMatch> controls = found == result.end() ? std::vector<ControlMatch>() : std::move(found->second);
                    if (d.controls != controls) {
                        d.controls = std::move(controls);
                        rows.append(int(i));
                    }
                }
                // Shure receivers are asked for their network status once checked, and until they have answered.
                if (d.offline || std::none_of(d.controls.begin(), d.controls.end(), [](const ControlMatch& m) { return m.port == shurePort; }))
                    continue;
                if (!Text::containsIgnoringCase(d.vendor.value_or(std::string()), "shure")) continue;
                if (checked || !m_shureNet.contains(d.ip)) shure.push_back(d.ip);
            }
            if (!rows.isEmpty()) emit devicesUpdated(rows);
            checkShureNetwork(run, std::move(shure));
        });
}

void SubnetScanner::checkShureNetwork(const RunPtr& run, std::vector<std::string> targets) {
    if (targets.empty()) {
        finishRun(run);
        return;
    }
    auto network = m_network;
    offMain(
        [network, targets = std::move(targets)] {
            std::mutex lock;
            std::map<std::string, QVariant> found;
            parallelFor(targets.size(), [&](std::size_t i) {
                if (auto status = network->shureStatus(targets[i], shureTimeout)) {
                    const std::lock_guard guard(lock);
                    found[targets[i]] = std::move(*status);
                }
            });
            return found;
        },
        [this, run](std::map<std::string, QVariant> found) {
            if (!found.empty()) {
                for (auto& [ip, status] : found) m_shureNet[ip] = std::move(status);
                emit shureNetChanged();
            }
            finishRun(run);
        });
}

void SubnetScanner::finishRun(const RunPtr&) {
    ++m_cycles;
    emit cyclesChanged();
    setPhase(Phase::of(Phase::Kind::done));
    scheduleNext();
}

// --- rescans

void SubnetScanner::scheduleNext() {
    if (!m_continuous || !m_lastArgs) return;
    // An interval that is not a number of seconds plans nothing; 0 or less rescans as soon as the main
    // thread is free; the longest wait is that of a timer (about 24 days).
    if (!std::isfinite(m_interval)) return;
    const double seconds = std::clamp(m_interval, 0.0, maxRescanSeconds);
    m_nextScanAt = m_clock->now() + std::chrono::duration_cast<ScanClock::Time::duration>(std::chrono::duration<double>(seconds));
    m_nextScanDue = m_clock->monotonic() + seconds;
    emit nextScanAtChanged();
    QPointer<SubnetScanner> self(this);
    m_nextScan = m_clock->schedule(seconds, [self] {
        if (!self || !self->m_continuous || !self->m_lastArgs) return;
        self->m_nextScan.reset();
        Args args = *self->m_lastArgs;
        self->scan(std::move(args.ips), std::move(args.device), std::move(args.sourceIP));
    });
}

std::optional<double> SubnetScanner::secondsToNextScan() const {
    if (!m_nextScanDue) return std::nullopt;
    return std::max(0.0, *m_nextScanDue - m_clock->monotonic());
}

ScannedDevice::Steady SubnetScanner::steadyNow() const {
    using Duration = ScannedDevice::Steady::duration;
    return ScannedDevice::Steady(std::chrono::duration_cast<Duration>(std::chrono::duration<double>(m_clock->monotonic())));
}

void SubnetScanner::setContinuous(bool on) {
    if (m_continuous == on) return;
    m_continuous = on;
    emit continuousChanged();
    if (on) return;
    if (m_nextScan) {
        m_clock->cancel(*m_nextScan);
        m_nextScan.reset();
    }
    if (m_nextScanAt) {
        m_nextScanAt.reset();
        m_nextScanDue.reset();
        emit nextScanAtChanged();
    }
}

void SubnetScanner::setInterval(double seconds) {
    if (m_interval == seconds || (std::isnan(m_interval) && std::isnan(seconds))) return;
    m_interval = seconds;
    emit intervalChanged();
}
