// Account loading and current-site detection.
#include "Switches/UniFiService.h"

#include <QFutureWatcher>
#include <QtConcurrent>

#include "Foundation/IPv4.h"
#include "Foundation/Text.h"
#include "Interfaces/Routing.h"
#include "Platform/Defaults.h"
#include "Platform/Shell.h"
#include "Scanner/SubnetScan.h"
#include "Switches/LocalizedOrder.h"
#include "Switches/MACAddress.h"

std::optional<std::string> UniFiService::gatewayMAC(const std::function<void(const std::string& host)>& ping) {
    const auto route = ServiceOrder::parseDefaultRoute(Shell::run("/sbin/route", {"-n", "get", "default"}));
    if (!route || !route->gateway) return std::nullopt;
    const std::string gateway = *route->gateway;
    if (!IPv4::parse(gateway)) return std::nullopt;
    // A fresh ARP entry for the router; the ping's outcome does not matter.
    if (ping) ping(gateway);
    const auto table = SubnetScan::parseARP(Shell::run("/usr/sbin/arp", {"-n", gateway}));
    const auto found = table.find(gateway);
    if (found == table.end()) return std::nullopt;
    return found->second;
}

void UniFiService::connectAccount(Done done) {
    m_busy = true;
    m_error.reset();
    emit changed();
    loadCache();
    // A key changed in the keychain counts from this load on.
    reloadKey([this, done] { connectWithKey(done); });
}

void UniFiService::connectWithKey(Done done) {

    using MAC = std::optional<std::string>;
    auto* watcher = new QFutureWatcher<MAC>(this);
    connect(watcher, &QFutureWatcher<MAC>::finished, this, [this, watcher, done] {
        watcher->deleteLater();
        m_gatewayMAC = watcher->result();
        emit changed();

        // The host and site lists are read side by side; the hosts decide whether the load goes on.
        struct Lists {
            std::optional<Listed<Json>> hosts, sites;
            bool hostsTaken = false;
            FlightPtr sitesFlight = std::make_shared<Flight>();
        };
        auto lists = std::make_shared<Lists>();
        auto withSites = [this, lists, done] {
            auto finish = [this, done] {
                saveCache();
                autoMatch([this, done] {
                    setBusy(false);
                    if (done) done();
                });
            };
            if (lists->sites->items) {
                m_accountSites = UniFi::parseAccountSites(*lists->sites->items);
                emit changed();
                finish();
            } else {
                loadSitesPerConsole(finish);
            }
        };
        smList(m_options.siteManagerBase + "/hosts", [this, lists, done, withSites](Listed<Json> hosts) {
            if (!hosts.items) {
                lists->sitesFlight->cancel();
                setError(hosts.error);
                setBusy(false);
                if (done) done();
                return;
            }
            m_rawHosts = std::move(*hosts.items);
            std::vector<Console> consoles;
            for (const Json& host : m_rawHosts) {
                const auto id = host.find("id");
                if (id == host.end() || !id->is_string()) continue;
                consoles.push_back({id->get<std::string>(), UniFi::hostName(host)});
            }
            LocalizedOrder::sort(consoles, [](const Console& c) { return c.name; });
            m_consoles = std::move(consoles);
            emit changed();
            lists->hostsTaken = true;
            if (lists->sites) withSites();
        });
        smList(
            m_options.siteManagerBase + "/sites",
            [lists, withSites](Listed<Json> sites) {
                lists->sites = std::move(sites);
                if (lists->hostsTaken) withSites();
            },
            lists->sitesFlight);
    });
    auto read = m_options.readGatewayMAC;
    auto ping = m_options.ping;
    watcher->setFuture(QtConcurrent::run([read, ping]() -> MAC { return read ? read() : gatewayMAC(ping); }));
}

void UniFiService::loadSitesPerConsole(Done done) {
    const std::vector<Console> consoles = m_consoles;
    if (consoles.empty()) {
        m_accountSites.clear();
        emit changed();
        if (done) done();
        return;
    }
    struct Answers {
        size_t remaining = 0;
        std::vector<std::pair<Console, std::optional<std::vector<UniFi::Site>>>> inOrderOfArrival;
    };
    auto answers = std::make_shared<Answers>();
    answers->remaining = consoles.size();
    for (const Console& console : consoles) {
        fetchSites(console, [this, answers, console, done](std::optional<std::vector<UniFi::Site>> sites) {
            answers->inOrderOfArrival.emplace_back(console, std::move(sites));
            if (--answers->remaining > 0) return;
            std::vector<UniFi::AccountSite> list;
            for (const auto& [answered, sitesOf] : answers->inOrderOfArrival) {
                if (!sitesOf) {
                    m_unreachable.insert(answered.id);
                    continue;
                }
                for (const UniFi::Site& site : *sitesOf)
                    list.push_back({answered.id, site.id, site.name, site.internalReference, std::nullopt, {}});
            }
            m_accountSites = std::move(list);
            emit changed();
            if (done) done();
        });
    }
}

void UniFiService::fetchSites(const Console& console, SitesDone done) {
    if (const auto memo = m_sitesByConsole.find(console.id); memo != m_sitesByConsole.end()) return done(memo->second);
    pages<UniFi::Site>(UniFi::connectorBase(console.id, m_options.siteManagerBase) + "/v1/sites",
                       [this, id = console.id, done](Listed<UniFi::Site> sites) {
                           if (!sites.items) return done(std::nullopt);
                           m_sitesByConsole[id] = *sites.items;
                           emit changed();
                           done(std::move(sites.items));
                       });
}

void UniFiService::resolve(const UniFi::AccountSite& site, std::function<void(std::optional<Location>)> done) {
    const Console* found = consoleWithID(site.hostId);
    if (!found) return done(std::nullopt);
    const Console console = *found;
    fetchSites(console, [this, console, site, done](std::optional<std::vector<UniFi::Site>> sites) {
        if (!sites) {
            setError(console.name +
                     " didn't answer through the UniFi cloud (offline, or its firmware is too old for the connector).");
            emit changed();
            return done(std::nullopt);
        }
        const std::vector<std::function<bool(const UniFi::Site&)>> rules{
            [&](const UniFi::Site& s) { return s.id == site.siteId; },
            [&](const UniFi::Site& s) { return s.internalReference && site.ref && *s.internalReference == *site.ref; },
            [&](const UniFi::Site& s) {
                return QString::fromStdString(s.name).compare(QString::fromStdString(site.name), Qt::CaseInsensitive) == 0;
            },
            [&](const UniFi::Site&) { return sites->size() == 1; },
        };
        for (const auto& rule : rules)
            for (const UniFi::Site& candidate : *sites)
                if (rule(candidate)) return done(Location{console, candidate});
        done(std::nullopt);
    });
}

void UniFiService::findGateway(const std::string& mac, const Console& console,
                               std::function<void(std::optional<UniFi::Site>)> done) {
    fetchSites(console, [this, mac, console, done](std::optional<std::vector<UniFi::Site>> sites) {
        if (!sites || sites->empty()) return done(std::nullopt);
        if (sites->size() == 1) return done(sites->front());
        // One site's devices at a time, until one of them is the router.
        auto remaining = std::make_shared<std::vector<UniFi::Site>>(std::move(*sites));
        auto next = std::make_shared<std::function<void(size_t)>>();
        std::weak_ptr<std::function<void(size_t)>> weakNext = next;
        *next = [this, mac, console, done, remaining, weakNext](size_t index) {
            if (index >= remaining->size()) return done(std::nullopt);
            auto self = weakNext.lock();
            const UniFi::Site site = (*remaining)[index];
            pages<UniFi::Device>(UniFi::connectorBase(console.id, m_options.siteManagerBase) + "/v1/sites/" +
                                     UniFi::pathSegment(site.id) + "/devices",
                                 [mac, site, index, done, self](Listed<UniFi::Device> devices) {
                                     for (const UniFi::Device& device : devices.items.value_or(std::vector<UniFi::Device>{}))
                                         if (device.macAddress && UniFi::normalizeMAC(*device.macAddress) == mac)
                                             return done(site);
                                     (*self)(index + 1);
                                 });
        };
        (*next)(0);
    });
}

void UniFiService::autoMatch(Done done) {
    const auto mac = m_gatewayMAC ? UniFi::normalizeMAC(*m_gatewayMAC) : std::nullopt;
    if (!mac) {
        m_matchNote = noRouterNote;
        emit changed();
        if (done) done();
        return;
    }
    auto settle = [this, done](std::string note, Location location) {
        m_matchNote = std::move(note);
        setCurrent(std::move(location));
        if (done) done();
    };

    // Consoles whose host records name the router, each searched through its sites.
    auto byHosts = [this, mac = *mac, done, settle] {
        auto candidates = std::make_shared<std::vector<Console>>();
        for (const Json& host : m_rawHosts) {
            if (!UniFi::json(host, mac)) continue;
            const auto id = host.find("id");
            if (id == host.end() || !id->is_string()) continue;
            if (const Console* console = consoleWithID(id->get<std::string>())) candidates->push_back(*console);
        }
        auto next = std::make_shared<std::function<void(size_t)>>();
        std::weak_ptr<std::function<void(size_t)>> weakNext = next;
        *next = [this, mac, done, settle, candidates, weakNext](size_t index) {
            if (index >= candidates->size()) {
                m_matchNote = noSiteNote;
                emit changed();
                if (done) done();
                return;
            }
            auto self = weakNext.lock();
            const Console console = (*candidates)[index];
            findGateway(mac, console, [console, index, settle, self](std::optional<UniFi::Site> site) {
                if (site) return settle(matchedNote, Location{console, *site});
                (*self)(index + 1);
            });
        };
        (*next)(0);
    };

    // Account sites whose records name the router: its gateway MAC, or anywhere in the site's own record.
    auto bySites = [this, mac = *mac, settle, byHosts] {
        auto candidates = std::make_shared<std::vector<UniFi::AccountSite>>();
        for (const UniFi::AccountSite& site : m_accountSites) {
            bool names = site.gatewayMAC && *site.gatewayMAC == mac;
            if (!names && !site.raw.empty()) {
                const Json raw = Json::parse(site.raw, nullptr, false);
                names = !raw.is_discarded() && UniFi::json(raw, mac);
            }
            if (names) candidates->push_back(site);
        }
        auto next = std::make_shared<std::function<void(size_t)>>();
        std::weak_ptr<std::function<void(size_t)>> weakNext = next;
        *next = [this, settle, byHosts, candidates, weakNext](size_t index) {
            if (index >= candidates->size()) return byHosts();
            auto self = weakNext.lock();
            resolve((*candidates)[index], [index, settle, self](std::optional<Location> location) {
                if (location) return settle(matchedNote, std::move(*location));
                (*self)(index + 1);
            });
        };
        (*next)(0);
    };

    // The choice remembered for this router.
    const auto remembered = Defaults::stringValue(siteKeyPrefix + QString::fromStdString(*mac));
    const auto parts = remembered ? Text::split(remembered->toStdString(), "|") : std::vector<std::string>{};
    const Console* console = parts.size() == 2 ? consoleWithID(parts[0]) : nullptr;
    if (!console) return bySites();
    const Console chosen = *console;
    fetchSites(chosen, [chosen, siteID = parts[1], settle, bySites](std::optional<std::vector<UniFi::Site>> sites) {
        if (sites)
            for (const UniFi::Site& site : *sites)
                if (site.id == siteID) return settle(rememberedNote, Location{chosen, site});
        bySites();
    });
}

void UniFiService::choose(const UniFi::AccountSite& site, Done done) {
    setBusy(true);
    resolve(site, [this, done](std::optional<Location> location) {
        if (location) {
            if (const auto mac = m_gatewayMAC ? UniFi::normalizeMAC(*m_gatewayMAC) : std::nullopt)
                Defaults::set(siteKeyPrefix + QString::fromStdString(*mac),
                              QString::fromStdString(location->console.id + "|" + location->site.id));
            m_matchNote = chosenNote;
            setCurrent(std::move(*location));
        }
        setBusy(false);
        if (done) done();
    });
}
