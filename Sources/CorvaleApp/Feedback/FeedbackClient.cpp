#include "Feedback/FeedbackClient.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSysInfo>
#include <QTimer>

#include "BuildSettings.h"
#include "Platform/Defaults.h"
#include "Net/HttpClient.h"

namespace FeedbackClient {
namespace {

// Enough for any error reply; a longer body is not read further.
constexpr qint64 maxReplyBytes = 64 * 1024;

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
    HttpClient::Request request;
    request.url = options.endpoint.value_or(configuredEndpoint());
    request.method = "POST";
    request.headers = {{"content-type", "application/json"}};
    request.body = QByteArray::fromStdString(
        Feedback::requestBody(submission, appVersion().toStdString(), osVersion().toStdString()));
    request.idleTimeout = options.timeout;
    request.maxBodyBytes = maxReplyBytes;
    request.truncateBody = true;
    // The form carries the sender's address: it goes to the configured host only.
    request.redirects = HttpClient::Redirects::none;
    request.schemes = HttpClient::Schemes::httpsOrLoopback;
    request.ssl = options.ssl;

    if (request.url.isEmpty() || !HttpClient::isAllowed(request.url, request.schemes)) {
        // Reported on the next turn, like any other outcome.
        QPointer<QObject> receiver(context);
        QTimer::singleShot(0, QCoreApplication::instance(), [receiver, hasContext = context != nullptr, done] {
            if (hasContext && !receiver) return;
            if (done) done(SubmitError{noEndpointMessage});
        });
        return;
    }

    HttpClient::send(
        std::move(request), context,
        [done = std::move(done)](const HttpClient::Result& result) {
            if (!done) return;
            if (result.failure == HttpClient::Failure::timedOut) return done(SubmitError{timedOutMessage});
            // An HTTP error status is a reply, not a transport failure.
            if (result.arrived()) {
                const auto error = Feedback::replyError(*result.status, result.body.toStdString());
                return done(error ? Outcome(SubmitError{QString::fromStdString(*error)}) : Outcome());
            }
            done(SubmitError{result.errorText});
        },
        options.network);
}

}  // namespace FeedbackClient
