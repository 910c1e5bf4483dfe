#include "Updates/UpdateController.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QTimer>

#include "BuildSettings.h"
#include "Platform/Defaults.h"
#include "Net/HttpClient.h"
#include "Platform/AtomicFile.h"

namespace {

// A name in `folder` that no file has yet: "name.ext", then "name-1.ext", "name-2.ext", …
QString freePath(const QString& folder, const QString& fileName) {
    const QDir dir(folder);
    QString candidate = dir.filePath(fileName);
    const QFileInfo info(fileName);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (int n = 1; QFileInfo::exists(candidate); ++n)
        candidate = dir.filePath(info.completeBaseName() + QLatin1Char('-') + QString::number(n) + suffix);
    return candidate;
}

}  // namespace

UpdateController::UpdateController(UpdateConfig config, std::unique_ptr<UpdatePresenter> presenter, QObject* parent)
    : QObject(parent), m_config(std::move(config)), m_presenter(std::move(presenter)) {
    m_network = m_config.network ? m_config.network : new QNetworkAccessManager(this);
}

UpdateController::~UpdateController() = default;

QUrl UpdateController::configuredFeedURL() {
    if (const auto stored = Defaults::stringValue(feedKey); stored && !stored->trimmed().isEmpty())
        return QUrl(stored->trimmed());
    return QUrl(QString::fromUtf8(BuildSettings::updateFeedURL));
}

void UpdateController::start() {
    if (m_started) return;
    m_started = true;
    setCanCheck(true);
    // Looks once an hour whether a daily automatic check is due.
    auto* schedule = new QTimer(this);
    schedule->setInterval(std::chrono::hours(1));
    connect(schedule, &QTimer::timeout, this, [this] { checkIfDue(QDateTime::currentDateTimeUtc()); });
    schedule->start();
}

bool UpdateController::automaticallyChecks() const { return Defaults::boolValue(automaticKey).value_or(false); }

void UpdateController::setAutomaticallyChecks(bool on) { Defaults::set(automaticKey, on); }

void UpdateController::checkForUpdates() { check(true); }

void UpdateController::checkInBackground() { check(false); }

void UpdateController::checkIfDue(const QDateTime& now) {
    if (!m_canCheck || !automaticallyChecks()) return;
    const QDateTime last = QDateTime::fromString(Defaults::stringValue(lastCheckKey).value_or(QString()), Qt::ISODate);
    if (last.isValid() && last <= now && last.secsTo(now) < std::chrono::seconds(automaticInterval).count()) return;
    checkInBackground();
}

void UpdateController::setCanCheck(bool value) {
    if (m_canCheck == value) return;
    m_canCheck = value;
    emit canCheckChanged(value);
}

void UpdateController::end(bool userInitiated, const std::optional<QString>& error) {
    setCanCheck(true);
    if (error && userInitiated) m_presenter->failed(*error);
}

void UpdateController::check(bool userInitiated) {
    if (!m_started || !m_canCheck) return;
    const QUrl feed = m_config.feedURL;
    if (feed.isEmpty() || !HttpClient::isAllowed(feed, HttpClient::Schemes::httpsOrLoopback)) {
        if (userInitiated) m_presenter->failed(noFeedMessage);
        return;
    }
    setCanCheck(false);
    get(feed, static_cast<qint64>(UpdateFeed::maxFeedBytes), badFeedMessage,
        [this, userInitiated](const QByteArray& body, std::optional<QString> error) {
            if (error) return end(userInitiated, error);
            Defaults::set(lastCheckKey, QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
            const auto item = UpdateFeed::parse(std::string_view(body.constData(), static_cast<size_t>(body.size())));
            if (!item) return end(userInitiated, badFeedMessage);
            if (!UpdateFeed::isNewer(*item, m_config.currentVersion.toStdString())) {
                end(false, std::nullopt);
                if (userInitiated) m_presenter->upToDate(m_config.currentVersion);
                return;
            }
            QPointer<UpdateController> self(this);
            m_presenter->offer(*item, m_config.currentVersion, [self, item = *item](bool accepted) {
                if (!self) return;
                if (accepted)
                    self->download(item);
                else
                    self->end(false, std::nullopt);
            });
        });
}

void UpdateController::download(const UpdateItem& item) {
    const QUrl url(QString::fromStdString(item.url));
    if (!HttpClient::isAllowed(url, HttpClient::Schemes::httpsOrLoopback)) return end(true, badFeedMessage);
    get(url, static_cast<qint64>(item.length), rejectedMessage, [this, item, url](const QByteArray& body, std::optional<QString> error) {
        if (error) return end(true, error);
        const std::string_view data(body.constData(), static_cast<size_t>(body.size()));
        if (UpdateFeed::checkDownload(item, m_config.publicKey.toStdString(), data) != UpdateFeed::DownloadCheck::ok)
            return end(true, rejectedMessage);
        // Only a checked file reaches the folder: it is written whole, then renamed into place.
        QDir().mkpath(m_config.downloadFolder);
        const QString name = QString::fromStdString(UpdateFeed::safeFileName(url.path().toStdString()));
        const QString path = freePath(m_config.downloadFolder, name);
        if (const auto error = AtomicFile::write(path, data)) return end(true, *error);
        end(true, std::nullopt);
        m_presenter->downloaded(item, path);
    });
}

void UpdateController::get(const QUrl& url, qint64 maxBytes, const QString& tooLargeMessage,
                           std::function<void(const QByteArray&, std::optional<QString>)> done) {
    HttpClient::Request request;
    request.url = url;
    request.idleTimeout = m_config.timeout;
    request.maxBodyBytes = maxBytes;
    // Nothing secret goes with these requests, so a mirror on another host may answer them.
    request.redirects = HttpClient::Redirects::anyHost;
    request.schemes = HttpClient::Schemes::httpsOrLoopback;
    request.ssl = m_config.ssl;
    HttpClient::send(
        std::move(request), this,
        [tooLargeMessage, done = std::move(done)](const HttpClient::Result& result) {
            switch (result.failure) {
                case HttpClient::Failure::none: break;
                case HttpClient::Failure::timedOut: return done({}, timedOutMessage);
                case HttpClient::Failure::tooLarge: return done({}, tooLargeMessage);
                default: return done({}, result.errorText);
            }
            if (result.succeeded()) return done(result.body, std::nullopt);
            if (*result.status >= 300 && *result.status <= 399 && result.header("location"))
                return done({}, QStringLiteral("The update server redirected to an address that is not allowed."));
            done({}, QStringLiteral("The update server answered with status %1.").arg(*result.status));
        },
        m_network);
}
