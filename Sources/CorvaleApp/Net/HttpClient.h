#pragma once
// The one way the application makes HTTP requests. Every request has a time limit that counts from the
// last sign of progress, a cap on the reply body and a redirect policy; credentials and request bodies
// never follow a redirect to another host. The outcome tells a transfer that failed on the way
// (connection, TLS, time-out, policy) from a reply that arrived with any HTTP status, 4xx and 5xx included.
// A body counts against its cap as it is decoded, however it is compressed, and the network's thread reads
// no more than a small buffer ahead of what was taken; a reply whose body could not be read is a failure.
#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QNetworkAccessManager;

namespace HttpClient {

enum class Redirects {
    none,          // a 3xx reply reaches the caller as its status
    sameOrigin,    // followed to the same scheme, host and port only; others reach the caller as the 3xx
    anyHost,       // followed anywhere the scheme policy allows, but never with credentials or a body
};

enum class Schemes {
    any,                // HTTP or HTTPS to any host (devices on the show network)
    httpsOrLoopback,    // HTTPS anywhere, plain HTTP only to this machine (the application's own services)
};

using Header = std::pair<QByteArray, QByteArray>;

struct Request {
    QUrl url;
    QByteArray method = "GET";
    QList<Header> headers;
    QByteArray body;
    std::chrono::milliseconds idleTimeout{30'000};
    qint64 maxBodyBytes = 4 * 1024 * 1024;
    // Keep the first maxBodyBytes and finish normally instead of failing: the transfer ends once they are
    // in, or one idle time-out after the reply's head when the body is slower; either way the caller gets
    // the reply with what was kept.
    bool truncateBody = false;
    Redirects redirects = Redirects::none;
    Schemes schemes = Schemes::any;
    std::optional<QSslConfiguration> ssl;
    // Decides about TLS errors (for example a device's self-signed certificate checked against a pin);
    // none: every TLS error fails the request.
    std::function<bool(const QList<QSslError>& errors, const QSslCertificate& peer)> acceptTLSErrors;
    // Trust on first use instead of the system's check: the peer's certificate must match the pin kept
    // under `key` in the store (CertificatePins); the first one seen is pinned. Decided on the TLS errors
    // and again once the session is encrypted, so a certificate the system trusts is pinned too; a refusal
    // ends the transfer before any byte of the request is sent. An empty key refuses every certificate.
    struct Pin {
        QString store;
        QString key;
    };
    std::optional<Pin> pin;
};

enum class Failure {
    none,
    timedOut,      // no progress within the idle time-out
    notAllowed,    // the address (or a redirect's) is refused by the scheme policy
    tooLarge,      // the body went past maxBodyBytes
    transport,     // connection, TLS, proxy, a broken reply, or a body that could not be read (unreadableText)
    refusedByPin,  // the certificate did not match the request's pin (or it had no key)
};

struct Result {
    Failure failure = Failure::none;
    QString errorText;                    // for a failure: Qt's description, or the time-out sentence
    QNetworkReply::NetworkError networkError = QNetworkReply::NoError;
    std::optional<int> status;            // set whenever a reply arrived
    QByteArray body;
    QList<Header> headers;
    QUrl url;                             // after followed redirects
    QSslCertificate peerCertificate;      // HTTPS only

    bool arrived() const { return failure == Failure::none && status.has_value(); }
    bool succeeded() const { return arrived() && *status >= 200 && *status <= 299; }
    std::optional<QByteArray> header(const QByteArray& name) const;
};

inline const QString timedOutText = QStringLiteral("The request timed out.");
inline const QString notAllowedText = QStringLiteral("The address is not allowed.");
inline const QString tooLargeText = QStringLiteral("The reply was too large.");
inline const QString unreadableText = QStringLiteral("The reply could not be read.");
inline const QString refusedByPinText = QStringLiteral("The server's certificate is not the one trusted for it.");

// A request under way. Cancelling it ends the transfer; its callback is then never called.
class Call {
public:
    struct State;

    Call() = default;
    explicit Call(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    void cancel();
    bool active() const;

private:
    std::shared_ptr<State> m_state;
};

// Starts `request`. `done` runs once on the main thread (a refusal on the next event-loop turn), unless
// `context` is gone by then or the call was cancelled. `network`: none uses the application's shared one.
Call send(Request request, QObject* context, std::function<void(const Result&)> done,
          QNetworkAccessManager* network = nullptr);

// Calls started in this process and neither answered nor cancelled yet: tests wait for none before they move
// a fake clock on, so that an answer's place in their time does not depend on the network thread's pace.
int callsUnderWay();

// Drops a pin (the next certificate is pinned then) and the network's open connections, so that the
// next request meets the server's certificate afresh. `network`: none is the shared one.
void forgetPin(const Request::Pin& pin, QNetworkAccessManager* network = nullptr);

// Whether `url` may be requested under `schemes`.
bool isAllowed(const QUrl& url, Schemes schemes);
// Same scheme, host and port (default ports filled in).
bool sameOrigin(const QUrl& a, const QUrl& b);

}  // namespace HttpClient
