// Loading the current site: the integration API's devices and clients, then the classic API's maps.
//
// Every load belongs to the site that was current when it started. When the user picks another site
// meanwhile, the old load's results are dropped: they would show the old site's devices, and put the old
// site's switch identifiers in the port map that the scanner's power-cycle sends under the new site.
#include "Switches/UniFiService.h"

#include <QFutureWatcher>
#include <QtConcurrent>

#include <utility>

#include "Switches/LocalizedOrder.h"
#include "Switches/UniFiPortMap.h"

namespace {

// The classic API's three replies, read and joined off the main thread: a big site's station list runs
// to megabytes.
struct Classic {
    std::vector<UniFi::LegacyNetwork> networks;
    std::unordered_map<std::string, std::map<std::int64_t, UniFi::PortVLANs>> portVLANs;
    std::unordered_map<std::string, UniFi::ClientNetwork> clientNetworks;
    bool stationsAnswered = false;
    std::map<std::string, UniFi::PortLocation> portMap;
    std::map<std::string, std::string> names;
};

std::string_view view(const QByteArray& bytes) { return {bytes.constData(), static_cast<size_t>(bytes.size())}; }

}  // namespace

void UniFiService::loadCurrent(Done done) {
    if (!m_current) {
        m_devices.clear();
        m_clients.clear();
        m_portMap.clear();
        emit changed();
        if (done) done();
        return;
    }
    m_busy = true;
    m_error.reset();
    emit changed();
    const Location site = *m_current;
    const std::string base = siteBase(site);

    struct Load {
        std::optional<Listed<UniFi::Client>> clients;
        std::function<void()> onClients;  // set once the devices are published
        FlightPtr clientFlight = std::make_shared<Flight>();
        FlightPtr deviceFlight = std::make_shared<Flight>();
    };
    auto load = std::make_shared<Load>();

    // The end of every load that had a site: the classic maps, also after a failure.
    auto finish = [this, site, done](std::optional<std::string> failure) {
        if (m_current != site) return finishLoad(done);
        if (failure) {
            setError(std::move(*failure));
            emit changed();
        }
        refreshLegacy(site, [this, done] { finishLoad(done); });
    };

    pages<UniFi::Client>(
        base + "/clients",
        [load](Listed<UniFi::Client> clients) {
            load->clients = std::move(clients);
            if (auto publish = std::exchange(load->onClients, nullptr)) publish();
        },
        load->clientFlight);

    pages<UniFi::Device>(
        base + "/devices",
        [this, site, load, finish](Listed<UniFi::Device> devices) {
            if (!devices.items || m_current != site) {
                load->clientFlight->cancel();
                return finish(devices.items ? std::nullopt : std::optional<std::string>(devices.error));
            }
            readDetails(site, std::move(*devices.items), load->deviceFlight,
                        [this, site, load, finish](std::vector<UniFi::Device> detailed) {
                            if (m_current != site) {
                                load->clientFlight->cancel();
                                return finish(std::nullopt);
                            }
                            LocalizedOrder::sort(detailed, [](const UniFi::Device& d) { return d.displayName(); });
                            m_devices = std::move(detailed);
                            emit changed();
                            // Taken out of `load` when it runs, so the two do not keep each other.
                            load->onClients = [this, site, load, finish] {
                                const Listed<UniFi::Client>& clients = *load->clients;
                                if (!clients.items) return finish(clients.error);
                                if (m_current == site) {
                                    m_clients = *clients.items;
                                    emit changed();
                                }
                                finish(std::nullopt);
                            };
                            if (load->clients) std::exchange(load->onClients, nullptr)();
                        });
        },
        load->deviceFlight);
}

void UniFiService::readDetails(const Location& site, std::vector<UniFi::Device> devices, const FlightPtr& flight,
                               std::function<void(std::vector<UniFi::Device>)> done) {
    // The list names a device's kinds of interface; its detail carries the port table. A detail replaces
    // the list entry at its position; one that fails or does not decode leaves the entry as it is.
    struct Details {
        std::vector<UniFi::Device> devices;
        std::vector<size_t> waiting;  // positions still to ask for, last first
        size_t running = 0;
        std::function<void(std::vector<UniFi::Device>)> done;
        std::function<void()> next;
    };
    auto details = std::make_shared<Details>();
    details->devices = std::move(devices);
    details->done = std::move(done);
    for (size_t i = details->devices.size(); i-- > 0;)
        if (details->devices[i].hasPorts) details->waiting.push_back(i);

    const std::string base = siteBase(site);
    std::weak_ptr<Details> weak = details;
    // A big site has a hundred switches; a few at a time keeps the cloud's rate limit away.
    details->next = [this, weak, base, flight] {
        auto state = weak.lock();
        if (!state) return;
        const size_t limit = static_cast<size_t>(std::max(1, m_options.detailRequests));
        while (!state->waiting.empty() && state->running < limit) {
            const size_t position = state->waiting.back();
            state->waiting.pop_back();
            ++state->running;
            request(base + "/devices/" + UniFi::pathSegment(state->devices[position].id), "GET", std::nullopt,
                    [state, position](const Outcome& outcome) {
                        if (outcome.body)
                            if (auto device = UniFi::decodeDevice(view(*outcome.body)); device.ok())
                                state->devices[position] = device.value();
                        --state->running;
                        state->next();
                    },
                    flight);
        }
        if (state->waiting.empty() && state->running == 0) {
            auto finished = std::move(state->done);
            state->next = nullptr;
            if (finished) finished(std::move(state->devices));
        }
    };
    auto start = details->next;
    start();
}

void UniFiService::refreshLegacy(const Location& site, Done done) {
    if (!m_current) {
        if (done) done();
        return;
    }
    const std::string base = UniFi::legacyBase(site.console.id, site.site.internalReference.value_or("default"),
                                               m_options.siteManagerBase);
    struct Replies {
        std::optional<QByteArray> stations, devices, networks;
        int remaining = 3;
    };
    auto replies = std::make_shared<Replies>();
    auto arrived = [this, replies, site, done] {
        if (--replies->remaining > 0) return;
        if (m_current != site) {
            if (done) done();
            return;
        }
        auto* watcher = new QFutureWatcher<Classic>(this);
        connect(watcher, &QFutureWatcher<Classic>::finished, this, [this, watcher, site, done] {
            watcher->deleteLater();
            Classic classic = watcher->result();
            if (m_current == site) {
                m_networks = std::move(classic.networks);
                m_portVLANs = std::move(classic.portVLANs);
                m_clientNetworks = std::move(classic.clientNetworks);
                m_legacyAvailable = classic.stationsAnswered;
                m_portMap = std::move(classic.portMap);
                m_names = std::move(classic.names);
                m_portMapUpdated = now();
                m_portMapBuilt = monotonicNow();
                emit changed();
            }
            if (done) done();
        });
        watcher->setFuture(QtConcurrent::run([replies, devices = m_devices, clients = m_clients] {
            Classic classic;
            const QByteArray none;
            const std::string_view stations = view(replies->stations.value_or(none));
            const std::string_view legacyDevices = view(replies->devices.value_or(none));
            classic.networks = UniFi::parseLegacyNetworks(view(replies->networks.value_or(none)));
            classic.portVLANs = UniFi::parsePortVLANs(legacyDevices);
            classic.clientNetworks = UniFi::parseClientNetworks(stations);
            classic.stationsAnswered = replies->stations.has_value();
            for (auto& [mac, location] : UniFi::portMap(devices, clients, UniFi::parseLegacyStations(stations),
                                                        UniFi::parseLegacyDevices(legacyDevices)))
                classic.portMap.emplace(mac, std::move(location));
            for (auto& [mac, name] : UniFi::nameMap(devices, clients)) classic.names.emplace(mac, std::move(name));
            return classic;
        }));
    };
    const std::pair<const char*, std::optional<QByteArray> Replies::*> lists[] = {
        {"/stat/sta", &Replies::stations}, {"/stat/device", &Replies::devices}, {"/rest/networkconf", &Replies::networks}};
    for (const auto& [path, field] : lists) {
        request(base + path, "GET", std::nullopt, [replies, field = field, arrived](const Outcome& outcome) {
            (*replies).*field = outcome.body;
            arrived();
        });
    }
}

void UniFiService::finishLoad(Done done) {
    setBusy(false);
    if (done) done();
}

void UniFiService::refreshPorts(Done done) {
    const auto age = portMapAge();
    const bool fresh = age && *age < std::chrono::seconds(20);
    if (!m_current || m_busy || fresh) {
        if (done) done();
        return;
    }
    loadCurrent(std::move(done));
}
