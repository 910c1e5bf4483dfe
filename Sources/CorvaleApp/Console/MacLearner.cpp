#include "Console/MacLearner.h"

#include <QMetaObject>
#include <QThreadPool>

#include "Console/ConsoleSecrets.h"
#include "Console/DeviceDetailRules.h"
#include "Foundation/IPv4.h"
#include "Foundation/Text.h"
#include "Platform/KeychainQueue.h"
#include "Platform/Shell.h"
#include "Scanner/SubnetScan.h"

MacLearner::MacLearner(Ports ports, Hooks hooks, QObject* parent)
    : QObject(parent), m_ports(std::move(ports)), m_hooks(std::move(hooks)) {
    m_settle.setSingleShot(true);
    connect(&m_settle, &QTimer::timeout, this, &MacLearner::begin);
}

std::map<std::string, std::string> MacLearner::readARP(const std::string& tool) {
    return SubnetScan::parseARP(Shell::run(tool, {"-an"}));
}

void MacLearner::start() {
    m_startPending = false;
    m_settle.stop();
    begin();
}

void MacLearner::startSoon() {
    m_startPending = true;
    QMetaObject::invokeMethod(
        this, [this] { if (m_startPending) start(); }, Qt::QueuedConnection);
}

void MacLearner::hostChanged() {
    // A run already under way is now stale: it keeps going, but the newer serial stops its writes.
    ++m_newest;
    m_settle.start(m_ports.settle);
}

template <typename T>
void MacLearner::offThread(std::function<T()> work, std::function<void(T)> done) {
    QPointer<MacLearner> self(this);
    QThreadPool::globalInstance()->start([self, work = std::move(work), done = std::move(done)]() mutable {
        T result = work();
        if (!self) return;
        QMetaObject::invokeMethod(
            self.data(), [self, done = std::move(done), result = std::move(result)]() mutable {
                if (self) done(std::move(result));
            },
            Qt::QueuedConnection);
    });
}

bool MacLearner::current(const Run& run) const {
    if (run.serial != m_newest) return false;
    const auto device = m_hooks.device();
    return device && DeviceDetailRules::trimBlanks(device->host) == run.host;
}

void MacLearner::begin() {
    const auto device = m_hooks.device();
    if (!device) return;
    if (device->transport == ConsoleDevice::Transport::websocket && device->host.empty()) return;
    ++m_running;
    Run run;
    run.serial = ++m_newest;
    run.host = DeviceDetailRules::trimBlanks(device->host);
    run.mac = device->mac;
    if (run.mac && !run.mac->empty())
        followKnown(std::move(run));
    else if (IPv4::parse(run.host))
        learnAddress(std::move(run));
    else
        restore(std::move(run));
}

void MacLearner::followKnown(Run run) {
    const std::string tool = m_ports.arpTool;
    offThread<std::map<std::string, std::string>>([tool] { return readARP(tool); }, [this, run](auto table) {
        const std::string wanted = Text::lowercased(*run.mac);
        std::optional<std::string> found;
        for (const auto& [address, mac] : table)
            if (mac == wanted) found = address;
        if (!found || *found == run.host || run.host.empty()) return restore(run);
        const std::string address = *found;
        const auto ping = m_ports.ping;
        const std::string host = run.host;
        offThread<PingOutcome>(
            [ping, host] { return ping ? ping(host, pingWaitMs) : PingOutcome::unresolved(); },
            [this, run, address](PingOutcome outcome) {
                if (outcome.kind == PingOutcome::Kind::timeout && current(run)) {
                    auto device = *m_hooks.device();
                    m_hooks.log(QString::fromStdString(device.name + " moved: " + run.host + " \u2192 " + address +
                                                       " (found by MAC " + *run.mac + "). Host updated."));
                    device.host = address;
                    m_hooks.writeDevice(device);
                    // The host change itself asks for a new run, as a typed change would.
                    hostChanged();
                }
                restore(run);
            });
    });
}

void MacLearner::learnAddress(Run run) {
    const auto ping = m_ports.ping;
    const std::string host = run.host;
    const std::string tool = m_ports.arpTool;
    // The ping only makes the system fill its ARP cache; its outcome is not used.
    offThread<std::map<std::string, std::string>>(
        [ping, host, tool] {
            if (ping) ping(host, pingWaitMs);
            return readARP(tool);
        },
        [this, run](auto table) {
            const auto entry = table.find(run.host);
            if (entry != table.end() && current(run)) {
                auto device = *m_hooks.device();
                device.mac = entry->second;
                m_hooks.writeDevice(device);
                const std::string password = m_hooks.password();
                if (!password.empty()) m_hooks.savePassword(password, device);
            }
            restore(run);
        });
}

void MacLearner::restore(Run run) {
    const auto device = m_hooks.device();
    if (!device || !current(run) || !m_hooks.password().empty() || !device->mac) return finish();
    // Read on the keychain's thread; the run goes on when it answers, if it is still the newest.
    const std::string id = device->id.string();
    const std::string macAccount = ConsoleSecrets::macAccount(*device->mac);
    KeychainQueue::call(
        this,
        [id, macAccount]() -> std::optional<std::string> {
            if (!ConsoleSecrets::get(macAccount)) return std::nullopt;
            auto saved = ConsoleSecrets::get(id);
            if (!saved) saved = ConsoleSecrets::get(macAccount);
            return saved;
        },
        [this, run](std::optional<std::string> saved) {
            const auto device = m_hooks.device();
            if (saved && device && device->mac && current(run) && m_hooks.password().empty()) {
                m_hooks.setPassword(*saved);
                KeychainQueue::post([value = *saved, id = device->id.string()] { ConsoleSecrets::set(value, id); });
                m_hooks.log(QString::fromStdString("Restored the saved login for this hardware (MAC " + *device->mac + ")."));
            }
            finish();
        });
}

void MacLearner::finish() {
    --m_running;
    emit runFinished();
}
