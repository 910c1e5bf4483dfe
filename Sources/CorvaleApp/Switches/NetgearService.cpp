#include "Switches/NetgearService.h"

#include <QNetworkAccessManager>

#include "Foundation/Text.h"
#include "Net/CertificatePins.h"
#include "Net/DnsSd.h"
#include "Net/EphemeralNetwork.h"

QPointer<NetgearService> NetgearService::s_shared;

NetgearService::NetgearService(QObject* parent) : NetgearService(Options{}, parent) {}

NetgearService::NetgearService(Options options, QObject* parent)
    : SavedSwitchService({switchesKey, unreadableKey, keychainService, "Vantrel \u2014 NETGEAR ",
                          [](std::string_view host) { return Text::trimmedChars(host, " \t"); }, options.readARP},
                         parent),
      m_options(std::move(options)) {
    // The switches' REST sessions keep nothing between requests but their bearer tokens.
    m_network = EphemeralNetwork::make(this);
    s_shared = this;
}

NetgearService::~NetgearService() = default;

NetgearService* NetgearService::shared() { return s_shared.data(); }

QDateTime NetgearService::now() const { return m_options.now ? m_options.now() : QDateTime::currentDateTimeUtc(); }

std::chrono::steady_clock::time_point NetgearService::monotonicNow() const {
    return m_options.monotonic ? m_options.monotonic() : std::chrono::steady_clock::now();
}

std::optional<std::chrono::milliseconds> NetgearService::portMapAge() const {
    if (!m_portMapBuilt) return std::nullopt;
    return std::chrono::duration_cast<std::chrono::milliseconds>(monotonicNow() - *m_portMapBuilt);
}

void NetgearService::dropSession(const Uuid& id) { m_tokens.erase(id); }

void NetgearService::removed(const Uuid& id) {
    m_live.erase(id);
    m_tokens.erase(id);
    rebuildMaps();
}
