// Bonjour discovery of NETGEAR switches that announce a web service: each matching name is resolved to
// its host, the host's IPv4 address is asked for, and the address counts once a TCP connection to the
// service's port is made within the limit.
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include "Net/DnsSd.h"
#include "Net/SystemDnsSd.h"
#include "Switches/NetgearPortMap.h"
#include "Switches/NetgearService.h"

namespace {

constexpr const char* serviceType = "_http._tcp";

}  // namespace

struct NetgearService::Discovery {
    struct Resolution {
        std::unique_ptr<DnsSd::Operation> host;
        std::unique_ptr<DnsSd::Operation> address;
        QTcpSocket* socket = nullptr;
        QTimer* limit = nullptr;
        std::uint16_t port = 0;
    };

    std::shared_ptr<DnsSd> dnsSd;
    std::unique_ptr<DnsSd::Operation> browse;
    // One resolution per name at a time: announcements repeat, each would resolve the name again.
    std::map<std::string, std::unique_ptr<Resolution>> resolving;

    void end(const std::string& name) {
        const auto found = resolving.find(name);
        if (found == resolving.end()) return;
        std::unique_ptr<Resolution> resolution = std::move(found->second);
        resolving.erase(found);
        // Each of these may be the caller of this: sockets and timers go later, and an operation may end
        // inside its own callback.
        if (resolution->socket) {
            resolution->socket->disconnect();
            resolution->socket->abort();
            resolution->socket->deleteLater();
        }
        if (resolution->limit) {
            resolution->limit->stop();
            resolution->limit->deleteLater();
        }
    }
};

bool NetgearService::discovering() const { return m_discovery && m_discovery->browse; }

void NetgearService::startDiscovery() {
    if (discovering()) return;
    if (!m_discovery) m_discovery = std::make_shared<Discovery>();
    if (!m_discovery->dnsSd)
        m_discovery->dnsSd = m_options.makeDnsSd ? m_options.makeDnsSd() : std::make_shared<SystemDnsSd>();
    QPointer<NetgearService> self(this);
    auto started = m_discovery->dnsSd->browse(serviceType, [self](const DnsSd::BrowseEvent& event) {
        if (!self || event.error != 0 || !event.added || !Netgear::looksLikeAVLine(event.name)) return;
        self->resolveFound(event.name, event.interfaceIndex);
    });
    // A browser that cannot browse finds nothing; nothing is reported.
    if (started.error == 0) m_discovery->browse = std::move(started.operation);
}

void NetgearService::stopDiscovery() {
    if (!m_discovery) return;
    m_discovery->browse.reset();
    while (!m_discovery->resolving.empty()) m_discovery->end(m_discovery->resolving.begin()->first);
}

void NetgearService::resolveFound(const std::string& name, std::uint32_t interfaceIndex) {
    Discovery& discovery = *m_discovery;
    if (discovery.resolving.count(name)) return;
    auto& resolution = discovery.resolving[name];
    resolution = std::make_unique<Discovery::Resolution>();
    QPointer<NetgearService> self(this);
    const auto end = [self, name] {
        if (self && self->m_discovery) self->m_discovery->end(name);
    };
    resolution->limit = new QTimer(this);
    resolution->limit->setSingleShot(true);
    connect(resolution->limit, &QTimer::timeout, this, end);
    resolution->limit->start(m_options.resolveLimit);

    auto host = discovery.dnsSd->resolve(
        name, serviceType, "local.", interfaceIndex, [self, name, end](const DnsSd::ResolveReply& reply) {
            if (!self || !self->m_discovery || !self->m_discovery->resolving.count(name)) return;
            auto& current = *self->m_discovery->resolving[name];
            if (reply.error != 0) return end();
            if (current.address) return;
            current.port = reply.port;
            // Only IPv4: a switch reached over IPv6 alone is not listed.
            auto query = self->m_discovery->dnsSd->queryAddress(
                reply.hostTarget, reply.interfaceIndex, false, [self, name, end](const DnsSd::AddressReply& answer) {
                    if (!self || !self->m_discovery || !self->m_discovery->resolving.count(name)) return;
                    auto& pending = *self->m_discovery->resolving[name];
                    if (answer.error != 0 || !answer.added || answer.ipv6 || pending.socket) return;
                    pending.socket = new QTcpSocket(self);
                    QTcpSocket* socket = pending.socket;
                    QObject::connect(socket, &QTcpSocket::connected, self, [self, name, socket, end] {
                        QString address = socket->peerAddress().toString();
                        address = address.section('%', 0, 0);
                        if (address.startsWith(QLatin1String("::ffff:"))) address = address.mid(7);
                        self->m_discovered[name] = address.toStdString();
                        emit self->changed();
                        end();
                    });
                    QObject::connect(socket, &QTcpSocket::errorOccurred, self, end);
                    socket->connectToHost(QString::fromStdString(answer.address), pending.port);
                });
            if (query.error != 0) return end();
            current.address = std::move(query.operation);
        });
    if (host.error != 0) return discovery.end(name);
    resolution->host = std::move(host.operation);
}
