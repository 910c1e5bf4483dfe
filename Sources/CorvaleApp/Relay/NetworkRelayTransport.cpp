#include "Relay/NetworkRelayTransport.h"

#include <QFutureWatcher>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include "Net/HttpClient.h"
#include "Platform/SecureRandom.h"
#include "Platform/KeychainQueue.h"
#include "Relay/RelayKeyStore.h"
#include "Relay/WindowsRelayKeys.h"

namespace {

using Outcome = RelayTransport::Outcome;

std::string_view view(const QByteArray& bytes) { return {bytes.constData(), static_cast<std::size_t>(bytes.size())}; }

}  // namespace

NetworkRelayTransport::NetworkRelayTransport() : NetworkRelayTransport(Options{}) {}

NetworkRelayTransport::NetworkRelayTransport(Options options) : m_options(std::move(options)) {
    if (!m_options.aim) m_options.aim = RelayDiscovery::defaultAim;
}

NetworkRelayTransport::~NetworkRelayTransport() = default;

std::optional<QUrl> NetworkRelayTransport::url(const QString& host, qint64 port, const QString& path) {
    const QUrl made(QStringLiteral("http://") + host + QLatin1Char(':') + QString::number(port) + path, QUrl::StrictMode);
    if (!made.isValid() || made.host().isEmpty()) return std::nullopt;
    return made;
}

void NetworkRelayTransport::plain(const QString& host, qint64 port, const QString& path, const QByteArray& method,
                                  const std::optional<QByteArray>& body, Completion done) {
    const auto target = url(host, port, path);
    if (!target) {
        const QString message = QStringLiteral("Bad address ") + host;
        QTimer::singleShot(0, &m_context, [done = std::move(done), message] { done(Outcome::failed(message)); });
        return;
    }
    HttpClient::Request request;
    request.url = *target;
    request.method = method;
    request.idleTimeout = m_options.idleTimeout;
    request.redirects = HttpClient::Redirects::none;
    if (body) {
        request.body = *body;
        request.headers << HttpClient::Header{"Content-Type", "application/json"};
    }
    HttpClient::send(request, &m_context, [done = std::move(done)](const HttpClient::Result& result) {
        // Only a reply without a status is no answer; every status comes back with its body.
        if (!result.arrived()) return done(Outcome::noAnswer());
        done(Outcome::answered(*result.status, result.body));
    });
}

void NetworkRelayTransport::signedRequest(const Peer& peer, const QString& macId, const QString& path,
                                          const QByteArray& method, const QByteArray& body, Completion done) {
    auto send = [this, peer, macId, path, method, body, done = std::move(done)](
                    const std::optional<WindowsRelay::Key>& key) mutable {
        sendSigned(peer, macId, path, method, body, key, std::move(done));
    };
    const QString relayId = peer.id;
    if (const auto known = m_keys.find(relayId); known != m_keys.end()) {
        // Answered later all the same, as when the keychain is read.
        QTimer::singleShot(0, &m_context, [send = std::move(send), key = known->second]() mutable { send(key); });
        return;
    }
    auto& waiting = m_waiting[relayId];
    waiting.push_back(std::move(send));
    if (waiting.size() > 1) return;  // the read under way answers them all
    // Read on the keychain's thread (its keyring may first want to be unlocked).
    KeychainQueue::call(&m_context, [relayId] { return RelayKeyStore::key(relayId); },
                        [this, relayId](std::optional<WindowsRelay::Key> key) {
                            // A key handed over meanwhile (by pairing) wins over the one read.
                            const auto known = m_keys.try_emplace(relayId, std::move(key)).first->second;
                            const auto waiters = std::move(m_waiting[relayId]);
                            m_waiting.erase(relayId);
                            for (const auto& send : waiters) send(known);
                        });
}

void NetworkRelayTransport::useKey(const QString& relayId, const std::optional<WindowsRelay::Key>& key) {
    if (key)
        m_keys[relayId] = key;
    else
        m_keys.erase(relayId);
}

void NetworkRelayTransport::askForKeyAgain(const QString& relayId) {
    if (const auto known = m_keys.find(relayId); known != m_keys.end() && !known->second) m_keys.erase(known);
}

void NetworkRelayTransport::sendSigned(const Peer& peer, const QString& macId, const QString& path,
                                       const QByteArray& method, const QByteArray& body,
                                       const std::optional<WindowsRelay::Key>& key, Completion done) {
    if (!key) return done(Outcome::failed(QStringLiteral("Not paired with ") + peer.name + QStringLiteral(".")));
    const auto target = url(peer.host, peer.port, path);
    if (!target) return done(Outcome::failed(QStringLiteral("Bad address ") + peer.host));

    const std::string nonce = WindowsRelay::randomNonce(SecureRandom::bytes);
    HttpClient::Request request;
    request.url = *target;
    request.method = method;
    request.idleTimeout = m_options.idleTimeout;
    request.redirects = HttpClient::Redirects::none;
    for (const auto& [name, value] : WindowsRelay::headers(*key, macId.toStdString(), method.toStdString(),
                                                           path.toStdString(), view(body),
                                                           std::chrono::system_clock::now(), nonce))
        request.headers << HttpClient::Header{QByteArray::fromStdString(name), QByteArray::fromStdString(value)};
    if (!body.isEmpty()) {
        request.body = body;
        request.headers << HttpClient::Header{"Content-Type", "application/json"};
    }
    HttpClient::send(request, &m_context, [peer, key = *key, nonce, done = std::move(done)](const HttpClient::Result& result) {
        if (!result.arrived())
            return done(Outcome::failed(QStringLiteral("No answer from ") + peer.name + QStringLiteral(" at ") + peer.host +
                                        QStringLiteral(". Is Vantrel Relay running, and is this Mac on a network it can reach?")));
        const int status = *result.status;
        // Checked before, and without, the signature: a PC that no longer knows this Mac cannot sign.
        if (status == 401)
            return done(Outcome::failed(peer.name + QStringLiteral(" doesn't recognise this Mac any more \u2014 it was "
                                                                   "forgotten on the PC, or the relay was reinstalled. Pair again.")));
        const QByteArray signature = result.header(QByteArray(WindowsRelay::headerSignature.data())).value_or(QByteArray());
        if (!WindowsRelay::verify(key, WindowsRelay::responseCanonical(status, nonce, view(result.body)), view(signature)))
            return done(Outcome::failed(QStringLiteral("The reply from ") + peer.host + QStringLiteral(" wasn't signed by ") +
                                        peer.name + QStringLiteral(" \u2014 ignored.")));
        done(Outcome::answered(status, result.body));
    });
}

void NetworkRelayTransport::probe(const std::optional<QString>& extra, double waitSeconds, ProbeCompletion done) {
    std::optional<std::string> extraText;
    if (extra) extraText = extra->toStdString();
    const RelayDiscovery::Aim aim = m_options.aim(extraText);
    auto* watcher = new QFutureWatcher<std::vector<RelayDiscovery::Entry>>(&m_context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, &m_context, [watcher, done = std::move(done)] {
        watcher->deleteLater();
        done(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run([aim, waitSeconds] { return RelayDiscovery::probe(aim, waitSeconds); }));
}
