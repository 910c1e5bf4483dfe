#pragma once
// Sends one feedback form to the maker's feedback service: an HTTP POST of the form as JSON, 12 seconds
// without progress at most, no retry. The outcome is success or a sentence to show to the user.
#include <QObject>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

#include "Feedback/Feedback.h"

class QNetworkAccessManager;

namespace FeedbackClient {

struct SubmitError {
    QString message;
    bool operator==(const SubmitError&) const = default;
};
using Outcome = std::optional<SubmitError>;  // none: the service accepted the form

inline const QString endpointKey = QStringLiteral("vantrel.feedback.endpoint");
inline const QString timedOutMessage = QStringLiteral("The request timed out.");
inline const QString noEndpointMessage = QStringLiteral("No feedback address is set up in this build of Vantrel.");

struct Options {
    std::optional<QUrl> endpoint;                // none: the setting, else the build's address
    std::chrono::milliseconds timeout{12'000};   // without any progress; the reply's body gets as long once begun
    QNetworkAccessManager* network = nullptr;    // none: the application's shared one
    std::optional<QSslConfiguration> ssl;        // tests trust their own certificate authority
};

// The address the form goes to: the user default "vantrel.feedback.endpoint" when set, else the build's.
QUrl configuredEndpoint();

// "<version> (<build>)" of this application, and the system's name and version.
QString appVersion();
QString osVersion();

// Sends `submission` as it is (the caller has trimmed what needs trimming). `done` runs once, on the
// main thread, unless `context` is gone by then; a request under way is never cancelled by that.
void submit(const Feedback::Submission& submission, QObject* context, std::function<void(Outcome)> done,
            const Options& options = {});

}  // namespace FeedbackClient
