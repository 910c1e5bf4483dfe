#include "Net/DanteBrowser.h"

#include <QCollator>
#include <QFutureWatcher>
#include <QtConcurrent>
#include <QPointer>

#include <algorithm>

#include "Net/SystemDnsSd.h"
#include "Platform/QtText.h"
#include "Platform/Shell.h"
#include "Platform/VendorTable.h"
#include "Scanner/SubnetScan.h"

// One name being resolved: first its host and port, then the host's IPv4 and IPv6 addresses.
struct DanteBrowser::Resolution {
    std::uint64_t serial = 0;
    std::unique_ptr<DnsSd::Operation> host;
    std::unique_ptr<DnsSd::Operation> ipv4Query;
    std::unique_ptr<DnsSd::Operation> ipv6Query;
    std::optional<int> port;       // from the host's record, 1 or more
    bool addressArrived = false;   // the port counts once an address came with it
    std::optional<std::string> ipv4;
    std::optional<std::string> ipv6;
};

DanteBrowser::DanteBrowser(std::string serviceType, QObject* parent)
    : DanteBrowser(std::move(serviceType), Environment{}, parent) {}

DanteBrowser::DanteBrowser(std::string serviceType, Environment environment, QObject* parent)
    : QObject(parent), m_serviceType(std::move(serviceType)), m_env(std::move(environment)) {
    if (!m_env.dnsSd) m_env.dnsSd = std::make_shared<SystemDnsSd>();
    if (!m_env.lookUpMAC)
        m_env.lookUpMAC = [ping = m_env.ping](const std::string& ip, std::function<void(std::optional<std::string>)> done) {
            const auto readTable = [ip, done] {
                auto* watcher = new QFutureWatcher<std::optional<std::string>>;
                QObject::connect(watcher, &QFutureWatcher<std::optional<std::string>>::finished, [watcher, done] {
                    done(watcher->result());
                    watcher->deleteLater();
                });
                watcher->setFuture(QtConcurrent::run([ip] { return macFromARPTable(ip); }));
            };
            // The ping's outcome does not matter: it only gives the ARP table a chance to learn the address.
            if (ping)
                ping(ip, readTable);
            else
                readTable();
        };
    if (!m_env.vendor) m_env.vendor = [](const std::string& mac) { return VendorTable::vendor(mac); };
}

DanteBrowser::~DanteBrowser() = default;

std::optional<std::string> DanteBrowser::macFromARPTable(const std::string& ip) {
    const auto table = SubnetScan::parseARP(Shell::run("/usr/sbin/arp", {"-an"}));
    const auto it = table.find(ip);
    if (it == table.end()) return std::nullopt;
    return it->second;
}

std::set<std::string> DanteBrowser::resolving() const {
    std::set<std::string> names;
    for (const auto& [name, resolution] : m_resolutions) names.insert(name);
    return names;
}

void DanteBrowser::setDevices(std::vector<DanteDevice> devices) {
    if (devices == m_devices) return;
    m_devices = std::move(devices);
    emit devicesChanged();
}

void DanteBrowser::setBrowsing(bool browsing) {
    if (browsing == m_browsing) return;
    m_browsing = browsing;
    emit browsingChanged();
}

void DanteBrowser::setFailure(std::optional<QString> failure) {
    if (failure == m_failure) return;
    m_failure = std::move(failure);
    emit failureChanged();
}

DanteDevice* DanteBrowser::device(const std::string& name) {
    const auto it = std::find_if(m_devices.begin(), m_devices.end(), [&](const DanteDevice& d) { return d.name == name; });
    return it == m_devices.end() ? nullptr : &*it;
}

void DanteBrowser::start() {
    if (m_browseExists) return;
    m_browseExists = true;
    setFailure(std::nullopt);
    QPointer<DanteBrowser> self(this);
    auto started = m_env.dnsSd->browse(m_serviceType, [self](const DnsSd::BrowseEvent& event) {
        if (self) self->browsed(event);
    });
    if (started.error != 0) {
        setBrowsing(false);
        setFailure(QStringLiteral("Discovery failed: ") + qs(m_env.dnsSd->errorText(started.error)) +
                   QStringLiteral(". Check that the Avahi daemon (avahi-daemon) is running."));
        return;
    }
    m_browse = std::move(started.operation);
    setBrowsing(true);
}

void DanteBrowser::stop() {
    m_browse.reset();
    m_browseExists = false;
    m_results.clear();
    setBrowsing(false);
}

void DanteBrowser::browsed(const DnsSd::BrowseEvent& event) {
    if (event.error != 0) {
        setBrowsing(false);
        setFailure(QStringLiteral("Discovery failed: ") + qs(m_env.dnsSd->errorText(event.error)) +
                   QStringLiteral(". Check that the Avahi daemon (avahi-daemon) is running."));
        m_browse.reset();  // the browse stays in place, failed, until stop()
        return;
    }
    const auto key = std::make_pair(event.name, event.interfaceIndex);
    if (event.added) {
        auto& [result, count] = m_results[key];
        result = Result{event.name, m_env.dnsSd->interfaceName(event.interfaceIndex)};
        ++count;
    } else if (const auto it = m_results.find(key); it != m_results.end() && --it->second.second <= 0) {
        m_results.erase(it);
    }
    if (event.moreComing) return;
    std::vector<Result> results;
    for (const auto& [k, entry] : m_results) results.push_back(entry.first);
    ingest(results);
}

void DanteBrowser::ingest(const std::vector<Result>& results) {
    std::vector<DanteDevice> list;
    std::map<std::string, size_t> met;
    for (const auto& result : results) {
        size_t index;
        if (const auto it = met.find(result.name); it != met.end()) {
            index = it->second;
        } else {
            DanteDevice fresh;
            fresh.name = result.name;
            if (const DanteDevice* known = device(result.name)) {
                fresh = *known;
                fresh.heardOn.clear();
            }
            index = list.size();
            met.emplace(result.name, index);
            list.push_back(std::move(fresh));
        }
        auto& heardOn = list[index].heardOn;
        if (result.interfaceName &&
            std::find(heardOn.begin(), heardOn.end(), *result.interfaceName) == heardOn.end())
            heardOn.push_back(*result.interfaceName);
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(list.begin(), list.end(), [&](const DanteDevice& a, const DanteDevice& b) {
        return collator.compare(qs(a.name), qs(b.name)) < 0;
    });
    setDevices(std::move(list));

    std::vector<std::string> unresolved;
    for (const auto& d : m_devices)
        if (!d.ipv4 && !m_resolutions.contains(d.name)) unresolved.push_back(d.name);
    for (const auto& name : unresolved) resolve(name);
}

void DanteBrowser::resolve(const std::string& name) {
    auto resolution = std::make_unique<Resolution>();
    const std::uint64_t serial = m_nextResolution++;
    resolution->serial = serial;
    m_resolutions[name] = std::move(resolution);

    QPointer<DanteBrowser> self(this);
    QTimer::singleShot(m_env.resolveLimit, this, [this, name, serial] {
        const auto it = m_resolutions.find(name);
        if (it != m_resolutions.end() && it->second->serial == serial) finish(name);
    });
    auto started = m_env.dnsSd->resolve(name, m_serviceType, "local.", 0, [self, name](const DnsSd::ResolveReply& r) {
        if (self) self->resolvedHost(name, r);
    });
    if (started.error != 0) {
        // Ended later, not inside the ingest that asked for it.
        QTimer::singleShot(0, this, [this, name, serial] {
            const auto it = m_resolutions.find(name);
            if (it != m_resolutions.end() && it->second->serial == serial) finish(name);
        });
        return;
    }
    m_resolutions[name]->host = std::move(started.operation);
}

void DanteBrowser::resolvedHost(const std::string& name, const DnsSd::ResolveReply& reply) {
    const auto it = m_resolutions.find(name);
    if (it == m_resolutions.end() || it->second->ipv4Query || it->second->ipv6Query) return;
    Resolution& resolution = *it->second;
    if (reply.error != 0) {
        finish(name);
        return;
    }
    if (reply.port >= 1) resolution.port = reply.port;
    QPointer<DanteBrowser> self(this);
    for (const bool ipv6 : {false, true}) {
        auto started = m_env.dnsSd->queryAddress(reply.hostTarget, reply.interfaceIndex, ipv6,
                                                 [self, name](const DnsSd::AddressReply& answer) {
                                                     if (self) self->answered(name, answer);
                                                 });
        if (started.error == 0) (ipv6 ? resolution.ipv6Query : resolution.ipv4Query) = std::move(started.operation);
    }
    if (!resolution.ipv4Query && !resolution.ipv6Query) {
        finish(name);
        return;
    }
    resolution.host.reset();  // the host is known; its record is not followed further
}

void DanteBrowser::answered(const std::string& name, const DnsSd::AddressReply& reply) {
    const auto it = m_resolutions.find(name);
    if (it == m_resolutions.end() || reply.error != 0 || !reply.added || reply.address.empty()) return;
    Resolution& resolution = *it->second;
    resolution.addressArrived = true;
    if (!reply.ipv6) {
        if (!resolution.ipv4) resolution.ipv4 = reply.address;  // the first IPv4 address wins
        finish(name);
        return;
    }
    if (resolution.ipv6) return;
    resolution.ipv6 = reply.address;
    const std::uint64_t serial = resolution.serial;
    QTimer::singleShot(m_env.secondFamilyWait, this, [this, name, serial] {
        const auto found = m_resolutions.find(name);
        if (found != m_resolutions.end() && found->second->serial == serial) finish(name);
    });
}

void DanteBrowser::finish(const std::string& name) {
    const auto it = m_resolutions.find(name);
    if (it == m_resolutions.end()) return;
    // Kept until this call returns: finishing may run inside one of its own operations' callbacks.
    std::unique_ptr<Resolution> resolution = std::move(it->second);
    m_resolutions.erase(it);

    DanteDevice* target = device(name);
    if (!target) return;
    DanteDevice updated = *target;
    updated.ipv4 = resolution->ipv4;
    updated.port = resolution->addressArrived ? resolution->port : std::nullopt;
    updated.ipv6Only = !resolution->ipv4 && resolution->ipv6;
    if (!(updated == *target)) {
        *target = updated;
        emit devicesChanged();
    }
    if (!updated.ipv4) return;

    QPointer<DanteBrowser> self(this);
    m_env.lookUpMAC(*updated.ipv4, [self, name, ip = *updated.ipv4](std::optional<std::string> mac) {
        if (!self || !mac) return;
        DanteDevice* found = self->device(name);
        if (!found) return;
        found->mac = mac;
        found->vendor = self->m_env.vendor(*mac);
        emit self->devicesChanged();
    });
}
