// The PTP listener on real sockets, inside network namespaces the test makes: a listening namespace and a
// sending one joined by a veth link, clock messages sent to the PTP group and to the listener's address.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "BridgeCheck/DanteRow.h"
#include "BridgeCheck/PTPListener.h"
#include "Support/TestNamespaces.h"

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

Bytes v2(std::uint8_t type, bool withMAC) {
    Bytes bytes(44, 0);
    bytes[0] = type;
    bytes[1] = 0x02;
    const std::uint8_t identity[8] = {0x00, 0x1d, 0xc1, 0xff, 0xfe, 0x0a, 0x0b, 0x0c};
    if (withMAC) std::copy(std::begin(identity), std::end(identity), bytes.begin() + 20);
    return bytes;
}

void noteSignal(int) {}

class PTPListenerNamespace : public ::testing::Test {
protected:
    void SetUp() override {
        if (const auto why = namespaces.unavailable()) GTEST_SKIP() << *why << "; PTP listener namespace test skipped";
        listening = TestNamespaces::name("vtlptp", "l");
        sending = TestNamespaces::name("vtlptp", "s");
        if (!namespaces.make(listening))
            GTEST_SKIP() << "network namespaces cannot be made here (" << namespaces.lastError() << "); test skipped";
        ASSERT_TRUE(namespaces.make(sending)) << namespaces.lastError();
        if (!namespaces.ip({"link", "add", "ptpL", "netns", listening, "type", "veth", "peer", "name", "ptpS", "netns",
                            sending}))
            GTEST_SKIP() << "veth links cannot be made here (" << namespaces.lastError() << "); test skipped";
        for (const auto& step : std::vector<QStringList>{
                 {"-n", listening, "addr", "add", "10.89.0.1/24", "dev", "ptpL"},
                 {"-n", sending, "addr", "add", "10.89.0.2/24", "dev", "ptpS"},
                 {"-n", sending, "addr", "add", "10.89.0.3/24", "dev", "ptpS"},
                 {"-n", listening, "link", "set", "ptpL", "up"},
                 {"-n", sending, "link", "set", "ptpS", "up"}})
            ASSERT_TRUE(namespaces.ip(step)) << namespaces.lastError();
        PTPListener::Environment env;
        env.now = [this] { return now; };
        listener = std::make_unique<PTPListener>(env);
    }

    void TearDown() override { listener.reset(); }

    // start() opens its sockets in the listening namespace.
    void start() {
        TestNamespaces::Entered entered(listening);
        ASSERT_TRUE(entered);
        listener->start();
    }

    // One datagram from the sending namespace: to the PTP group, or to the listener's own address.
    void send(const Bytes& bytes, const char* from, std::uint16_t port, const char* to = PTP::multicast) {
        const auto sent = TestNamespaces::in(sending, [&] {
            const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
            sockaddr_in local{};
            local.sin_family = AF_INET;
            ::inet_pton(AF_INET, from, &local.sin_addr);
            ::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local);
            ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &local.sin_addr, sizeof local.sin_addr);
            sockaddr_in target{};
            target.sin_family = AF_INET;
            target.sin_port = htons(port);
            ::inet_pton(AF_INET, to, &target.sin_addr);
            const ssize_t n = ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&target),
                                       sizeof target);
            ::close(fd);
            return n == ssize_t(bytes.size());
        });
        ASSERT_TRUE(sent.value_or(false)) << "could not send from " << from;
    }

    bool heard(const std::string& ip) {
        return QTest::qWaitFor([&] { return listener->heard().contains(ip); }, 10000);
    }

    TestNamespaces namespaces;
    QString listening, sending;
    PTP::Time now{std::chrono::seconds(1'700'000'000)};
    std::unique_ptr<PTPListener> listener;
};

TEST_F(PTPListenerNamespace, ASyncSenderLeadsForTenSeconds) {
    start();
    ASSERT_TRUE(listener->running());
    EXPECT_FALSE(listener->failure());
    send(v2(0x00, true), "10.89.0.2", PTP::eventPort);                // Sync to the group
    send(v2(0x01, false), "10.89.0.3", PTP::eventPort, "10.89.0.1");  // Delay_Req to the listener
    ASSERT_TRUE(heard("10.89.0.2"));
    ASSERT_TRUE(heard("10.89.0.3"));

    const auto& leader = listener->heard().at("10.89.0.2");
    EXPECT_EQ(leader, (PTP::Heard{"10.89.0.2", "00:1d:c1:0a:0b:0c", 2, now, now}));
    EXPECT_EQ(listener->heard().at("10.89.0.3").lastSync, std::nullopt);

    const auto roles = [&](PTP::Time at) {
        std::vector<DanteRow::Clock> out;
        for (const auto& row : DanteRow::rows({}, listener->heard(), at, {})) out.push_back(row.clock);
        return out;
    };
    using Clock = DanteRow::Clock;
    EXPECT_EQ(roles(now + 9s), (std::vector<Clock>{Clock::leader, Clock::follower}));
    EXPECT_EQ(roles(now + 10s), (std::vector<Clock>{Clock::follower, Clock::follower}));
}

TEST_F(PTPListenerNamespace, SendersSilentForTwoMinutesExpireWithTheNextMessage) {
    start();
    send(v2(0x0B, true), "10.89.0.2", PTP::generalPort);  // Announce
    ASSERT_TRUE(heard("10.89.0.2"));
    now += 121s;
    send(v2(0x0B, false), "10.89.0.3", PTP::generalPort);
    ASSERT_TRUE(heard("10.89.0.3"));
    EXPECT_FALSE(listener->heard().contains("10.89.0.2"));
}

TEST_F(PTPListenerNamespace, ARestartNeverMixesRuns) {
    start();
    EXPECT_EQ(listener->generation(), 1u);
    send(v2(0x00, true), "10.89.0.2", PTP::eventPort);
    ASSERT_TRUE(heard("10.89.0.2"));
    const auto firstRun = listener->generation();

    listener->stop();
    EXPECT_FALSE(listener->running());
    listener->setHeard({});
    send(v2(0x00, true), "10.89.0.2", PTP::eventPort);  // nobody listens now
    start();
    EXPECT_EQ(listener->generation(), firstRun + 2);
    send(v2(0x00, false), "10.89.0.3", PTP::eventPort);
    ASSERT_TRUE(heard("10.89.0.3"));
    QCoreApplication::processEvents();
    EXPECT_EQ(listener->heard().size(), 1u);

    // A result of the earlier run that arrives late is dropped.
    listener->receive(firstRun, "10.89.0.9", *PTP::parse(v2(0x00, true)));
    EXPECT_FALSE(listener->heard().contains("10.89.0.9"));
    listener->receive(listener->generation(), "10.89.0.9", *PTP::parse(v2(0x00, true)));
    EXPECT_TRUE(listener->heard().contains("10.89.0.9"));
}

TEST_F(PTPListenerNamespace, AnInterruptedWaitKeepsListening) {
    struct sigaction action {};
    action.sa_handler = noteSignal;  // no SA_RESTART: the wait returns with EINTR
    struct sigaction previous {};
    ASSERT_EQ(::sigaction(SIGUSR2, &action, &previous), 0);
    start();

    // The listener's thread, by its name.
    pid_t thread = 0;
    for (const auto& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "PTP listener") thread = task.toInt();
    }
    ASSERT_NE(thread, 0);
    for (int i = 0; i < 5; ++i) ::syscall(SYS_tgkill, ::getpid(), thread, SIGUSR2);

    send(v2(0x00, true), "10.89.0.2", PTP::eventPort);
    EXPECT_TRUE(heard("10.89.0.2"));
    EXPECT_TRUE(listener->running());
    EXPECT_FALSE(listener->failure());
    listener->stop();
    ::sigaction(SIGUSR2, &previous, nullptr);
}

TEST_F(PTPListenerNamespace, PortsHeldWithoutSharing) {
    // Another program holds both ports without port sharing.
    std::vector<int> held;
    {
        TestNamespaces::Entered entered(listening);
        for (const std::uint16_t port : {PTP::eventPort, PTP::generalPort}) {
            const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
            sockaddr_in any{};
            any.sin_family = AF_INET;
            any.sin_port = htons(port);
            ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&any), sizeof any), 0);
            held.push_back(fd);
        }
    }
    start();
    EXPECT_FALSE(listener->running());
    EXPECT_EQ(listener->failure(), QString::fromUtf8("Couldn't listen for clock packets (UDP 319/320)."));

    // With one of them free again the run goes on with that one alone, silently.
    ::close(held[1]);
    start();
    EXPECT_TRUE(listener->running());
    EXPECT_FALSE(listener->failure());
    send(v2(0x0B, true), "10.89.0.2", PTP::generalPort, "10.89.0.1");
    EXPECT_TRUE(heard("10.89.0.2"));
    ::close(held[0]);
}

TEST_F(PTPListenerNamespace, AThreadThatFailsSaysSoAndCanStartAgain) {
    start();
    const auto generation = listener->generation();
    listener->threadFailed(generation - 1, QStringLiteral("stale"));  // an earlier run's report is ignored
    EXPECT_TRUE(listener->running());
    listener->threadFailed(generation, QStringLiteral("Bad file descriptor"));
    EXPECT_FALSE(listener->running());
    EXPECT_EQ(listener->failure(),
              QString::fromUtf8("Stopped listening for clock packets (UDP 319/320): Bad file descriptor."));
    start();
    EXPECT_TRUE(listener->running());
    EXPECT_FALSE(listener->failure());
    send(v2(0x00, true), "10.89.0.2", PTP::eventPort);
    EXPECT_TRUE(heard("10.89.0.2"));
}

}  // namespace
