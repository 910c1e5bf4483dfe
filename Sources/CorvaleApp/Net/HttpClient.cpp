#include "Net/HttpClient.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSslSocket>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <utility>

#include "Net/CertificatePins.h"
#include "Net/HttpReply.h"

namespace HttpClient {
namespace {

constexpr int maxRedirects = 10;
// The most the network's thread holds of a body beyond what was taken, and the most of it inflated at once.
constexpr qint64 readAhead = 64 * 1024;

QNetworkAccessManager& sharedNetwork() {
    static QNetworkAccessManager* network = new QNetworkAccessManager(QCoreApplication::instance());
    return *network;
}

bool isLoopbackHost(const QString& host) {
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

int effectivePort(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.port(scheme == QLatin1String("https") ? 443 : 80);
}

bool isCredentialHeader(const QByteArray& name) {
    const QByteArray lower = name.toLower();
    return lower == "authorization" || lower == "cookie" || lower == "proxy-authorization";
}

bool isRedirectStatus(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

std::optional<QByteArray> Result::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return std::nullopt;
}

bool isAllowed(const QUrl& url, Schemes schemes) {
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https")) return true;
    if (scheme != QLatin1String("http")) return false;
    return schemes == Schemes::any || isLoopbackHost(url.host());
}

bool sameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && effectivePort(a) == effectivePort(b);
}

namespace {

std::atomic<int> callsLeft{0};

}  // namespace

int callsUnderWay() { return callsLeft; }

struct Call::State {
    State() { ++callsLeft; }
    ~State() { end(); }
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    Request request;
    QPointer<QObject> context;
    bool hasContext = false;
    std::function<void(const Result&)> done;
    QNetworkAccessManager* network = nullptr;
    QPointer<QNetworkReply> reply;
    QByteArray body;  // taken so far
    bool cancelled = false;
    bool finished = false;
    int hops = 0;
    Failure pending = Failure::none;  // set when this side ended the transfer
    std::optional<int> keptStatus;    // the status of a reply this side ended once its kept part was in
    bool ended = false;               // answered, cancelled or gone: no longer under way

    void end() {
        if (!std::exchange(ended, true)) --callsLeft;
    }

    void deliver(const Result& result) {
        if (finished || cancelled) return;
        finished = true;
        end();
        body.clear();
        // The callback goes once it has run: what it holds must not live on with a handle kept to the call
        // (a caller that keeps its calls' handles would otherwise keep itself alive through them).
        const auto callback = std::move(done);
        done = nullptr;
        if (hasContext && !context) return;
        if (callback) callback(result);
    }
};

void Call::cancel() {
    if (!m_state) return;
    m_state->cancelled = true;
    m_state->done = nullptr;
    m_state->end();
    // The reply is let go, which ends its transfer, rather than aborted: Qt takes an abort as an error of the
    // reply's own, and an answer already on its way back from the network's thread (one that crossed the
    // cancel, as when one refusal cancels the other calls of a poll) as a second error, which it complains of.
    if (m_state->reply) m_state->reply->deleteLater();
}

bool Call::active() const { return m_state && !m_state->finished && !m_state->cancelled; }

namespace {

void start(const std::shared_ptr<Call::State>& state);

void refuseLater(const std::shared_ptr<Call::State>& state) {
    QTimer::singleShot(0, QCoreApplication::instance(), [state] {
        Result result;
        result.failure = Failure::notAllowed;
        result.errorText = notAllowedText;
        result.url = state->request.url;
        state->deliver(result);
    });
}

// Whether a redirect is followed, and with which request; none hands the 3xx to the caller.
std::optional<Request> redirectedRequest(const Request& current, int status, const QUrl& target) {
    if (current.redirects == Redirects::none) return std::nullopt;
    if (!target.isValid() || !isAllowed(target, current.schemes)) return std::nullopt;
    // Never from HTTPS down to plain HTTP.
    if (current.url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
        target.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const bool crossOrigin = !sameOrigin(current.url, target);
    if (crossOrigin && current.redirects == Redirects::sameOrigin) return std::nullopt;

    Request next = current;
    next.url = target;
    // 301, 302 and 303 turn a request with a body into a GET, as browsers do; 307 and 308 keep both.
    const bool keepsMethod = status == 307 || status == 308;
    if (!keepsMethod && next.method != "GET" && next.method != "HEAD") {
        next.method = "GET";
        next.body.clear();
    }
    if (crossOrigin) {
        if (!next.body.isEmpty()) return std::nullopt;  // a body never goes to another host
        QList<Header> kept;
        for (const auto& header : next.headers)
            if (!isCredentialHeader(header.first)) kept << header;
        next.headers = kept;
        next.url.setUserInfo(QString());
    }
    return next;
}

// Takes what the reply holds, a piece at a time, so that a compressed body is inflated no further than the cap
// allows however much of it has come: a kept part up to the cap, any other body one byte past it at most.
// Whether the body is past its cap, and so too large (a kept part never is).
bool takeBody(Call::State& state, QNetworkReply& reply) {
    QByteArray& body = state.body;
    const qint64 cap = state.request.maxBodyBytes;
    const qint64 limit = state.request.truncateBody ? cap : cap + 1;
    QByteArray buffer(qsizetype(std::min(readAhead, limit - body.size())), Qt::Uninitialized);
    while (body.size() < limit) {
        const qint64 read = reply.read(buffer.data(), std::min<qint64>(buffer.size(), limit - body.size()));
        if (read <= 0) break;
        // The room doubles as the body grows, but never past the limit: a body that reaches it is not copied
        // into twice the room it needs.
        if (body.capacity() - body.size() < read)
            body.reserve(qsizetype(std::min(limit, std::max(2 * body.capacity(), body.size() + read))));
        body.append(buffer.constData(), qsizetype(read));
    }
    return body.size() > cap;
}

void finish(const std::shared_ptr<Call::State>& state, QNetworkReply* reply) {
    Result result;
    result.url = reply->url();
    result.networkError = reply->error();
    if (const auto certificate = reply->sslConfiguration().peerCertificate(); !certificate.isNull())
        result.peerCertificate = certificate;

    const auto fail = [&](Failure failure, const QString& text) {
        result.failure = failure;
        result.errorText = text;
        state->deliver(result);
    };
    if (state->pending != Failure::none) {
        return fail(state->pending, state->pending == Failure::timedOut       ? timedOutText
                                    : state->pending == Failure::refusedByPin ? refusedByPinText
                                                                              : tooLargeText);
    }
    // The rest of the body first: reading it may show that it cannot be read, or that it is too large.
    const bool tooLarge = !state->keptStatus && takeBody(*state, *reply);

    // A reply ended here once its kept part was in arrived as far as the caller is concerned.
    const std::optional<int> status = state->keptStatus ? state->keptStatus : HttpReply::status(*reply);
    if (!status) return fail(Failure::transport, HttpReply::unreadable(*reply) ? unreadableText : reply->errorString());
    if (tooLarge) return fail(Failure::tooLarge, tooLargeText);
    result.status = status;
    if (state->keptStatus) result.networkError = QNetworkReply::NoError;
    result.headers = reply->rawHeaderPairs();
    result.body = std::exchange(state->body, QByteArray());

    if (isRedirectStatus(*result.status) && state->hops < maxRedirects) {
        if (const auto location = result.header("location")) {
            const QUrl target = reply->url().resolved(QUrl::fromEncoded(location->trimmed()));
            if (auto next = redirectedRequest(state->request, *result.status, target)) {
                state->request = std::move(*next);
                state->keptStatus.reset();
                ++state->hops;
                start(state);
                return;
            }
        }
    }
    state->deliver(result);
}

bool pinAccepts(const Request::Pin& pin, const QNetworkReply& reply) {
    const QSslCertificate peer = reply.sslConfiguration().peerCertificate();
    if (pin.key.isEmpty() || peer.isNull()) return false;
    return CertificatePins(pin.store).check(pin.key, peer) != CertificatePins::Verdict::changed;
}

// Whether this side may still end the transfer: not once it has, nor once Qt has with an error, whose
// finish is then on its way.
bool underWay(const Call::State& state, const QNetworkReply& reply) {
    return state.pending == Failure::none && !state.keptStatus && reply.error() == QNetworkReply::NoError;
}

// Ends a reply whose kept part is complete, or whose time is up, with what was kept.
void endKept(const std::shared_ptr<Call::State>& state, QNetworkReply* reply) {
    if (!underWay(*state, *reply)) return;
    state->keptStatus = HttpReply::status(*reply);
    reply->abort();
}

// The abort finishes the reply at once, with the failure set here.
void endWith(const std::shared_ptr<Call::State>& state, QNetworkReply* reply, Failure failure) {
    if (!underWay(*state, *reply)) return;
    state->pending = failure;
    reply->abort();
}

void start(const std::shared_ptr<Call::State>& state) {
    const Request& request = state->request;
    QNetworkRequest qRequest(request.url);
    qRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    qRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    for (const auto& [name, value] : request.headers) qRequest.setRawHeader(name, value);
    if (request.ssl) qRequest.setSslConfiguration(*request.ssl);

    QNetworkReply* reply = state->network->sendCustomRequest(qRequest, request.method, request.body);
    state->reply = reply;
    // A reply that goes unfinished (its network went first) never calls back: what the callback holds is let
    // go with it. A redirect's earlier reply goes while the call continues, so only the current hop counts.
    QObject::connect(reply, &QObject::destroyed, [weak = std::weak_ptr<Call::State>(state), hop = state->hops] {
        if (const auto current = weak.lock(); current && current->hops == hop && !current->finished) {
            current->done = nullptr;
            current->end();
        }
    });

    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    timer->setInterval(request.idleTimeout);
    QObject::connect(timer, &QTimer::timeout, reply, [state, reply] {
        // A body kept in part has one time-out from the reply's head: a slow endless one ends too.
        if (state->request.truncateBody && HttpReply::status(*reply)) return endKept(state, reply);
        endWith(state, reply, Failure::timedOut);
    });
    auto progress = [timer] { timer->start(); };
    QObject::connect(reply, &QNetworkReply::uploadProgress, timer, progress);
    if (!request.truncateBody) QObject::connect(reply, &QNetworkReply::downloadProgress, timer, progress);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, timer, progress);
    // The network's thread reads no further ahead of what was taken than a small buffer (the cap, when that is
    // smaller): it would otherwise read, and inflate, a body as fast as it comes, whatever the cap. It hears of
    // the limit only once the request has started, which a request with a body does on the next turn: so the
    // limit is set now, and again right after that start.
    const qint64 buffer = std::clamp<qint64>(request.maxBodyBytes, 1, readAhead);
    reply->setReadBufferSize(buffer);
    QMetaObject::invokeMethod(reply, [reply, buffer] { reply->setReadBufferSize(buffer); }, Qt::QueuedConnection);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [state, reply] {
        if (state->pending != Failure::none || state->keptStatus) return;
        if (takeBody(*state, *reply)) return endWith(state, reply, Failure::tooLarge);
        if (state->request.truncateBody && state->body.size() >= state->request.maxBodyBytes) endKept(state, reply);
    });
    // Qt ends a body it cannot inflate with an error but may never finish the reply (its buffer stays full),
    // and raises the error while a read is under way: the call ends on the next turn, and the reply is let go
    // (an abort would be a second error).
    QObject::connect(reply, &QNetworkReply::errorOccurred, reply, [state, reply] {
        if (state->pending != Failure::none || state->keptStatus || !HttpReply::unreadable(*reply)) return;
        QMetaObject::invokeMethod(
            reply,
            [state, reply] {
                reply->deleteLater();
                if (!state->cancelled && !state->finished) finish(state, reply);
            },
            Qt::QueuedConnection);
    });
    QObject::connect(reply, &QNetworkReply::sslErrors, reply, [state, reply](const QList<QSslError>& errors) {
        if (state->request.pin) {
            if (pinAccepts(*state->request.pin, *reply))
                reply->ignoreSslErrors(errors);
            else
                endWith(state, reply, Failure::refusedByPin);
            return;
        }
        if (state->request.acceptTLSErrors &&
            state->request.acceptTLSErrors(errors, reply->sslConfiguration().peerCertificate()))
            reply->ignoreSslErrors(errors);
    });
    if (request.pin)
        QObject::connect(reply, &QNetworkReply::encrypted, reply, [state, reply] {
            if (!pinAccepts(*state->request.pin, *reply)) endWith(state, reply, Failure::refusedByPin);
        });
    QObject::connect(reply, &QNetworkReply::finished, reply, [state, reply] {
        reply->deleteLater();
        if (state->cancelled) return;
        finish(state, reply);
    });
    timer->start();
}

}  // namespace

void forgetPin(const Request::Pin& pin, QNetworkAccessManager* network) {
    CertificatePins(pin.store).forget(pin.key);
    (network ? network : &sharedNetwork())->clearConnectionCache();
}

Call send(Request request, QObject* context, std::function<void(const Result&)> done, QNetworkAccessManager* network) {
    auto state = std::make_shared<Call::State>();
    state->request = std::move(request);
    state->context = context;
    state->hasContext = context != nullptr;
    state->done = std::move(done);
    state->network = network ? network : &sharedNetwork();
    if (!isAllowed(state->request.url, state->request.schemes))
        refuseLater(state);
    else
        start(state);
    return Call(state);
}

}  // namespace HttpClient
