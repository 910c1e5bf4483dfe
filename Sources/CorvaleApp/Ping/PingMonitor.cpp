#include "Ping/PingMonitor.h"

#include "Foundation/Text.h"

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
    m_loops[id] = Loop{host, m_nextSerial++};
    emit statesChanged();
}

void PingMonitor::stop(const Uuid& id) {
    m_loops.erase(id);
    m_states.erase(id);
    emit statesChanged();
}
