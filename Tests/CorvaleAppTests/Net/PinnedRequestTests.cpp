// Trust on first use through the HTTP helper, against the shared fake server on 127.0.0.2 with
// certificates made by openssl: one table of cases, each from a fresh pin store. The expected pins are
// what `openssl x509 -outform DER | sha256sum` prints.
#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>

#include "Http/FakeHttpServer.h"
#include "Http/TestCertificates.h"
#include "Net/CertificatePins.h"
#include "Net/HttpClient.h"
#include "Platform/Defaults.h"

namespace {

namespace Certificates = FakeHttp::Certificates;

const QString key = QStringLiteral("0050c2aabbcc");
const QString store = CertificatePins::switchStore;

struct Made {
    QString folder;
    std::map<QString, Certificates::Files> files;
    std::map<QString, QString> pins;
};

// Made once: openssl is slow on a busy machine.
const Made& certificates() {
    static QTemporaryDir dir;
    static Made made = [] {
        Made out;
        out.folder = dir.path();
        const auto add = [&](const QString& name, const Certificates::Options& options) {
            if (auto files = Certificates::make(out.folder, name, options)) {
                out.files[name] = *files;
                if (auto pin = Certificates::pin(files->certificate)) out.pins[name] = *pin;
            }
        };
        add("a", {});
        add("b", {});
        add("a-renewed", {QStringLiteral("switch"), dir.filePath("a.key"), false});
        add("expired", {QStringLiteral("wrong.example"), std::nullopt, true});
        return out;
    }();
    return made;
}

struct Outcome {
    bool accepted = false;
    HttpClient::Failure failure = HttpClient::Failure::none;
    qint64 bytesAtServer = 0;
};

// One GET through the helper with the pin `pinKey`, from a network of its own (no reused connection).
Outcome fetch(const QString& certificate, const QString& pinKey) {
    const Made& made = certificates();
    const auto& files = made.files.at(certificate);
    FakeHttp::Server server({QHostAddress("127.0.0.2"), 0, FakeHttp::tlsFromFiles(files.certificate, files.key)});
    server.route("GET", "/api/v1/device_info", [](const FakeHttp::Request&) { return FakeHttp::Response::json("{}"); });
    EXPECT_TRUE(server.listen());
    QNetworkAccessManager network;
    HttpClient::Request request;
    request.url = server.url("/api/v1/device_info");
    request.headers = {{"Authorization", "Bearer secret-token"}};
    request.pin = HttpClient::Request::Pin{store, pinKey};
    std::optional<HttpClient::Result> result;
    HttpClient::send(request, nullptr, [&](const HttpClient::Result& r) { result = r; }, &network);
    EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 30000));
    if (!result) return {};
    return {result->succeeded(), result->failure, server.bytesReceived()};
}

std::optional<std::string> storedPin(const QString& pinKey) {
    const auto pins = Defaults::textMap(store);
    const auto found = pins.find(pinKey.toStdString());
    if (found == pins.end()) return std::nullopt;
    return found->second;
}

struct Case {
    const char* what;
    std::function<void()> before;    // the store and marks before the request
    QString pinKey;
    QString presented;
    bool accepted;
    std::optional<QString> pinAfter; // certificate name whose digest is stored under `key` afterwards
    bool markedAfter;
};

class PinnedRequest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        Defaults::setFolder(folder.path());
        const Made& made = certificates();
        for (const char* name : {"a", "b", "a-renewed", "expired"})
            ASSERT_TRUE(made.pins.count(name)) << "openssl could not make certificate " << name;
    }
    QTemporaryDir folder;
};

TEST_F(PinnedRequest, TrustOnFirstUseMatrix) {
    const auto& pins = certificates().pins;
    const auto pinned = [&](const QString& pinKey, const QString& certificate) {
        return [pinKey, certificate, &pins] { Defaults::setTextMap(store, {{pinKey.toStdString(), pins.at(certificate).toStdString()}}); };
    };
    const std::vector<Case> cases = {
        {"first use pins the certificate", [] {}, key, "a", true, "a", false},
        {"the same certificate again", pinned(key, "a"), key, "a", true, "a", false},
        {"a changed certificate is refused and marked", pinned(key, "a"), key, "b", false, "a", true},
        {"the pinned certificate again clears the mark",
         [&] {
             pinned(key, "a")();
             fetch("b", key);
         },
         key, "a", true, "a", false},
        {"forgotten, the next certificate is pinned",
         [&] {
             pinned(key, "a")();
             fetch("b", key);
             HttpClient::forgetPin({store, key});
         },
         key, "b", true, "b", false},
        {"the same key pair with a new serial is refused", pinned(key, "a"), key, "a-renewed", false, "a", true},
        {"a request without a key is refused", [] {}, QString(), "a", false, std::nullopt, false},
        {"a stored table with a value that is not text counts as empty",
         [] { Defaults::set(store, QVariantMap{{"x", 5}}); }, key, "a", true, "a", false},
        {"a Luminex pin of the same MAC is another key", pinned("luminex:" + key, "a"), key, "b", true, "b", false},
        {"an expired certificate with a wrong name is pinned on first use", [] {}, key, "expired", true, "expired", false},
        {"a pin kept under the switch's address moves to its MAC",
         [&] {
             pinned("127.0.0.2", "a")();
             CertificatePins(store).adopt("127.0.0.2", key);
         },
         key, "b", false, "a", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Defaults::remove(store);
        CertificatePins(store).forget(key);
        c.before();
        const Outcome outcome = fetch(c.presented, c.pinKey);
        EXPECT_EQ(outcome.accepted, c.accepted);
        if (c.accepted) {
            EXPECT_GT(outcome.bytesAtServer, 0);
        } else {
            EXPECT_EQ(outcome.failure, HttpClient::Failure::refusedByPin);
            // Refused before the request went out: no header, no token reached the server.
            EXPECT_EQ(outcome.bytesAtServer, 0);
        }
        const auto after = storedPin(key);
        if (c.pinAfter)
            EXPECT_EQ(after, pins.at(*c.pinAfter).toStdString());
        else
            EXPECT_EQ(after, std::nullopt);
        EXPECT_EQ(CertificatePins(store).mismatched(key), c.markedAfter);
    }
    // The Luminex pin of the same MAC was left alone.
    Defaults::remove(store);
    pinned("luminex:" + key, "a")();
    fetch("b", key);
    EXPECT_EQ(storedPin("luminex:" + key), pins.at("a").toStdString());
}

// A certificate the system would trust raises no TLS error; the pin is still the check.
TEST_F(PinnedRequest, EveryAcceptedCertificateIsCheckedOnceEncrypted) {
    const auto& pins = certificates().pins;
    Defaults::setTextMap(store, {{key.toStdString(), pins.at("a").toStdString()}});
    const Made& made = certificates();
    FakeHttp::Server server({QHostAddress("127.0.0.2"), 0,
                             FakeHttp::tlsFromFiles(made.files.at("b").certificate, made.files.at("b").key)});
    ASSERT_TRUE(server.listen());
    QNetworkAccessManager network;
    HttpClient::Request request;
    request.url = server.url("/x");
    request.pin = HttpClient::Request::Pin{store, key};
    // Trusts every certificate the way a system store would trust a CA-signed one.
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setPeerVerifyMode(QSslSocket::VerifyNone);
    request.ssl = ssl;
    std::optional<HttpClient::Result> result;
    HttpClient::send(request, nullptr, [&](const HttpClient::Result& r) { result = r; }, &network);
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 30000));
    EXPECT_EQ(result->failure, HttpClient::Failure::refusedByPin);
    EXPECT_EQ(server.bytesReceived(), 0);
    EXPECT_TRUE(CertificatePins(store).mismatched(key));
}

}  // namespace
