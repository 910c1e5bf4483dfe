#include "Ping/PingMonitor.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <net/if.h>

#include <cstdlib>
#include <mutex>

#include "Foundation/Text.h"
#include "Platform/ChildProcess.h"

namespace {

std::mutex toolLock;

PingMonitor::Tool& configuredTool() {
    static PingMonitor::Tool tool = [] {
        if (const char* path = std::getenv("VANTREL_PING_TOOL"); path && *path) {
            const char* form = std::getenv("VANTREL_PING_FORM");
            return PingMonitor::Tool{path, !(form && std::string_view(form) == "mac")};
        }
#ifdef __APPLE__
        return PingMonitor::Tool{Ping::tool, false};
#else
        return PingMonitor::Tool{Ping::linuxTool, true};
#endif
    }();
    return tool;
}

}  // namespace

PingMonitor::Tool PingMonitor::tool() {
    std::lock_guard lock(toolLock);
    return configuredTool();
}

void PingMonitor::setTool(const Tool& tool) {
    std::lock_guard lock(toolLock);
    configuredTool() = tool;
}

PingOutcome PingMonitor::ping(const std::string& host, int waitMs, const std::optional<std::string>& boundTo) {
    const Tool t = tool();
    std::optional<std::string> binding = boundTo;
    // Linux runs against the simulated Mac, whose interface names do not exist here: those are left out,
    // and a name this system knows is bound as asked.
    if (t.linuxForm && binding && ::if_nametoindex(binding->c_str()) == 0) binding.reset();
    const auto arguments = t.linuxForm ? Ping::linuxArguments(host, waitMs, binding) : Ping::arguments(host, waitMs, binding);
    ChildProcess::Options options;
    options.mergeErrors = true;
    const ChildProcess::Result result = ChildProcess::run(t.path, arguments, options);
    if (!result.started) return PingOutcome::unresolved();
    const std::string output = Text::validUtf8(result.output);
    return t.linuxForm ? Ping::parseLinux(output, result.exitStatus) : Ping::parse(output, result.exitStatus);
}

PingMonitor::PingMonitor(Pace pace, QObject* parent) : QObject(parent), m_pace(std::move(pace)) {
    if (!m_pace.clock.now) m_pace.clock.now = [] { return std::chrono::steady_clock::now(); };
    if (!m_pace.clock.after)
        m_pace.clock.after = [this](std::chrono::milliseconds delay, std::function<void()> action) {
            QTimer::singleShot(delay, Qt::PreciseTimer, this, std::move(action));
        };
    // Every loop has at most one ping in flight; a generous ceiling lets a long list of silent hosts
    // wait out their replies side by side.
    m_workers.setMaxThreadCount(256);
    m_workers.setExpiryTimeout(5000);
}

PingMonitor::~PingMonitor() {
    m_loops.clear();
    m_workers.waitForDone();
}

void PingMonitor::update(const std::vector<PingTarget>& targets) {
    std::map<Uuid, std::string> wanted;
    for (const auto& target : targets) wanted.try_emplace(target.id, Text::trimmed(target.host));

    std::vector<Uuid> stopping;
    for (const auto& [id, loop] : m_loops) {
        const auto it = wanted.find(id);
        if (it == wanted.end() || it->second != loop.host) stopping.push_back(id);
    }
    for (const auto& id : stopping) stop(id);

    for (const auto& [id, host] : wanted) {
        if (m_loops.contains(id) || host.empty()) continue;
        start(id, host);
    }
}

void PingMonitor::start(const Uuid& id, const std::string& host) {
    m_states[id] = State{};
    const std::uint64_t serial = m_nextSerial++;
    m_loops[id] = Loop{host, serial};
    emit statesChanged();
    pingOnce(id, serial);
}

void PingMonitor::stop(const Uuid& id) {
    // A ping in flight finishes on its own; its outcome finds no loop with its serial and is dropped.
    m_loops.erase(id);
    m_states.erase(id);
    emit statesChanged();
}

bool PingMonitor::current(const Uuid& id, std::uint64_t serial) const {
    const auto it = m_loops.find(id);
    return it != m_loops.end() && it->second.serial == serial;
}

void PingMonitor::pingOnce(const Uuid& id, std::uint64_t serial) {
    if (!current(id, serial)) return;
    const auto began = m_pace.clock.now();
    const std::string host = m_loops.at(id).host;
    const int waitMs = m_pace.waitMs;
    QPointer<PingMonitor> self(this);
    m_workers.start([self, id, serial, host, waitMs, began] {
        const PingOutcome outcome = ping(host, waitMs, std::nullopt);
        // Back on the main thread; the monitor may be gone by then.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, id, serial, outcome, began] {
                if (self) self->publish(id, serial, outcome, began);
            },
            Qt::QueuedConnection);
    });
}

void PingMonitor::publish(const Uuid& id, std::uint64_t serial, PingOutcome outcome, Time began) {
    if (!current(id, serial)) return;
    State& state = m_states[id];
    state.outcome = outcome;
    if (outcome.isReply()) state.lastReply = m_pace.clock.now();
    state.history.push_back(outcome.isReply());
    if (state.history.size() > historyLength)
        state.history.erase(state.history.begin(), state.history.end() - static_cast<std::ptrdiff_t>(historyLength));
    emit stateChanged(id);

    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(m_pace.clock.now() - began);
    const auto pause = std::max(m_pace.period - elapsed, m_pace.minimumPause);
    QPointer<PingMonitor> self(this);
    m_pace.clock.after(pause, [self, id, serial] {
        if (self) self->pingOnce(id, serial);
    });
}
