#pragma once
// What the relay service needs of the network: unsigned requests to an address (pairing), signed
// requests to a paired PC, and one discovery probe. The network one is NetworkRelayTransport; tests
// script replies instead.
#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "Relay/RelayDiscovery.h"
#include "Relay/WindowsRelayKeys.h"

class RelayTransport {
public:
    // A paired PC as a request needs it.
    struct Peer {
        QString id;
        QString name;
        QString host;
        qint64 port = 0;
    };

    struct Outcome {
        std::optional<QString> failure;  // the request was refused or its reply rejected: the sentence to show
        int status = 0;
        QByteArray body;
        bool unanswered = false;         // an unsigned request got no reply at all; the caller words it
        static Outcome failed(const QString& message) { return {message, 0, {}, false}; }
        static Outcome answered(int status, const QByteArray& body) { return {std::nullopt, status, body, false}; }
        static Outcome noAnswer() { return {std::nullopt, 0, {}, true}; }
    };
    using Completion = std::function<void(const Outcome&)>;
    using ProbeCompletion = std::function<void(std::vector<RelayDiscovery::Entry>)>;

    virtual ~RelayTransport() = default;

    // An unsigned request to host:port. Fails with "Bad address <host>" when no address can be made of it,
    // and is unanswered when no reply arrived.
    virtual void plain(const QString& host, qint64 port, const QString& path, const QByteArray& method,
                       const std::optional<QByteArray>& body, Completion done) = 0;
    // A request signed with the PC's key, whose reply must carry the PC's signature over it. Fails with
    // the sentences for a missing key, no answer, a 401 and a bad reply signature.
    virtual void signedRequest(const Peer& peer, const QString& macId, const QString& path, const QByteArray& method,
                               const QByteArray& body, Completion done) = 0;
    // One discovery run: probe, collect replies for `waitSeconds`, then hand them over on the main thread.
    virtual void probe(const std::optional<QString>& extra, double waitSeconds, ProbeCompletion done) = 0;

    // The PC's key for the signed requests of this run, whatever the keychain kept of it: pairing hands
    // over the new key, forgetting none. A transport that signs nothing has no use for it.
    virtual void useKey(const QString& /*relayId*/, const std::optional<WindowsRelay::Key>& /*key*/) {}
    // The user asked something of the PC: a key the keychain did not give before is asked for again. Until
    // then requests, the refresh loop's among them, do not go back to the keychain for it.
    virtual void askForKeyAgain(const QString& /*relayId*/) {}
};

// A transport without a network: every request fails with "The PC isn't answering." and every probe
// hears nothing, on the next turn of the event loop.
class UnconnectedRelayTransport : public RelayTransport {
public:
    static constexpr const char* message = "The PC isn't answering.";
    void plain(const QString& host, qint64 port, const QString& path, const QByteArray& method,
               const std::optional<QByteArray>& body, Completion done) override;
    void signedRequest(const Peer& peer, const QString& macId, const QString& path, const QByteArray& method,
                       const QByteArray& body, Completion done) override;
    void probe(const std::optional<QString>& extra, double waitSeconds, ProbeCompletion done) override;
};
