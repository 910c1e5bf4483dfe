// Reading switches, the poll rounds, and the MAC-to-port and name maps.
#include <QPointer>

#include <array>

#include "Switches/LuminexPortMap.h"
#include "Switches/LuminexService.h"

namespace {

// The reads that follow the device record, all sent at once; "/ports/port" decides the poll.
enum Read : size_t {
    ports, system, poe, groups, trunks, lags, rlinkx, stp, snooping, neighbors, macTable, status, powerMessages,
    duplicateIPs, readCount
};
constexpr std::array<const char*, readCount> readPaths = {
    "/ports/port", "/system",         "/poe",           "/groups",          "/trunks",
    "/ports/lags", "/rlinkx",         "/spanning_tree", "/snooping",        "/lldp/neighbor",
    "/mac/mac_table", "/status_message", "/power/messages", "/duplicate_ip"};

struct Reads {
    std::array<bool, readCount> failed{};
    std::array<std::optional<Luminex::Json>, readCount> values;
    size_t left = readCount;
    bool over = false;
};

// A read that failed keeps the field of the last good poll: an empty list would read as every duplicate
// address, power message and status appearing anew on the next good poll, and an empty MAC table would
// take every device off the scanner's map for a round.
void fill(LuminexService::Live& live, const Reads& reads, const LuminexService::Live* previous) {
    const auto reply = [&](Read read) -> const Luminex::Json& {
        static const Luminex::Json none;
        return reads.values[read] ? *reads.values[read] : none;
    };
    const auto keep = [&](Read read) { return reads.failed[read] && previous; };
    live.ports = Luminex::ports(reply(ports));
    if (keep(system)) live.system = previous->system; else live.system = Luminex::system(reply(system));
    if (keep(poe)) live.poe = previous->poe; else live.poe = Luminex::poe(reply(poe));
    if (keep(groups)) live.groups = previous->groups; else live.groups = Luminex::groups(reply(groups));
    if (keep(trunks)) live.trunks = previous->trunks; else live.trunks = Luminex::trunks(reply(trunks));
    if (keep(lags)) {
        live.lagConfig = previous->lagConfig;
        live.lagStatus = previous->lagStatus;
    } else {
        auto read = Luminex::lags(reply(lags));
        live.lagConfig = std::move(read.config);
        live.lagStatus = std::move(read.status);
    }
    if (keep(rlinkx)) live.rlinkx = previous->rlinkx; else live.rlinkx = Luminex::rlinkx(reply(rlinkx));
    if (keep(stp)) live.stp = previous->stp; else live.stp = Luminex::spanningTree(reply(stp));
    if (keep(snooping)) {
        live.snoop = previous->snoop;
        live.duplicateQueriers = previous->duplicateQueriers;
    } else {
        auto read = Luminex::snooping(reply(snooping));
        live.snoop = std::move(read.vlans);
        live.duplicateQueriers = std::move(read.duplicateQueriers);
    }
    if (keep(neighbors)) live.neighbors = previous->neighbors; else live.neighbors = Luminex::neighbors(reply(neighbors));
    if (keep(macTable)) live.macTable = previous->macTable; else live.macTable = Luminex::macTable(reply(macTable));
    if (keep(status)) live.status = previous->status; else live.status = Luminex::statusMessage(reply(status));
    if (keep(powerMessages)) live.powerMessages = previous->powerMessages;
    else live.powerMessages = Luminex::powerMessages(reply(powerMessages));
    if (keep(duplicateIPs)) live.duplicateIPs = previous->duplicateIPs;
    else live.duplicateIPs = Luminex::duplicateIPs(reply(duplicateIPs));
}

}  // namespace

void LuminexService::refresh(const Uuid& id, Done done) {
    const auto finished = [done] {
        if (done) done();
    };
    if (!find(id)) return finished();
    if (const auto current = state(id); current && current->kind == State::Kind::needsLogin) return finished();
    if (!m_live.count(id)) setState(id, State::loading());

    QPointer<LuminexService> self(this);
    call(id, "/device", "GET", std::nullopt, std::nullopt, [self, id, finished](const Outcome& deviceReply) {
        if (!self) return;
        // A switch removed while its poll waited leaves nothing behind.
        if (!self->find(id)) return finished();
        if (deviceReply.failure) {
            self->pollFailed(id, *deviceReply.failure);
            return finished();
        }
        const auto device = deviceReply.value ? Luminex::device(*deviceReply.value) : std::nullopt;
        auto reads = std::make_shared<Reads>();
        auto flight = std::make_shared<Flight>();
        for (size_t read = 0; read < readCount; ++read)
            self->call(
                id, readPaths[read], "GET", std::nullopt, std::nullopt,
                [self, id, device, reads, flight, read, finished](const Outcome& outcome) {
                    if (!self || reads->over) return;
                    if (!self->find(id)) {
                        reads->over = true;
                        flight->cancel();
                        return finished();
                    }
                    if (read == Read::ports && outcome.failure) {
                        // The reads still out are called off; the last good data stays.
                        reads->over = true;
                        flight->cancel();
                        self->pollFailed(id, *outcome.failure);
                        return finished();
                    }
                    reads->failed[read] = outcome.failure.has_value();
                    reads->values[read] = outcome.value;
                    if (--reads->left > 0) return;
                    reads->over = true;

                    const auto previous = self->m_live.find(id);
                    Live fresh;
                    fresh.device = device;
                    fill(fresh, *reads, previous == self->m_live.end() ? nullptr : &previous->second);
                    fresh.updated = self->now();
                    const size_t at = *self->index(id);
                    if (fresh.device && fresh.device->mac && self->m_switches[at].mac != fresh.device->mac)
                        self->setMAC(at, *fresh.device->mac);
                    if (fresh.device && fresh.device->name && self->m_switches[at].name != fresh.device->name) {
                        self->m_switches[at].name = fresh.device->name;
                        self->save();
                    }
                    std::optional<Live> old;
                    if (const auto held = self->m_live.find(id); held != self->m_live.end()) old = held->second;
                    self->record(id, old, fresh);
                    self->m_outOfContact.erase(id);
                    self->m_live[id] = std::move(fresh);
                    self->m_state[id] = State::ready();
                    self->rebuildMaps();
                    finished();
                },
                flight);
    });
}

void LuminexService::pollFailed(const Uuid& id, const Luminex::Failure& failure) {
    if (failure.code == 401 || failure.code == 403) {
        const Switch* record = find(id);
        const bool saved = record && login(*record);
        m_state[id] = saved ? State::needsLogin("The saved login was refused.") : State::needsLogin();
    } else {
        // Contact is lost when the switch answered its last poll; a refused change in between does not count.
        if (m_live.count(id) && !m_outOfContact.count(id))
            appendEvents(id, {Luminex::Event::make(eventDate(), Luminex::Event::Level::error, std::nullopt,
                                                   "Lost contact: " + failure.message, &Uuid::random)});
        m_outOfContact.insert(id);
        m_state[id] = State::failed(failure.message);
    }
    rebuildMaps();
}

void LuminexService::refreshAll(Done done) {
    if (m_switches.empty()) {
        if (done) done();
        return;
    }
    auto left = std::make_shared<size_t>(m_switches.size());
    std::vector<Uuid> ids;
    for (const Switch& record : m_switches) ids.push_back(record.id);
    for (const Uuid& id : ids)
        refresh(id, [left, done] {
            if (--*left == 0 && done) done();
        });
}

void LuminexService::startPolling() {
    ++m_pollers;
    if (m_pollGeneration != 0) return;
    // Polling starts as the switches are opened, a connect: a switch left waiting for a login because the
    // keychain could not be read is asked for its saved one again.
    if (m_logins.forgetFailedReads()) {
        for (const Switch& record : m_switches)
            if (const auto current = state(record.id); current && current->kind == State::Kind::needsLogin && !loginKnown(record))
                m_state.erase(record.id);
        emit changed();
    }
    m_pollGeneration = ++m_nextGeneration;
    pollRound(m_pollGeneration);
}

void LuminexService::stopPolling() {
    m_pollers = std::max(0, m_pollers - 1);
    // The round under way runs to its end (each request has its own limit); no further one starts.
    if (m_pollers == 0) m_pollGeneration = 0;
}

void LuminexService::pollRound(std::uint64_t generation) {
    QPointer<LuminexService> self(this);
    refreshAll([self, generation] {
        if (!self || self->m_pollGeneration != generation) return;
        // The next round starts a pause after the slowest switch of this one.
        self->later(pollPause, [self, generation] {
            if (self && self->m_pollGeneration == generation) self->pollRound(generation);
        });
    });
}

void LuminexService::rebuildMaps() {
    std::vector<Luminex::Snapshot> snapshots;
    for (const Switch& record : m_switches) {
        const auto found = m_live.find(record.id);
        if (found == m_live.end()) continue;
        const Live& live = found->second;
        const std::optional<std::string> mac = record.mac ? record.mac : (live.device ? live.device->mac : std::nullopt);
        if (!mac) continue;
        std::string name = record.host;
        if (record.name)
            name = *record.name;
        else if (live.device && live.device->model)
            name = *live.device->model;
        snapshots.push_back(live.snapshot(name, *mac));
    }
    const auto ports = Luminex::portMap(snapshots);
    m_portMap = std::map<std::string, UniFi::PortLocation>(ports.begin(), ports.end());
    const auto names = Luminex::nameMap(snapshots);
    m_names = std::map<std::string, std::string>(names.begin(), names.end());
    m_portMapUpdated = now();
    emit changed();
}
