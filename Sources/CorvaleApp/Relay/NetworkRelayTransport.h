#pragma once
// The relay requests on the network: HTTP through the shared HttpClient (no redirects followed, an idle
// limit, 4xx and 5xx returned as statuses), request signing and reply checking with the key from the
// keychain (read off the main thread), and the UDP probe on a worker thread.
#include <QObject>
#include <QUrl>

#include <chrono>
#include <functional>

#include "Relay/RelayTransport.h"
#include "Relay/WindowsRelayKeys.h"

class NetworkRelayTransport : public RelayTransport {
public:
    struct Options {
        std::chrono::milliseconds idleTimeout{6000};  // no progress for this long fails the request
        // Where probes go; default: RelayDiscovery::defaultAim.
        std::function<RelayDiscovery::Aim(const std::optional<std::string>& extra)> aim;
    };

    NetworkRelayTransport();
    explicit NetworkRelayTransport(Options options);
    ~NetworkRelayTransport() override;

    void plain(const QString& host, qint64 port, const QString& path, const QByteArray& method,
               const std::optional<QByteArray>& body, Completion done) override;
    void signedRequest(const Peer& peer, const QString& macId, const QString& path, const QByteArray& method,
                       const QByteArray& body, Completion done) override;
    void probe(const std::optional<QString>& extra, double waitSeconds, ProbeCompletion done) override;

    // "http://" + host + ":" + port + path, when that makes a usable URL.
    static std::optional<QUrl> url(const QString& host, qint64 port, const QString& path);

private:
    void sendSigned(const Peer& peer, const QString& macId, const QString& path, const QByteArray& method,
                    const QByteArray& body, const std::optional<WindowsRelay::Key>& key, Completion done);

    Options m_options;
    QObject m_context;  // replies arriving after the transport is gone are dropped
};
