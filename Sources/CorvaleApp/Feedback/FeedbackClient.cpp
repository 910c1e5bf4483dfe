#include "Feedback/FeedbackClient.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSysInfo>
#include <QTimer>

#include "BuildSettings.h"
#include "Platform/Defaults.h"
#include "Net/HttpReply.h"
#include "Net/UrlPolicy.h"

namespace FeedbackClient {
namespace {

// Enough for any error reply; a longer body is not read further.
constexpr qint64 maxReplyBytes = 64 * 1024;

QNetworkAccessManager& sharedNetwork() {
    static QNetworkAccessManager* network = new QNetworkAccessManager(QCoreApplication::instance());
    return *network;
}

std::optional<std::string> nonEmpty(const QString& s) {
    if (s.isEmpty()) return std::nullopt;
    return s.toStdString();
}

}  // namespace

QUrl configuredEndpoint() {
    if (const auto stored = Defaults::stringValue(endpointKey); stored && !stored->trimmed().isEmpty())
        return QUrl(stored->trimmed());
    return QUrl(QString::fromUtf8(BuildSettings::feedbackEndpoint));
}

QString appVersion() {
    return QString::fromStdString(Feedback::appVersion(nonEmpty(QCoreApplication::applicationVersion()),
                                                       nonEmpty(QString::fromUtf8(BuildSettings::buildNumber))));
}

QString osVersion() { return QSysInfo::prettyProductName(); }

void submit(const Feedback::Submission& submission, QObject* context, std::function<void(Outcome)> done,
            const Options& options) {
    QPointer<QObject> receiver(context);
    auto deliver = [receiver, hasContext = context != nullptr, done = std::move(done)](Outcome outcome) {
        if (hasContext && !receiver) return;  // the form is gone; nothing to show
        if (done) done(std::move(outcome));
    };

    const QUrl endpoint = options.endpoint.value_or(configuredEndpoint());
    if (endpoint.isEmpty() || !UrlPolicy::isAllowed(endpoint)) {
        // Reported on the next turn, like any other outcome.
        QTimer::singleShot(0, QCoreApplication::instance(),
                           [deliver] { deliver(SubmitError{noEndpointMessage}); });
        return;
    }

    QNetworkRequest request(endpoint);
    request.setRawHeader("content-type", "application/json");
    // The form carries the sender's address: it goes to the configured host only.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (options.ssl) request.setSslConfiguration(*options.ssl);

    const std::string body = Feedback::requestBody(submission, appVersion().toStdString(), osVersion().toStdString());
    QNetworkAccessManager& network = options.network ? *options.network : sharedNetwork();
    QNetworkReply* reply = network.post(request, QByteArray::fromStdString(body));

    struct State {
        QByteArray body;
        bool timedOut = false;
    };
    auto state = std::make_shared<State>();

    // Like the platform's request time-out: the limit counts from the last sign of progress.
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    timer->setInterval(options.timeout);
    QObject::connect(timer, &QTimer::timeout, reply, [reply, state] {
        state->timedOut = true;
        reply->abort();
    });
    auto progress = [timer] { timer->start(); };
    QObject::connect(reply, &QNetworkReply::uploadProgress, timer, progress);
    QObject::connect(reply, &QNetworkReply::downloadProgress, timer, progress);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, state] {
        const QByteArray chunk = reply->readAll();
        if (state->body.size() < maxReplyBytes) state->body += chunk.left(maxReplyBytes - state->body.size());
    });
    timer->start();

    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, state, deliver] {
        reply->deleteLater();
        if (state->timedOut) return deliver(SubmitError{timedOutMessage});
        state->body += reply->readAll().left(std::max<qint64>(0, maxReplyBytes - state->body.size()));
        // An HTTP error status is a reply, not a transport failure.
        if (const auto status = HttpReply::status(*reply)) {
            const auto error = Feedback::replyError(*status, state->body.toStdString());
            return deliver(error ? Outcome(SubmitError{QString::fromStdString(*error)}) : Outcome());
        }
        deliver(SubmitError{reply->errorString()});
    });
}

}  // namespace FeedbackClient
