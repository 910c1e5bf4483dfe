// The network probe against a fake receiver and against a scripted peer, with its time-outs on a clock
// the test moves.
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>

#include <atomic>
#include <thread>

#include "Audio/ShureNetworkProbe.h"
#include "Audio/ShureTestSupport.h"

namespace ShureNetworkProbeTests {

using namespace std::chrono_literals;
using ShureNetworkProbe::Result;
using ShureWireless::NetSettings;
using Interface = NetSettings::Interface;

namespace {

// A peer that answers each command from a script: the text to write back (possibly nothing).
class ScriptedPeer : public QObject {
public:
    // Closes the connection, without an answer, when `closeOn` arrives.
    explicit ScriptedPeer(std::function<QByteArray(const QString& command)> script, const QString& closeOn = {})
        : m_script(std::move(script)) {
        m_server.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this, closeOn] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket, closeOn] {
                    m_buffer += socket->readAll();
                    for (qsizetype close; (close = m_buffer.indexOf('>')) >= 0;) {
                        const QString command = QString::fromUtf8(m_buffer.left(close + 1)).trimmed();
                        m_buffer.remove(0, close + 1);
                        commands << command;
                        if (command == closeOn) {
                            socket->disconnectFromHost();
                            return;
                        }
                        socket->write(m_script(command));
                    }
                });
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    QStringList commands;

private:
    QTcpServer m_server;
    QByteArray m_buffer;
    std::function<QByteArray(const QString&)> m_script;
};

// One probe and what it gave.
struct ProbeRun {
    int calls = 0;
    std::optional<Result> result;
    bool done() const { return calls > 0; }
};

class ShureNetworkProbeTest : public ::testing::Test {
protected:
    std::shared_ptr<ProbeRun> probe(quint16 port, const QString& host = "127.0.0.1") {
        auto run = std::make_shared<ProbeRun>();
        ShureNetworkProbe::probe(host, 1.5, [run](std::optional<Result> result) {
            ++run->calls;
            run->result = std::move(result);
        }, {port, 3000ms, clock});
        return run;
    }
    // Waits for the probe's one answer.
    std::optional<Result> outcome(const std::shared_ptr<ProbeRun>& run) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return run->done(); }));
        EXPECT_EQ(run->calls, 1);
        return run->result;
    }

    std::shared_ptr<ManualShureClock> clock = std::make_shared<ManualShureClock>();
};

NetSettings settings(Interface interface, const char* ip, const char* mac, const char* gateway = nullptr) {
    return {interface, false, ip, "255.255.255.0", gateway ? std::optional<std::string>(gateway) : std::nullopt, mac};
}

}  // namespace

TEST_F(ShureNetworkProbeTest, ReadsTheInterfacesOfReceiversThatHaveThem) {
    struct Case {
        const char* model;
        FakeShureReceiver::NetworkMode mode;
        std::optional<ShureNetworkMode> expected;
    };
    const std::vector<Case> cases = {
        {"ULXD4Q", FakeShureReceiver::NetworkMode::redundant, ShureNetworkMode::redundant},
        {"ULXD4D", FakeShureReceiver::NetworkMode::split, ShureNetworkMode::split},
        // The secondary question is refused.
        {"AD4Q", FakeShureReceiver::NetworkMode::switched, ShureNetworkMode::switched},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        auto fake = startFake(c.model);
        fake->setNetworkMode(c.mode);
        const auto result = outcome(probe(fake->port()));
        ASSERT_TRUE(result);
        EXPECT_EQ(fake->commands(), (QStringList{"< GET MODEL >", "< GET NET_SETTINGS SC >", "< GET NET_SETTINGS D1 >",
                                                 "< GET NET_SETTINGS D2 >"}));
        EXPECT_EQ(result->model, c.model);
        EXPECT_EQ(result->mode, c.expected);
        EXPECT_EQ(result->control, settings(Interface::control, "192.168.1.50", "00:0E:DD:11:22:33", "192.168.1.1"));
        EXPECT_TRUE(result->primary);
        EXPECT_EQ(result->secondary.has_value(), c.mode != FakeShureReceiver::NetworkMode::switched);
        // The probe hangs up.
        ASSERT_TRUE(QTest::qWaitFor([&] { return fake->openConnections() == 0; }));
    }
}

TEST_F(ShureNetworkProbeTest, GivesTheModelAloneForOtherDevices) {
    for (const char* model : {"QLXD4", "SLXD4D", "MXA910", "ULXD4"}) {
        SCOPED_TRACE(model);
        auto fake = startFake(model);
        EXPECT_EQ(outcome(probe(fake->port())), (Result{model, std::nullopt, std::nullopt, std::nullopt, std::nullopt}));
        EXPECT_EQ(fake->commands(), QStringList{"< GET MODEL >"});
    }
}

TEST_F(ShureNetworkProbeTest, NothingListeningGivesNothingAtOnce) {
    EXPECT_EQ(outcome(probe(closedPort())), std::nullopt);
}

TEST_F(ShureNetworkProbeTest, SilenceEndsAfterOneQuestion) {
    auto fake = startFake("ULXD4Q");
    fake->knobs().silent = true;
    const auto run = probe(fake->port());
    ASSERT_TRUE(waitForCommands(*fake, "< GET MODEL >"));
    clock->advance(1499ms);
    EXPECT_FALSE(run->done());
    clock->advance(1ms);
    EXPECT_EQ(outcome(run), std::nullopt);
    EXPECT_EQ(fake->commands(), QStringList{"< GET MODEL >"});
}

TEST_F(ShureNetworkProbeTest, ARefusedOrUnansweredModelGivesNothing) {
    auto refusing = startFake("ULXD4Q");
    refusing->knobs().refuseModel = true;
    EXPECT_EQ(outcome(probe(refusing->port())), std::nullopt);

    auto closing = startFake("ULXD4Q");
    closing->knobs().closeOnAccept = true;
    EXPECT_EQ(outcome(probe(closing->port())), std::nullopt);
}

TEST_F(ShureNetworkProbeTest, MatchesAnswersToTheirQuestions) {
    const QByteArray sc = "< REP NET_SETTINGS SC MANUAL 192.168.001.050 255.255.255.000 192.168.001.001 00:0E:DD:11:22:33 >";
    const QByteArray d1 = "< REP NET_SETTINGS D1 MANUAL 192.168.001.051 255.255.255.000 000.000.000.000 00:0E:DD:11:22:34 >";
    const QByteArray d2 = "< REP NET_SETTINGS D2 MANUAL 010.000.000.051 255.255.255.000 000.000.000.000 00:0E:DD:11:22:35 >";
    ScriptedPeer peer([&](const QString& command) -> QByteArray {
        if (command == "< GET MODEL >")
            // A reply for D1 that comes before its question is thrown away when the next question starts.
            return "< SAMPLE 1 ALL AX 102 035 >< REP 1 CHAN_NAME {x} >< REP MODEL {ULXD4Q} >" + d1;
        if (command == "< GET NET_SETTINGS SC >")
            // Another interface's reply and a meter sample do not end the wait.
            return "< REP NET_SETTINGS D2 AUTO 1.2.3.4 255.0.0.0 0.0.0.0 >< SAMPLE 1 ALL AX 102 035 >< REP NET_SETTINGS >" + sc;
        // D1's only reply does not read as settings: that interface stays absent, without a refusal.
        if (command == "< GET NET_SETTINGS D1 >") return "< REP NET_SETTINGS D1 MANUAL na na na >";
        if (command == "< GET NET_SETTINGS D2 >") return d2;
        return "< REP ERR >";
    });
    const auto result = outcome(probe(peer.port()));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->model, "ULXD4Q");
    EXPECT_EQ(result->control, settings(Interface::control, "192.168.1.50", "00:0E:DD:11:22:33", "192.168.1.1"));
    EXPECT_EQ(result->primary, std::nullopt);
    EXPECT_EQ(result->secondary, settings(Interface::danteSecondary, "10.0.0.51", "00:0E:DD:11:22:35"));
    EXPECT_EQ(result->mode, ShureNetworkMode::splitOrRedundant);
    EXPECT_EQ(peer.commands, (QStringList{"< GET MODEL >", "< GET NET_SETTINGS SC >", "< GET NET_SETTINGS D1 >",
                                          "< GET NET_SETTINGS D2 >"}));
}

TEST_F(ShureNetworkProbeTest, RefusedFirstInterfacesStayAbsent) {
    ScriptedPeer peer([](const QString& command) -> QByteArray {
        if (command == "< GET MODEL >") return "< REP MODEL {AD4D} >";
        if (command == "< GET NET_SETTINGS D2 >")
            return "< REP NET_SETTINGS D2 MANUAL 192.168.002.051 255.255.255.000 000.000.000.000 >";
        return "< REP ERR >";
    });
    const auto result = outcome(probe(peer.port()));
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->control);
    EXPECT_FALSE(result->primary);
    EXPECT_EQ(result->secondary, settings(Interface::danteSecondary, "192.168.2.51", ""));
    EXPECT_EQ(result->mode, ShureNetworkMode::splitOrRedundant);
}

TEST_F(ShureNetworkProbeTest, QuestionsAfterTheConnectionClosedGetNoAnswer) {
    ScriptedPeer peer([](const QString&) -> QByteArray { return "< REP MODEL {ULXD4Q} >"; }, "< GET NET_SETTINGS SC >");
    const auto run = probe(peer.port());
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.commands.size() == 2; }));
    // However soon the end of the connection is seen, the three questions are over after 4.5 seconds.
    for (int i = 0; i < 3; ++i) {
        clock->advance(1500ms);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(outcome(run), (Result{"ULXD4Q", std::nullopt, std::nullopt, std::nullopt, std::nullopt}));
}

TEST_F(ShureNetworkProbeTest, ResultsCompareFieldByField) {
    const Result a{"AD4Q", ShureNetworkMode::split, settings(Interface::control, "10.0.0.1", ""), std::nullopt, std::nullopt};
    Result b = a;
    EXPECT_EQ(a, b);
    b.mode = std::nullopt;
    EXPECT_NE(a, b);
    b = a;
    b.primary = settings(Interface::dantePrimary, "10.0.0.2", "");
    EXPECT_NE(a, b);
    b = a;
    b.control->mac = "x";
    EXPECT_NE(a, b);
    b = a;
    b.model = "AD4D";
    EXPECT_NE(a, b);
}

TEST_F(ShureNetworkProbeTest, WaitsOnAWorkerThread) {
    auto fake = startFake("AD4D");
    std::atomic<bool> finished{false};
    std::optional<Result> result;
    std::thread worker([&] {
        result = ShureNetworkProbe::probeAndWait(fake->host(), 1.5, {fake->port(), 3000ms, nullptr});
        finished = true;
    });
    // The fake answers on this thread meanwhile.
    const bool ended = QTest::qWaitFor([&] { return finished.load(); }, 20000);
    worker.join();
    ASSERT_TRUE(ended);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->model, "AD4D");
    EXPECT_EQ(result->mode, ShureNetworkMode::redundant);
}

}  // namespace ShureNetworkProbeTests
