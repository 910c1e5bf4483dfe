#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "Updates/AppUpdater.h"
#include "Platform/Defaults.h"
#include "Support/TestHttpServer.h"
#include "Updates/UpdateDialogs.h"

namespace {

using Response = TestHttpServer::Response;

// An Ed25519 key pair made for the test; it signs the way a release would.
class SigningKey {
public:
    SigningKey() {
        EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
        EVP_PKEY_keygen_init(ctx);
        EVP_PKEY_keygen(ctx, &m_key);
        EVP_PKEY_CTX_free(ctx);
    }
    ~SigningKey() { EVP_PKEY_free(m_key); }
    QString publicKey() const {
        unsigned char raw[32];
        size_t length = sizeof raw;
        EVP_PKEY_get_raw_public_key(m_key, raw, &length);
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(raw), qsizetype(length)).toBase64());
    }
    QByteArray sign(const QByteArray& data) const {
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, m_key);
        unsigned char signature[64];
        size_t length = sizeof signature;
        EVP_DigestSign(ctx, signature, &length, reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size()));
        EVP_MD_CTX_free(ctx);
        return QByteArray(reinterpret_cast<const char*>(signature), qsizetype(length)).toBase64();
    }

private:
    EVP_PKEY* m_key = nullptr;
};

struct Recorder : UpdatePresenter {
    struct Log {
        QStringList events;
        bool accept = true;
        QString savedPath;
    };
    explicit Recorder(std::shared_ptr<Log> log) : log(std::move(log)) {}
    void upToDate(const QString& current) override { log->events << "upToDate " + current; }
    void offer(const UpdateItem& item, const QString& current, std::function<void(bool)> answer) override {
        log->events << "offer " + QString::fromStdString(item.version) + " over " + current;
        answer(log->accept);
    }
    void failed(const QString& message) override { log->events << "failed " + message; }
    void downloaded(const UpdateItem& item, const QString& path) override {
        log->events << "downloaded " + QString::fromStdString(item.version);
        log->savedPath = path;
    }
    std::shared_ptr<Log> log;
};

class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

class Updates : public ::testing::Test {
protected:
    void SetUp() override {
        Defaults::setFolder(settings.path());
        file = QByteArray("release bytes ") + QByteArray(4000, 'x');
        server = std::make_unique<TestHttpServer>([this](const TestHttpServer::Request& r) -> std::optional<Response> {
            if (r.path == "/feed.json") return feedReply;
            if (r.path == "/Vantrel-1.2.0.deb") return fileReply;
            return Response{404, "not here"};
        });
        setFeed("1.2.0", file, key.sign(file));
        fileReply = Response{200, file};
    }
    void setFeed(const QString& version, const QByteArray& announced, const QByteArray& signature) {
        QJsonObject feed{{"version", version},
                         {"build", "120"},
                         {"url", server->url("/Vantrel-1.2.0.deb").toString()},
                         {"length", announced.size()},
                         {"signature", QString::fromLatin1(signature)},
                         {"notes", "Fixes."}};
        feedReply = Response{200, QJsonDocument(feed).toJson()};
    }
    std::unique_ptr<UpdateController> controller(std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
        UpdateConfig config;
        config.publicKey = key.publicKey();
        config.feedURL = server->url("/feed.json");
        config.currentVersion = "1.1.0";
        config.downloadFolder = downloads.path();
        config.timeout = timeout;
        auto c = std::make_unique<UpdateController>(config, std::make_unique<Recorder>(log));
        c->start();
        return c;
    }
    bool finish(UpdateController& c) { return QTest::qWaitFor([&] { return c.canCheck(); }, 10000); }
    QStringList savedFiles() const { return QDir(downloads.path()).entryList(QDir::Files); }

    QTemporaryDir settings, downloads;
    SigningKey key;
    QByteArray file;
    std::unique_ptr<TestHttpServer> server;
    std::optional<Response> feedReply, fileReply;
    std::shared_ptr<Recorder::Log> log = std::make_shared<Recorder::Log>();
};

TEST_F(Updates, ANewerSignedReleaseIsDownloadedCheckedAndHandedOver) {
    auto c = controller();
    QSignalSpy canCheck(c.get(), &UpdateController::canCheckChanged);
    c->checkForUpdates();
    EXPECT_FALSE(c->canCheck());  // during the check
    ASSERT_TRUE(finish(*c));
    EXPECT_EQ(log->events, (QStringList{"offer 1.2.0 over 1.1.0", "downloaded 1.2.0"}));
    EXPECT_EQ(savedFiles(), QStringList{"Vantrel-1.2.0.deb"});
    QFile saved(log->savedPath);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), file);
    EXPECT_EQ(canCheck.count(), 2);  // false, then true

    // A second download of the same release never overwrites the first.
    c->checkForUpdates();
    ASSERT_TRUE(finish(*c));
    EXPECT_EQ(savedFiles(), (QStringList{"Vantrel-1.2.0-1.deb", "Vantrel-1.2.0.deb"}));
}

TEST_F(Updates, NothingFailingTheCheckIsKept) {
    struct Case {
        const char* what;
        QByteArray served;
        QByteArray signature;
        QByteArray announced;
    };
    SigningKey stranger;
    const QByteArray tampered = QByteArray(file).replace("release", "Release");
    const QList<Case> cases = {
        {"another key", file, stranger.sign(file), file},
        {"changed bytes", tampered, key.sign(file), file},
        {"longer than announced", file + "tail", key.sign(file), file},
        {"shorter than announced", file.left(100), key.sign(file), file},
        {"garbage signature", file, "bm90IGEgc2lnbmF0dXJl", file},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        log->events.clear();
        setFeed("1.2.0", k.announced, k.signature);
        fileReply = Response{200, k.served};
        auto c = controller();
        c->checkForUpdates();
        ASSERT_TRUE(finish(*c));
        EXPECT_EQ(log->events, (QStringList{"offer 1.2.0 over 1.1.0", "failed " + UpdateController::rejectedMessage}));
        EXPECT_TRUE(savedFiles().isEmpty());
    }
}

TEST_F(Updates, SameOrOlderVersionsAreNeverOffered) {
    for (const char* version : {"1.1.0", "1.1", "1.0.9"}) {
        log->events.clear();
        setFeed(version, file, key.sign(file));
        auto c = controller();
        c->checkForUpdates();
        ASSERT_TRUE(finish(*c));
        EXPECT_EQ(log->events, QStringList{"upToDate 1.1.0"}) << version;
        c->checkInBackground();  // tells nothing
        ASSERT_TRUE(finish(*c));
        EXPECT_EQ(log->events.size(), 1);
    }
    EXPECT_EQ(server->requests().size(), 6);
}

TEST_F(Updates, FeedProblemsAreToldOnlyToTheUser) {
    struct Case {
        std::optional<Response> reply;
        QString message;
    };
    const QList<Case> cases = {
        {Response{404, "gone"}, QStringLiteral("The update server answered with status 404.")},
        {Response{200, "<html>not a feed</html>"}, UpdateController::badFeedMessage},
        {Response{200, R"({"version":"1.2.0"})"}, UpdateController::badFeedMessage},
    };
    for (const Case& k : cases) {
        log->events.clear();
        feedReply = k.reply;
        auto c = controller();
        c->checkInBackground();
        ASSERT_TRUE(finish(*c));
        EXPECT_TRUE(log->events.isEmpty());
        c->checkForUpdates();
        ASSERT_TRUE(finish(*c));
        EXPECT_EQ(log->events, QStringList{"failed " + k.message});
    }
}

TEST_F(Updates, ASilentServerTimesOutAndChecksBecomePossibleAgain) {
    feedReply = std::nullopt;
    auto c = controller(std::chrono::milliseconds(150));
    c->checkForUpdates();
    EXPECT_FALSE(c->canCheck());
    c->checkForUpdates();  // ignored while one runs
    ASSERT_TRUE(finish(*c));
    EXPECT_EQ(log->events, QStringList{"failed " + UpdateController::timedOutMessage});
    EXPECT_EQ(server->requests().size(), 1);
}

TEST_F(Updates, DecliningDownloadsNothing) {
    log->accept = false;
    auto c = controller();
    c->checkInBackground();  // a newer version is worth telling
    ASSERT_TRUE(finish(*c));
    EXPECT_EQ(log->events, QStringList{"offer 1.2.0 over 1.1.0"});
    EXPECT_EQ(server->requests().size(), 1);
    EXPECT_TRUE(savedFiles().isEmpty());
}

TEST_F(Updates, RedirectsOnlyToAllowedAddresses) {
    auto redirect = [](const QUrl& to) { return Response{302, {}, {{"Location", to.toEncoded()}}}; };
    const std::optional<Response> realFeed = feedReply;
    TestHttpServer mirror([&](const auto&) { return realFeed; });
    log->accept = false;

    feedReply = redirect(mirror.url("/feed.json"));
    auto c = controller();
    c->checkForUpdates();
    ASSERT_TRUE(finish(*c));
    EXPECT_EQ(log->events, QStringList{"offer 1.2.0 over 1.1.0"});
    EXPECT_EQ(mirror.requests().size(), 1);


    // Plain HTTP off this machine is refused before any connection. The requests go through a proxy on
    // this machine, so that even a wrongly followed redirect would stay here.
    TestHttpServer proxy([&](const TestHttpServer::Request& r) -> std::optional<Response> {
        if (r.path.contains("192.0.2.1")) return Response{200, "followed"};
        return redirect(QUrl("http://192.0.2.1/feed.json"));
    });
    QNetworkAccessManager network;
    network.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", proxy.url("/").port()));
    UpdateConfig config;
    config.publicKey = key.publicKey();
    config.feedURL = QUrl("http://127.0.0.1:9/feed.json");
    config.currentVersion = "1.1.0";
    config.network = &network;
    UpdateController proxied(config, std::make_unique<Recorder>(log));
    proxied.start();
    log->events.clear();
    proxied.checkForUpdates();
    ASSERT_TRUE(finish(proxied));
    ASSERT_EQ(proxy.requests().size(), 1);
    ASSERT_EQ(log->events.size(), 1);
    EXPECT_TRUE(log->events[0].startsWith("failed The update server redirected")) << log->events[0].toStdString();
}

TEST_F(Updates, NoFeedAddressIsAnErrorForTheUser) {
    UpdateConfig config;
    config.publicKey = key.publicKey();
    config.currentVersion = "1.1.0";
    UpdateController c(config, std::make_unique<Recorder>(log));
    c.start();
    c.checkForUpdates();
    EXPECT_EQ(log->events, QStringList{"failed " + UpdateController::noFeedMessage});
    EXPECT_TRUE(c.canCheck());
    config.feedURL = QUrl("http://updates.example/feed.json");  // plain HTTP off this machine
    UpdateController insecure(config, std::make_unique<Recorder>(log));
    insecure.start();
    insecure.checkForUpdates();
    EXPECT_EQ(log->events.size(), 2);
    EXPECT_TRUE(server->requests().isEmpty());
}

TEST_F(Updates, AutomaticChecksAreDailyAndStoredAcrossRuns) {
    auto c = controller();
    EXPECT_FALSE(c->automaticallyChecks());
    const QDateTime now = QDateTime::currentDateTimeUtc();
    c->checkIfDue(now);  // off: nothing
    EXPECT_TRUE(server->requests().isEmpty());

    log->accept = false;
    c->setAutomaticallyChecks(true);
    c->checkIfDue(now);  // never checked before
    ASSERT_TRUE(finish(*c));
    EXPECT_EQ(server->requests().size(), 1);
    c->checkIfDue(QDateTime::currentDateTimeUtc().addSecs(3600));  // an hour later: not due
    EXPECT_EQ(server->requests().size(), 1);
    c->checkIfDue(QDateTime::currentDateTimeUtc().addSecs(25 * 3600));
    ASSERT_TRUE(finish(*c));
    EXPECT_EQ(server->requests().size(), 2);

    auto next = controller();
    EXPECT_TRUE(next->automaticallyChecks());
}

// The wrapper.
class Wrapper : public ::testing::Test {
protected:
    void SetUp() override {
        Defaults::setFolder(settings.path());
        QDesktopServices::setUrlHandler("https", &catcher, "open");
    }
    void TearDown() override { QDesktopServices::unsetUrlHandler("https"); }

    AppUpdater::Environment environment(const QString& publicKey, std::optional<QString> quitAfter = std::nullopt) {
        AppUpdater::Environment env;
        env.publicKey = publicKey;
        env.quitAfter = std::move(quitAfter);
        env.makeController = [this](const QString& k) {
            ++controllersMade;
            UpdateConfig config;
            config.publicKey = k;
            config.feedURL = feedURL;
            config.currentVersion = "1.1.0";
            config.downloadFolder = settings.path();
            return std::make_unique<UpdateController>(config, std::make_unique<Recorder>(log));
        };
        env.schedule = [this](std::chrono::milliseconds delay, std::function<void()> action) {
            scheduled.emplace_back(delay, std::move(action));
        };
        env.quit = [this] { ++quits; };
        return env;
    }

    QTemporaryDir settings;
    UrlCatcher catcher;
    QUrl feedURL;
    int controllersMade = 0;
    int quits = 0;
    std::vector<std::pair<std::chrono::milliseconds, std::function<void()>>> scheduled;
    std::shared_ptr<Recorder::Log> log = std::make_shared<Recorder::Log>();
};

TEST_F(Wrapper, WithoutAKeyTheDownloadPageOpens) {
    for (const QString& blank : {QString(), QStringLiteral("   \t "), QStringLiteral("\u00A0\u2003")}) {
        catcher.opened.clear();
        scheduled.clear();
        AppUpdater updater(environment(blank, QStringLiteral("30")));
        EXPECT_FALSE(updater.isEnabled());
        EXPECT_FALSE(updater.canCheck());
        EXPECT_FALSE(updater.automaticallyChecks());
        EXPECT_EQ(updater.controller(), nullptr);
        EXPECT_TRUE(scheduled.empty());  // the test hook needs in-app updating
        updater.checkForUpdates();
        EXPECT_EQ(catcher.opened, QList<QUrl>{AppUpdater::downloadPage()});
    }
    EXPECT_EQ(controllersMade, 0);
    EXPECT_EQ(AppUpdater::downloadPage().scheme(), "https");
}

TEST_F(Wrapper, WithAKeyTheFrameworkStartsAndCanCheckFollowsIt) {
    TestHttpServer silent([](const auto&) { return std::nullopt; });
    feedURL = silent.url("/feed.json");
    SigningKey key;
    AppUpdater updater(environment(key.publicKey()));
    EXPECT_TRUE(updater.isEnabled());
    EXPECT_EQ(controllersMade, 1);
    ASSERT_NE(updater.controller(), nullptr);
    EXPECT_TRUE(updater.canCheck());

    QSignalSpy changes(&updater, &AppUpdater::canCheckChanged);
    updater.checkForUpdates();
    EXPECT_FALSE(updater.canCheck());  // the menu item is disabled while the framework checks
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(catcher.opened.isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return silent.requests().size() == 1; }, 5000));
}

TEST_F(Wrapper, TheKeyNeedsOnlySomethingBesidesSpacesAndTabs) {
    AppUpdater updater(environment(QStringLiteral("\n")));
    EXPECT_TRUE(updater.isEnabled());
}

TEST_F(Wrapper, AutomaticChecksToggleIsReadBackOnTheNextStart) {
    SigningKey key;
    {
        AppUpdater updater(environment(key.publicKey()));
        EXPECT_FALSE(updater.automaticallyChecks());
        QSignalSpy changed(&updater, &AppUpdater::automaticallyChecksChanged);
        updater.setAutomaticallyChecks(true);
        EXPECT_TRUE(updater.automaticallyChecks());
        EXPECT_TRUE(updater.controller()->automaticallyChecks());
        EXPECT_EQ(changed.count(), 1);
    }
    {
        AppUpdater updater(environment(key.publicKey()));
        EXPECT_TRUE(updater.automaticallyChecks());
        updater.setAutomaticallyChecks(false);
    }
    AppUpdater updater(environment(key.publicKey()));
    EXPECT_FALSE(updater.automaticallyChecks());
}

TEST_F(Wrapper, TestHookSchedulesACheckAndTheQuit) {
    SigningKey key;
    TestHttpServer silent([](const auto&) { return std::nullopt; });
    feedURL = silent.url("/feed.json");
    {
        AppUpdater updater(environment(key.publicKey(), QStringLiteral("30")));
        ASSERT_EQ(scheduled.size(), 2u);
        EXPECT_EQ(scheduled[0].first, std::chrono::milliseconds(2000));
        EXPECT_EQ(scheduled[1].first, std::chrono::milliseconds(30000));
        scheduled[0].second();  // the background check
        EXPECT_FALSE(updater.canCheck());
        EXPECT_TRUE(QTest::qWaitFor([&] { return silent.requests().size() == 1; }, 5000));
        EXPECT_EQ(quits, 0);
        scheduled[1].second();
        EXPECT_EQ(quits, 1);
    }
    scheduled.clear();
    {
        AppUpdater updater(environment(key.publicKey(), QStringLiteral("1")));
        ASSERT_EQ(scheduled.size(), 2u);
        EXPECT_LT(scheduled[1].first, scheduled[0].first);  // quits before the check is due
        EXPECT_EQ(scheduled[1].first, std::chrono::milliseconds(1000));
    }
    // The check scheduled by a wrapper that is gone does nothing.
    scheduled[0].second();
    for (const QString& ignored : {QStringLiteral(" 30"), QStringLiteral("30s"), QStringLiteral(""), QStringLiteral("abc")}) {
        scheduled.clear();
        AppUpdater updater(environment(key.publicKey(), ignored));
        EXPECT_TRUE(scheduled.empty()) << ignored.toStdString();
    }
}

TEST(UpdateDialogsTest, DownloadedOpensTheFolderAndShowsPlainText) {
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("file", &catcher, "open");
    QTemporaryDir dir;
    UpdateItem item;
    item.version = "<b>1.2.0</b>";
    UpdateDialogs dialogs;
    dialogs.downloaded(item, dir.filePath("Vantrel-1.2.0.deb"));
    QDesktopServices::unsetUrlHandler("file");
    EXPECT_EQ(catcher.opened, QList<QUrl>{QUrl::fromLocalFile(dir.path())});
    QMessageBox* box = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) box = b;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_TRUE(box->text().contains("<b>1.2.0</b>"));
    box->close();
}

TEST(UpdateDialogsTest, OfferAnswersWithTheButtonChosen) {
    UpdateItem item;
    item.version = "1.2.0";
    item.notes = "Fixes.";
    for (const QString& choice : {QStringLiteral("Download"), QStringLiteral("Not Now")}) {
        std::optional<bool> answer;
        UpdateDialogs dialogs;
        dialogs.offer(item, "1.1.0", [&](bool yes) { answer = yes; });
        QMessageBox* box = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) box = b;
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* b : box->buttons())
            if (b->text() == choice) b->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 5000));
        EXPECT_EQ(*answer, choice == "Download");
    }
}

}  // namespace

#include "AppUpdaterTests.moc"
