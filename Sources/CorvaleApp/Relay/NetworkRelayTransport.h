#pragma once
// The relay requests on the network: HTTP through the shared HttpClient (no redirects followed, an idle
// limit, 4xx and 5xx returned as statuses), request signing and reply checking with the PC's key, and the
// UDP probe on a worker thread. A key is read from the keychain (off the main thread) once and kept for
// the run, so the refresh loop never brings the keyring's window back; one the keychain did not give is
// asked for again only when the user asks something of the PC.
#include <QObject>
#include <QUrl>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <vector>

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
    void useKey(const QString& relayId, const std::optional<WindowsRelay::Key>& key) override;
    void askForKeyAgain(const QString& relayId) override;

    // "http://" + host + ":" + port + path, when that makes a usable URL.
    static std::optional<QUrl> url(const QString& host, qint64 port, const QString& path);

private:
    void sendSigned(const Peer& peer, const QString& macId, const QString& path, const QByteArray& method,
                    const QByteArray& body, const std::optional<WindowsRelay::Key>& key, Completion done);

    using KeyWaiter = std::function<void(const std::optional<WindowsRelay::Key>&)>;

    Options m_options;
    // The keys known this run, by relay id; none for a PC whose key the keychain did not give.
    std::map<QString, std::optional<WindowsRelay::Key>> m_keys;
    std::map<QString, std::vector<KeyWaiter>> m_waiting;  // requests waiting for a read under way
    QObject m_context;  // replies arriving after the transport is gone are dropped
};
