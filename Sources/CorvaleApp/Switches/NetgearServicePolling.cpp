// Reading switches and building the MAC-to-port map.
#include <QPointer>

#include "Switches/NetgearPortMap.h"
#include "Switches/NetgearService.h"

namespace {

// The three reads that follow the device information, gathered as they arrive.
struct Reads {
    std::optional<std::vector<Netgear::Port>> ports;
    std::optional<std::vector<Netgear::PoEConfig>> poe;
    std::optional<std::vector<Netgear::FDBEntry>> fdb;
    bool over = false;
};

}  // namespace

void NetgearService::refresh(const Uuid& id, Done done) {
    const Switch* record = find(id);
    if (!record) {
        if (done) done();
        return;
    }
    QPointer<NetgearService> self(this);
    withLogin(*record, [self, id, done](const std::optional<Login>& saved) {
        if (!self) return;
        if (!saved) {
            if (self->find(id)) self->setState(id, State::needsLogin());
            if (done) done();
            return;
        }
        self->readSwitch(id, done);
    });
}

void NetgearService::readSwitch(const Uuid& id, Done done) {
    if (!find(id)) {
        if (done) done();
        return;
    }
    if (const auto current = state(id); !current || current->kind != State::Kind::ready) setState(id, State::loading());

    QPointer<NetgearService> self(this);
    request(id, "/device_info", "GET", std::nullopt, [self, id, done](const Outcome& infoReply) {
        if (!self) return;
        if (infoReply.gone) {
            if (done) done();
            return;
        }
        if (infoReply.error) {
            self->refreshFailed(id, *infoReply.error);
            if (done) done();
            return;
        }
        const auto info = infoReply.value ? Netgear::deviceInfo(*infoReply.value) : std::nullopt;
        auto reads = std::make_shared<Reads>();
        auto flight = std::make_shared<Flight>();
        const auto finish = [self, id, info, reads, done] {
            if (!self || reads->over || !reads->ports || !reads->poe || !reads->fdb) return;
            reads->over = true;
            const auto at = self->index(id);
            if (!at) {
                if (done) done();
                return;
            }
            Live live;
            live.info = info;
            live.ports = Netgear::merge(*reads->ports, *reads->poe);
            live.poe = std::move(*reads->poe);
            live.fdb = std::move(*reads->fdb);
            live.updated = self->now();
            self->m_live[id] = std::move(live);
            Switch& saved = self->m_switches[*at];
            if (info && info->mac && saved.mac != info->mac) {
                saved.mac = info->mac;
                self->save();
            }
            if (info && info->name && saved.name != info->name) {
                saved.name = info->name;
                self->save();
            }
            self->m_state[id] = State::ready();
            self->rebuildMaps();
            if (done) done();
        };
        self->request(
            id, "/sw_portstats?portid=ALL", "GET", std::nullopt,
            [self, id, reads, flight, finish, done](const Outcome& outcome) {
                if (!self || reads->over) return;
                if (outcome.error) {
                    // The PoE and forwarding reads are called off; the last good data stays.
                    reads->over = true;
                    flight->cancel();
                    self->refreshFailed(id, *outcome.error);
                    if (done) done();
                    return;
                }
                reads->ports = outcome.value ? Netgear::ports(*outcome.value) : std::vector<Netgear::Port>{};
                finish();
            });
        // A PoE or forwarding read that fails counts as no reply.
        self->request(
            id, "/swcfg_poe?portid=ALL", "GET", std::nullopt,
            [reads, finish](const Outcome& outcome) {
                reads->poe = outcome.value && !outcome.error ? Netgear::poe(*outcome.value) : std::vector<Netgear::PoEConfig>{};
                finish();
            },
            flight);
        self->request(
            id, "/fdbs", "GET", std::nullopt,
            [reads, finish](const Outcome& outcome) {
                reads->fdb = outcome.value && !outcome.error ? Netgear::fdb(*outcome.value) : std::vector<Netgear::FDBEntry>{};
                finish();
            },
            flight);
    });
}

void NetgearService::refreshFailed(const Uuid& id, const Error& error) {
    const auto current = state(id);
    // A sign-in that failed has already said why the switch needs a login.
    if (!current || current->kind != State::Kind::needsLogin) m_state[id] = State::failed(error.message());
    rebuildMaps();
}

void NetgearService::refreshAll(Done done) {
    if (m_switches.empty()) {
        if (done) done();
        return;
    }
    // Switches without a saved login are left alone (no needs-login state is set for them here).
    auto left = std::make_shared<size_t>(m_switches.size());
    const auto one = [left, done] {
        if (--*left == 0 && done) done();
    };
    QPointer<NetgearService> self(this);
    for (const Switch& record : m_switches)
        withLogin(record, [self, id = record.id, one](const std::optional<Login>& saved) {
            if (!self) return;
            if (saved)
                self->readSwitch(id, one);
            else
                one();
        });
}

void NetgearService::rebuildMaps() {
    std::vector<Netgear::SwitchSnapshot> snapshots;
    for (const Switch& record : m_switches) {
        const auto found = m_live.find(record.id);
        if (found == m_live.end()) continue;
        const Live& live = found->second;
        const std::optional<std::string> mac = record.mac ? record.mac : (live.info ? live.info->mac : std::nullopt);
        if (!mac) continue;
        std::string name = record.host;
        if (record.name)
            name = *record.name;
        else if (live.info && live.info->model)
            name = *live.info->model;
        snapshots.push_back({std::move(name), *mac, live.ports, live.fdb});
    }
    const auto ports = Netgear::portMap(snapshots);
    m_portMap = std::map<std::string, UniFi::PortLocation>(ports.begin(), ports.end());
    const auto names = Netgear::nameMap(snapshots);
    m_names = std::map<std::string, std::string>(names.begin(), names.end());
    m_portMapUpdated = now();
    m_portMapBuilt = monotonicNow();
    emit changed();
}
