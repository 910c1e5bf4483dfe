// The NETGEAR service against peers that are not ours: openssl's own TLS server as the switch's HTTPS
// side, and the desktop's Secret Service for the logins.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "Foundation/Text.h"
#include "Http/TestCertificates.h"
#include "Net/CertificatePins.h"
#include "Net/HttpClient.h"
#include "Platform/Defaults.h"
#include "Platform/Keychain.h"
#include "Platform/MemoryKeychainBackend.h"
#include "Platform/SecretServiceBackend.h"
#include "Platform/Shell.h"
#include "Support/KeychainSupport.h"
#include "Switches/NetgearService.h"

namespace NetgearPeersTests {

namespace {

// `openssl s_server -HTTP` serving the folder on 127.0.0.2, on a port it picks. Each file holds a whole
// HTTP reply: with -WWW the replies carry no length and the server waits for a TLS close from the client
// before it closes, which Qt's clients never send, so a reply would only end at the time-out.
class OpenSSLServer {
public:
    OpenSSLServer(const QString& folder, const FakeHttp::Certificates::Files& files) {
        m_process.setWorkingDirectory(folder);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start("openssl", {"s_server", "-cert", files.certificate, "-key", files.key, "-accept", "127.0.0.2:0", "-HTTP"});
        const QRegularExpression accept("ACCEPT 127\\.0\\.0\\.2:(\\d+)");
        QByteArray seen;
        // A server that never says where it listens leaves port() at 0, which the test asserts.
        (void)QTest::qWaitFor(
            [&] {
                seen += m_process.readAll();
                if (const auto match = accept.match(QString::fromLatin1(seen)); match.hasMatch()) m_port = match.captured(1).toInt();
                return m_port != 0 || m_process.state() == QProcess::NotRunning;
            },
            30000);
    }
    ~OpenSSLServer() {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
    int port() const { return m_port; }

private:
    QProcess m_process;
    int m_port = 0;
};

TEST(NetgearOpenSSLPeer, ItsCertificateIsPinnedAndAnotherOneIsRefused) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    Defaults::setFolder(folder.path());
    auto keychain = std::make_shared<MemoryKeychainBackend>();
    Keychain::setBackend(keychain);
    const auto a = FakeHttp::Certificates::make(folder.path(), "a");
    const auto b = FakeHttp::Certificates::make(folder.path(), "b");
    ASSERT_TRUE(a && b);
    const auto pinA = FakeHttp::Certificates::pin(a->certificate);
    ASSERT_TRUE(QDir(folder.path()).mkpath("www/api/v1"));
    QFile page(folder.filePath("www/api/v1/device_info"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    const QByteArray body = R"({"deviceInfo":{"name":"Stage rack","model":"M4250-26G4F-PoE+"}})";
    page.write("HTTP/1.0 200 ok\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
               "\r\n\r\n" + body);
    page.close();

    {
        OpenSSLServer server(folder.filePath("www"), *a);
        ASSERT_NE(server.port(), 0) << "openssl s_server did not start";
        // Pinned on first use under the switch's address, and the page arrives through the pinned session.
        QNetworkAccessManager network;
        HttpClient::Request request;
        request.url = QUrl(QStringLiteral("https://127.0.0.2:%1/api/v1/device_info").arg(server.port()));
        request.pin = HttpClient::Request::Pin{CertificatePins::switchStore, "127.0.0.2"};
        std::optional<HttpClient::Result> result;
        HttpClient::send(request, nullptr, [&](const HttpClient::Result& r) { result = r; }, &network);
        ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 30000));
        EXPECT_TRUE(result->body.contains("Stage rack")) << result->errorText.toStdString();
        EXPECT_EQ(Defaults::textMap(CertificatePins::switchStore).at("127.0.0.2"), pinA->toStdString());
    }

    OpenSSLServer replaced(folder.filePath("www"), *b);
    ASSERT_NE(replaced.port(), 0);
    NetgearService::Options options;
    options.port = replaced.port();
    NetgearService service(options);
    const auto record = service.add("127.0.0.2");
    // Adding reads the keychain for a saved login, which has none: that look ends before the login is
    // typed, as a person's would, so its "log in" cannot land after the login's own answer.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto state = service.state(record.id);
        return state && state->kind == NetgearService::State::Kind::needsLogin;
    }));
    bool over = false;
    service.logIn(record.id, "admin", "pw", [&] { over = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return over; }, 60000));
    EXPECT_EQ(service.state(record.id),
              NetgearService::State::needsLogin("This switch's HTTPS certificate changed since you first connected. If it was "
                                                "reset or replaced, choose \u201CTrust New Certificate\u201D."));
    EXPECT_TRUE(keychain->items().empty());
    EXPECT_EQ(Defaults::textMap(CertificatePins::switchStore).at("127.0.0.2"), pinA->toStdString());
    Keychain::setBackend(nullptr);
}

// The real Secret Service, inside the throw-away keyring of scripts/test only.
TEST(NetgearLoginsSecretService, RoundTrip) {
    if (!std::getenv("VANTREL_TEST_KEYRING") || !std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "no throw-away Secret Service: run through scripts/test (dbus-run-session + with-keyring)";
    if (!SecretServiceBackend::reachable()) GTEST_SKIP() << "no Secret Service answers on the session bus";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    Defaults::setFolder(folder.path());
    Keychain::setBackend(std::make_shared<SecretServiceBackend>());
    const std::string service = NetgearService::keychainService;
    onKeychainThread([&] { return Keychain::remove(service); });
    const auto describe = [&] {
        std::vector<std::string> out;
        for (const auto& line : Text::lines(Shell::run("/usr/bin/secret-tool", {"search", "--all", "service", service})))
            if (line.rfind("label = ", 0) == 0 || line.rfind("attribute.account = ", 0) == 0) out.push_back(line);
        return out;
    };

    const auto lookUp = [](NetgearService& netgear, const NetgearService::Switch& record) {
        std::optional<std::optional<NetgearService::Login>> found;
        netgear.withLogin(record, [&](std::optional<NetgearService::Login> login) { found = std::move(login); });
        EXPECT_TRUE(QTest::qWaitFor([&] { return found.has_value(); }, 60000));
        return found.value_or(std::nullopt);
    };
    {
        NetgearService netgear;
        netgear.saveLogin({"admin", "pw"}, {Uuid::random(), "127.0.0.9", std::nullopt, std::nullopt});
        settleKeychain();
        EXPECT_EQ(describe(), (std::vector<std::string>{"label = Vantrel \u2014 NETGEAR 127.0.0.9", "attribute.account = host:127.0.0.9"}));
    }
    // Another run finds it, then moves it to the MAC account once the MAC is known.
    NetgearService netgear;
    NetgearService::Switch record{Uuid::random(), "127.0.0.9", std::nullopt, "Stage rack"};
    EXPECT_EQ(lookUp(netgear, record), (NetgearService::Login{"admin", "pw"}));
    record.mac = "0050c2aabbcc";
    netgear.saveLogin({"admin", "pw2"}, record);
    settleKeychain();
    EXPECT_EQ(describe(), (std::vector<std::string>{"label = Vantrel \u2014 NETGEAR Stage rack", "attribute.account = mac:0050c2aabbcc"}));
    NetgearService another;
    EXPECT_EQ(lookUp(another, record), (NetgearService::Login{"admin", "pw2"}));
    netgear.forgetLogin(record);
    settleKeychain();
    EXPECT_FALSE(onKeychainThread([&] { return Keychain::exists(service); }));
    Keychain::setBackend(nullptr);
}

}  // namespace

}  // namespace NetgearPeersTests
