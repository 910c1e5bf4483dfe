#pragma once
// The application's small self-update framework: it reads the update feed, offers a newer version,
// downloads it, and hands the file to the user only when its length and its Ed25519 signature by the
// built-in key check out. It installs nothing itself and never offers an older or the same version.
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "Updates/UpdateFeed.h"

class QNetworkAccessManager;
class QNetworkReply;

// How the framework talks to the user; the dialogs in the application, a recorder in tests.
class UpdatePresenter {
public:
    virtual ~UpdatePresenter() = default;
    virtual void upToDate(const QString& currentVersion) = 0;
    // `answer(true)` downloads the item; `answer(false)` ends the check.
    virtual void offer(const UpdateItem& item, const QString& currentVersion, std::function<void(bool)> answer) = 0;
    virtual void failed(const QString& message) = 0;
    // The checked file is saved at `filePath`.
    virtual void downloaded(const UpdateItem& item, const QString& filePath) = 0;
};

struct UpdateConfig {
    QString publicKey;        // base64 Ed25519 public key
    QUrl feedURL;
    QString currentVersion;
    QString downloadFolder;   // where checked downloads are saved
    QNetworkAccessManager* network = nullptr;  // none: a manager of the controller's own
    std::optional<QSslConfiguration> ssl;      // tests trust their own certificate authority
    std::chrono::milliseconds timeout{30'000}; // without progress
};

class UpdateController : public QObject {
    Q_OBJECT
public:
    static inline const QString automaticKey = QStringLiteral("vantrel.update.automaticallyChecks");
    static inline const QString lastCheckKey = QStringLiteral("vantrel.update.lastCheck");
    static inline const QString feedKey = QStringLiteral("vantrel.update.feedURL");
    static constexpr std::chrono::hours automaticInterval{24};

    static inline const QString noFeedMessage = QStringLiteral("No update feed is set up in this build of Vantrel.");
    static inline const QString badFeedMessage = QStringLiteral("The update information could not be read.");
    static inline const QString rejectedMessage =
        QStringLiteral("The downloaded update did not pass its signature check and was discarded.");
    static inline const QString timedOutMessage = QStringLiteral("The request timed out.");

    UpdateController(UpdateConfig config, std::unique_ptr<UpdatePresenter> presenter, QObject* parent = nullptr);
    ~UpdateController() override;

    // The feed address: the user default "vantrel.update.feedURL" when set, else the build's.
    static QUrl configuredFeedURL();

    // Starts the updater: checks become possible and the automatic schedule runs.
    void start();

    bool canCheck() const { return m_canCheck; }
    // Stored in the user defaults; off unless the user turns it on.
    bool automaticallyChecks() const;
    void setAutomaticallyChecks(bool on);

    // User-initiated: every outcome is told.
    void checkForUpdates();
    // Tells only a newer version (and what becomes of its download).
    void checkInBackground();
    // An automatic check when they are on and the last one is a day old or more.
    void checkIfDue(const QDateTime& now);

signals:
    void canCheckChanged(bool canCheck);

private:
    void check(bool userInitiated);
    void download(const UpdateItem& item);
    // A GET that keeps at most `maxBytes` of the body, follows only allowed redirects and gives up
    // after the time-out without progress; `done` gets the transfer and the failure text, if any.
    // `tooLargeMessage` is the failure when more than `maxBytes` arrive.
    void get(const QUrl& url, qint64 maxBytes, const QString& tooLargeMessage,
             std::function<void(const QByteArray& body, std::optional<QString> error)> done);
    void setCanCheck(bool value);
    void end(bool userInitiated, const std::optional<QString>& error);

    UpdateConfig m_config;
    std::unique_ptr<UpdatePresenter> m_presenter;
    QNetworkAccessManager* m_network = nullptr;
    bool m_started = false;
    bool m_canCheck = false;
};
