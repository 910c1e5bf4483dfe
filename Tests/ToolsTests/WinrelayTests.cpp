// The relay program on its own, spoken to as a Mac would, with the core's keys and signatures: pairing
// sessions, the checks on signed requests (across a restart too), requests it cannot read, and a full disk.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "Foundation/Base64.h"
#include "Foundation/P256.h"
#include "Net/HttpClient.h"
#include "Platform/SecureRandom.h"
#include "Relay/RelayDiscovery.h"
#include "Relay/WindowsRelay.h"
#include "Relay/WindowsRelayKeys.h"
#include "Support/RelayProgramHarness.h"

namespace {

using Header = HttpClient::Header;

struct Answer {
    int status = 0;
    std::string body;
    std::optional<std::string> signature;
};

class Winrelay : public ::testing::Test {
protected:
    void SetUp() override {
        auto state = RelayProgram::fixtureState();
        // An adapter holding the address the test reaches the PC at: it carries this connection.
        state["adapters"].push_back(nlohmann::json::parse(
            R"({"name":"Loopback Pseudo-Interface","description":"Software Loopback","mac":"","up":true,"speedMbps":0,)"
            R"("dhcp":false,"addresses":["127.0.0.1/8"],"dns":[],"carriesThisConnection":false})"));
        relay = std::make_unique<RelayProgram>(state);
        ASSERT_TRUE(relay->start({"--pair-code", "246 810"}));
    }

    Answer send(const QByteArray& method, const QString& path, const std::string& body = {},
                const QList<Header>& headers = {}) {
        HttpClient::Request request;
        request.url = QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(relay->httpPort).arg(path));
        request.method = method;
        request.body = QByteArray::fromStdString(body);
        request.headers = headers;
        std::optional<HttpClient::Result> result;
        HttpClient::send(request, nullptr, [&](const HttpClient::Result& r) { result = r; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 15000));
        Answer a;
        if (!result || !result->arrived()) return a;
        a.status = *result->status;
        a.body = result->body.toStdString();
        if (const auto sig = result->header("X-VTR-Sig")) a.signature = sig->toStdString();
        return a;
    }

    struct Pairing {
        WindowsRelay::Key key;  // as the Mac agreed it
        Answer finished;        // the relay's answer to "/pair/finish"
    };
    // Goes through pairing as a Mac with id `macId`, whatever the answer to its finish; nothing when it did
    // not start.
    std::optional<Pairing> tryPairing(const std::string& macId, const std::string& code = "246810") {
        const auto mine = P256PrivateKey::generate(SecureRandom::bytes);
        const Answer started = send("POST", "/pair/start",
                                    WindowsRelay::encode(WindowsRelay::TextObject{{"macPub", Base64::encode(mine->publicKey())}}));
        const auto object = WindowsRelay::decodeTextObject(started.body);
        if (started.status != 200 || !object) return std::nullopt;
        const auto key = WindowsRelay::deriveKey(*mine, *Base64::decode(object->at("relayPub")));
        const Answer finished = send("POST", "/pair/finish",
                                     WindowsRelay::encode(WindowsRelay::TextObject{
                                         {"macId", macId}, {"macName", "Test Mac"}, {"session", object->at("session")},
                                         {"proof", Base64::encode(WindowsRelay::proof(*key, "mac", code))}}));
        return Pairing{*key, finished};
    }

    // Pairs as a Mac with id `macId`; the agreed key.
    std::optional<WindowsRelay::Key> pairAs(const std::string& macId, const std::string& code = "246810") {
        const auto pairing = tryPairing(macId, code);
        const auto reply = pairing ? WindowsRelay::decodeTextObject(pairing->finished.body) : std::nullopt;
        if (!pairing || pairing->finished.status != 200 || !reply) return std::nullopt;
        EXPECT_EQ(reply->at("relayId"), "RELAY-1");
        EXPECT_EQ(Base64::decode(reply->at("proof")), WindowsRelay::proof(pairing->key, "relay", code));
        return pairing->key;
    }

    // The four headers of a signed request as the Mac makes it, `time` and `nonce` forced.
    static QList<Header> signedHeaders(const WindowsRelay::Key& key, const std::string& macId, const QByteArray& method,
                                       const QString& path, const std::string& body,
                                       std::chrono::system_clock::time_point time, const std::string& nonce) {
        QList<Header> headers;
        for (const auto& [name, value] :
             WindowsRelay::headers(key, macId, method.toStdString(), path.toStdString(), body, time, nonce))
            headers << Header{QByteArray::fromStdString(name), QByteArray::fromStdString(value)};
        if (!body.empty()) headers << Header{"Content-Type", "application/json"};
        return headers;
    }
    Answer signedSend(const WindowsRelay::Key& key, const std::string& macId, const QByteArray& method, const QString& path,
                      const std::string& body, std::chrono::system_clock::time_point time, const std::string& nonce) {
        return send(method, path, body, signedHeaders(key, macId, method, path, body, time, nonce));
    }

    static bool signedFor(const Answer& a, const WindowsRelay::Key& key, const std::string& nonce) {
        return a.signature && WindowsRelay::verify(key, WindowsRelay::responseCanonical(a.status, nonce, a.body), *a.signature);
    }

    std::unique_ptr<RelayProgram> relay;
};

TEST_F(Winrelay, PairsOnceAndSignsEveryReply) {
    const auto key = pairAs("mac-1");
    ASSERT_TRUE(key);
    EXPECT_TRUE(relay->waitForLine("paired mac-1 Test Mac"));
    EXPECT_EQ(Base64::decode(relay->state()["macs"]["mac-1"]["key"].get<std::string>()), key->bytes);

    const std::string nonce = WindowsRelay::randomNonce(SecureRandom::bytes);
    const Answer adapters = signedSend(*key, "mac-1", "GET", "/adapters", "", std::chrono::system_clock::now(), nonce);
    EXPECT_EQ(adapters.status, 200);
    EXPECT_TRUE(signedFor(adapters, *key, nonce));
    const auto list = WindowsRelay::decode<std::vector<WindowsRelay::Adapter>>(adapters.body);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 3u);
    EXPECT_FALSE((*list)[0].carriesThisConnection);
    EXPECT_TRUE((*list)[1].carriesThisConnection) << "marked so in the state";
    EXPECT_TRUE((*list)[2].carriesThisConnection) << "holds the address the request came to";

    // Pairing closed with the pairing: a second Mac cannot pair with the same code.
    EXPECT_EQ(send("POST", "/pair/start", R"({"macPub":"BAA="})").status, 403);
    EXPECT_FALSE(relay->state()["macs"].contains("mac-2"));
}

TEST_F(Winrelay, EachPairingSessionAllowsOneAttempt) {
    const auto mine = P256PrivateKey::generate(SecureRandom::bytes);
    const std::string startBody = WindowsRelay::encode(WindowsRelay::TextObject{{"macPub", Base64::encode(mine->publicKey())}});
    const auto first = WindowsRelay::decodeTextObject(send("POST", "/pair/start", startBody).body);
    const auto second = WindowsRelay::decodeTextObject(send("POST", "/pair/start", startBody).body);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->at("session"), second->at("session"));
    EXPECT_NE(first->at("relayPub"), second->at("relayPub")) << "a fresh relay key per session";

    const auto keyOf = [&](const WindowsRelay::TextObject& started) {
        return *WindowsRelay::deriveKey(*mine, *Base64::decode(started.at("relayPub")));
    };
    const auto finishBody = [&](const WindowsRelay::TextObject& started, const std::string& code) {
        return WindowsRelay::encode(WindowsRelay::TextObject{
            {"macId", "mac-1"}, {"macName", "Test Mac"}, {"session", started.at("session")},
            {"proof", Base64::encode(WindowsRelay::proof(keyOf(started), "mac", code))}});
    };
    // The right code, but in the second session's proof sent with the first session: refused, and the first
    // session is used up.
    const Answer mixed = send("POST", "/pair/finish",
                              WindowsRelay::encode(WindowsRelay::TextObject{
                                  {"macId", "mac-1"}, {"macName", "Test Mac"}, {"session", first->at("session")},
                                  {"proof", Base64::encode(WindowsRelay::proof(keyOf(*second), "mac", "246810"))}}));
    EXPECT_EQ(mixed.status, 403);
    EXPECT_TRUE(relay->waitForLine("pairing closed")) << "a wrong proof closes pairing";
    EXPECT_EQ(send("POST", "/pair/finish", finishBody(*second, "246810")).status, 403) << "closing ended every session";

    ASSERT_TRUE(relay->command("pair 246810"));
    const auto third = WindowsRelay::decodeTextObject(send("POST", "/pair/start", startBody).body);
    ASSERT_TRUE(third);
    EXPECT_EQ(send("POST", "/pair/finish", finishBody(*third, "246810")).status, 200);
    EXPECT_EQ(send("POST", "/pair/finish", finishBody(*third, "246810")).status, 403) << "the session is spent";
}

TEST_F(Winrelay, SignedRequestsAreCheckedForKeyTimeAndNonce) {
    const auto key = pairAs("mac-1");
    ASSERT_TRUE(key);
    const auto now = std::chrono::system_clock::now();
    const auto nonce = [] { return WindowsRelay::randomNonce(SecureRandom::bytes); };

    // An unknown Mac, a wrong key and a missing header: 401, unsigned.
    for (const auto& a : {signedSend(*key, "mac-9", "GET", "/adapters", "", now, nonce()),
                          signedSend(WindowsRelay::Key{std::string(32, 'w')}, "mac-1", "GET", "/adapters", "", now, nonce()),
                          send("GET", "/adapters")}) {
        EXPECT_EQ(a.status, 401);
        EXPECT_FALSE(a.signature);
        EXPECT_TRUE(WindowsRelay::decode<WindowsRelay::ErrorReply>(a.body));
    }

    // A signature over another path does not pass for this one.
    {
        QList<Header> headers;
        const std::string n = nonce();
        for (const auto& [name, value] : WindowsRelay::headers(*key, "mac-1", "GET", "/info", "", now, n))
            headers << Header{QByteArray::fromStdString(name), QByteArray::fromStdString(value)};
        EXPECT_EQ(send("GET", "/adapters", "", headers).status, 401);
    }

    // Too old, too far ahead, or a nonce used before: 403, signed.
    const struct {
        const char* what;
        std::chrono::system_clock::time_point time;
    } stale[] = {{"six minutes old", now - std::chrono::minutes(6)}, {"six minutes ahead", now + std::chrono::minutes(6)}};
    for (const auto& c : stale) {
        const std::string n = nonce();
        const Answer a = signedSend(*key, "mac-1", "GET", "/adapters", "", c.time, n);
        EXPECT_EQ(a.status, 403) << c.what;
        EXPECT_TRUE(signedFor(a, *key, n)) << c.what;
    }
    const std::string once = nonce();
    EXPECT_EQ(signedSend(*key, "mac-1", "GET", "/adapters", "", now - std::chrono::minutes(4), once).status, 200);
    const Answer replay = signedSend(*key, "mac-1", "GET", "/adapters", "", now, once);
    EXPECT_EQ(replay.status, 403);
    EXPECT_TRUE(signedFor(replay, *key, once));

    // Forgotten: the key no longer opens anything.
    const std::string last = nonce();
    const Answer unpaired = signedSend(*key, "mac-1", "POST", "/unpair", "", now, last);
    EXPECT_EQ(unpaired.status, 200);
    EXPECT_TRUE(signedFor(unpaired, *key, last));
    EXPECT_EQ(signedSend(*key, "mac-1", "GET", "/adapters", "", now, nonce()).status, 401);
    EXPECT_FALSE(relay->state()["macs"].contains("mac-1"));
}

TEST_F(Winrelay, AppliesToTheSimulatedAdaptersOnly) {
    const auto key = pairAs("mac-1");
    ASSERT_TRUE(key);
    const auto now = std::chrono::system_clock::now();
    const std::string body = WindowsRelay::encode(WindowsRelay::ApplyRequest{
        "Ethernet", WindowsRelay::Settings{false, "10.1.2.3", "/16", "10.1.0.1", {"dhcp"}, false}});
    const std::string n = WindowsRelay::randomNonce(SecureRandom::bytes);
    const Answer a = signedSend(*key, "mac-1", "POST", "/adapters/apply", body, now, n);
    ASSERT_EQ(a.status, 200) << a.body;
    EXPECT_TRUE(signedFor(a, *key, n));
    const auto result = WindowsRelay::decode<WindowsRelay::ApplyResult>(a.body);
    ASSERT_TRUE(result && result->adapter);
    EXPECT_TRUE(result->ok);
    EXPECT_EQ(result->adapter->addresses, std::vector<std::string>{"10.1.2.3/16"});
    EXPECT_EQ(result->adapter->gateway, "10.1.0.1");
    EXPECT_EQ(result->adapter->dns, std::vector<std::string>{});
    EXPECT_EQ(relay->state()["adapters"][0]["addresses"], nlohmann::json::array({"10.1.2.3/16"}));

    // Settings the Mac itself would refuse are refused here too, in the same words.
    const std::string bad = WindowsRelay::encode(WindowsRelay::ApplyRequest{
        "Ethernet", WindowsRelay::Settings{false, "0.0.0.0", "255.255.255.0", std::nullopt, {}, false}});
    const Answer refused = signedSend(*key, "mac-1", "POST", "/adapters/apply", bad, now,
                                      WindowsRelay::randomNonce(SecureRandom::bytes));
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(WindowsRelay::decode<WindowsRelay::ErrorReply>(refused.body)->error, "Enter a valid IP address.");
}

TEST_F(Winrelay, RequestsItCannotReadAreRefused) {
    const std::pair<const char*, QByteArray> cases[] = {
        {"HTTP/1.1 400 Bad Request", "NONSENSE\r\n\r\n"},
        {"HTTP/1.1 400 Bad Request", "GET /info HTTP/2\r\n\r\n"},
        {"HTTP/1.1 400 Bad Request", "GET /info HTTP/1.1\r\nno colon here\r\n\r\n"},
        {"HTTP/1.1 400 Bad Request", "POST /pair/start HTTP/1.1\r\nContent-Length: 12x\r\n\r\n"},
        {"HTTP/1.1 411 Length Required", "POST /pair/start HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"},
        {"HTTP/1.1 413 Payload Too Large", "POST /pair/start HTTP/1.1\r\nContent-Length: 70000\r\n\r\n"},
        {"HTTP/1.1 431 Request Header Fields Too Large", "GET /info HTTP/1.1\r\nX-Filler: " + QByteArray(20000, 'a')},
        {"HTTP/1.1 200 OK", "GET /info HTTP/1.1\r\nHost: x\r\n\r\n"},
        {"HTTP/1.1 405 Method Not Allowed", "POST /info HTTP/1.1\r\nContent-Length: 0\r\n\r\n"},
    };
    for (const auto& [status, bytes] : cases) EXPECT_EQ(relay->statusLine(bytes), status) << bytes.left(60).toStdString();
}

TEST_F(Winrelay, TheInfoAndTheProbeReplyAgree) {
    const Answer info = send("GET", "/info");
    ASSERT_EQ(info.status, 200);
    const auto described = WindowsRelay::decode<WindowsRelay::Info>(info.body);
    ASSERT_TRUE(described);
    EXPECT_EQ(*described, (WindowsRelay::Info{"RELAY-1", "WIN-PC", "Windows 11 Pro 23H2", "1.0.0", "1", relay->httpPort, true}));
    RelayDiscovery::Aim aim;
    aim.destinations = {"127.0.0.1"};
    aim.port = relay->udpPort;
    const auto heard = RelayDiscovery::probe(aim, 1.5);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].info, *described);
}

// A request someone captured on the network does not pass again once the relay has been restarted: the
// nonces it has seen are in its state file.
TEST_F(Winrelay, ACapturedRequestIsRefusedAfterARestart) {
    const auto key = pairAs("mac-1");
    ASSERT_TRUE(key);
    const std::string body = WindowsRelay::encode(WindowsRelay::ApplyRequest{
        "Ethernet", WindowsRelay::Settings{false, "10.1.2.3", "255.255.0.0", "", {}, false}});
    const std::string nonce = WindowsRelay::randomNonce(SecureRandom::bytes);
    const QList<Header> captured =
        signedHeaders(*key, "mac-1", "POST", "/adapters/apply", body, std::chrono::system_clock::now(), nonce);
    ASSERT_EQ(send("POST", "/adapters/apply", body, captured).status, 200);
    ASSERT_TRUE(relay->waitForLine("applied Ethernet"));

    ASSERT_TRUE(relay->restart());
    const Answer replay = send("POST", "/adapters/apply", body, captured);
    EXPECT_EQ(replay.status, 403);
    EXPECT_TRUE(signedFor(replay, *key, nonce));
    EXPECT_FALSE(relay->lines().contains("applied Ethernet"));
    // The Mac's own next request still passes.
    EXPECT_EQ(signedSend(*key, "mac-1", "GET", "/adapters", "", std::chrono::system_clock::now(),
                         WindowsRelay::randomNonce(SecureRandom::bytes))
                  .status,
              200);
}

// On a full disk the relay refuses a pairing it cannot keep, says so, and leaves its state file as it was;
// the Mac is told in a sentence and holds no pairing the relay would forget.
TEST_F(Winrelay, APairingThatCannotBeSavedIsRefused) {
    if (const auto reason = RelayProgram::fullDiskUnavailable()) GTEST_SKIP() << *reason;
    relay = std::make_unique<RelayProgram>();
    ASSERT_TRUE(relay->startOnFullDisk({"--pair-code", "246 810"}));
    ASSERT_EQ(relay->stateBytes(), relay->writtenState()) << "the state file is on the full disk";

    const auto pairing = tryPairing("mac-1");
    ASSERT_TRUE(pairing);
    EXPECT_EQ(pairing->finished.status, 500);
    const auto refusal = WindowsRelay::decode<WindowsRelay::ErrorReply>(pairing->finished.body);
    ASSERT_TRUE(refusal) << pairing->finished.body;
    EXPECT_EQ(refusal->error, "WIN-PC couldn\u2019t save the pairing (No space left on device) \u2014 not paired. "
                              "Pair again once the PC can save it.");
    EXPECT_TRUE(relay->waitForLine("error: the state file could not be written: No space left on device"));
    EXPECT_EQ(relay->stateBytes(), relay->writtenState());
    for (const QString& line : relay->lines()) EXPECT_FALSE(line.startsWith("paired ")) << line.toStdString();
    // Not paired in the running relay either.
    EXPECT_EQ(signedSend(pairing->key, "mac-1", "GET", "/adapters", "", std::chrono::system_clock::now(),
                         WindowsRelay::randomNonce(SecureRandom::bytes))
                  .status,
              401);
}

// A relay started for the first time on a full disk says why it cannot run, and leaves no file behind (an
// empty state file would stop every later start).
TEST(WinrelayFirstStart, OnAFullDiskItSaysSoAndLeavesNoFile) {
    if (const auto reason = RelayProgram::fullDiskUnavailable()) GTEST_SKIP() << *reason;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcess relay;
    QByteArray out;
    QObject::connect(&relay, &QProcess::readyReadStandardOutput, [&] { out += relay.readAllStandardOutput(); });
    // What the folder holds once the program has ended: "files: filler" when the program left nothing.
    const QString listing = QStringLiteral("\"$@\"; status=$?; echo files: $(ls -A \"$dir\"); exit $status");
    relay.start("unshare", {"-m", "--propagation", "private", "sh", "-c", RelayProgram::fullDiskScript(listing), "sh",
                            dir.path(), QStringLiteral(VANTREL_WINRELAY), "--state", dir.filePath("relay-state.json"),
                            "--listen", "127.0.0.1", "--http-port", "0", "--udp-port", "0"});
    // A hang guard: the program ends, or says it runs, which it must not (and is then told to quit).
    ASSERT_TRUE(QTest::qWaitFor([&] { return relay.state() == QProcess::NotRunning || out.contains("listening"); }, 60000));
    if (relay.state() != QProcess::NotRunning) relay.write("quit\n");
    ASSERT_TRUE(relay.state() == QProcess::NotRunning || relay.waitForFinished(60000));
    out += relay.readAllStandardOutput();
    const QByteArray errors = relay.readAllStandardError();
    ASSERT_NE(relay.exitCode(), 97) << "no full file system could be made: " << errors.toStdString();
    EXPECT_EQ(relay.exitStatus(), QProcess::NormalExit) << out.toStdString();
    EXPECT_EQ(relay.exitCode(), 2);
    EXPECT_EQ(errors.toStdString(), "winrelay: cannot write the state file: No space left on device\n");
    EXPECT_TRUE(out.endsWith("files: filler\n")) << out.toStdString();
}

// A state file it cannot read stops no start: the relay keeps it under a name of its own, says where, and
// starts unpaired with a state file of its own, where it refused to start until the file was mended by hand.
TEST(WinrelayDamagedState, IsSetAsideAndTheRelayStartsUnpaired) {
    RelayProgram relay(nlohmann::json("not a relay's state"));
    ASSERT_TRUE(relay.start()) << relay.ended();
    ASSERT_TRUE(relay.waitForLine("listening")) << relay.ended();
    const auto state = relay.state();
    ASSERT_TRUE(state.is_object()) << state.dump();
    EXPECT_TRUE(state.value("macs", nlohmann::json::object()).empty()) << state.dump();

    const QDir folder = QFileInfo(relay.statePath()).dir();
    const QStringList aside = folder.entryList({"relay-state.json.unreadable-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1) << folder.entryList().join(' ').toStdString();
    QFile kept(folder.filePath(aside[0]));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), relay.writtenState());
    relay.stop();
    const std::string said = relay.ended();
    EXPECT_NE(said.find("it was moved to " + folder.filePath(aside[0]).toStdString() + ", and the relay starts unpaired"),
              std::string::npos)
        << said;
}

}  // namespace
