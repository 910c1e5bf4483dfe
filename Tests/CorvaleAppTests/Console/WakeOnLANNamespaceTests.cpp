// Wake-on-LAN packets on real sockets. Everything is sent and received inside network namespaces that this
// test makes and removes: a sending namespace with two veth links, each leading to a namespace of its own
// where a receiver listens on UDP port 9. Nothing reaches this machine's own interfaces.
#include "Support/ModelHarness.h"

#include <QStandardPaths>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "Support/FakeNetwork.h"
#include "Console/WakeOnLAN.h"

namespace {

// Runs `work` on a thread of its own that has entered the namespace; the namespace goes with the thread.
// Nothing when the namespace cannot be entered.
template <class Work>
auto inNamespace(const std::string& name, Work work) -> std::optional<decltype(work())> {
    std::optional<decltype(work())> result;
    std::thread thread([&] {
        const int fd = ::open(("/run/netns/" + name).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        const bool entered = ::setns(fd, CLONE_NEWNET) == 0;
        ::close(fd);
        if (entered) result = work();
    });
    thread.join();
    return result;
}

struct Datagram {
    std::vector<std::uint8_t> bytes;
    std::string sourceIP;
};

// The next datagram on `fd`; nothing when none arrives within a few seconds (a lost packet must fail the
// test, not hang it).
std::optional<Datagram> receive(int fd) {
    pollfd poller{fd, POLLIN, 0};
    if (::poll(&poller, 1, 5000) != 1) return std::nullopt;
    std::vector<std::uint8_t> buffer(2048);
    sockaddr_in from{};
    socklen_t length = sizeof from;
    const ssize_t n = ::recvfrom(fd, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &length);
    if (n < 0) return std::nullopt;
    buffer.resize(std::size_t(n));
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
    return Datagram{buffer, text};
}

std::vector<std::uint8_t> packetFor(const char* mac) { return *WakeOnLAN::packet(mac); }

class WakeOnLANNamespace : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        if (::geteuid() != 0) GTEST_SKIP() << "making network namespaces needs root; Wake-on-LAN socket test skipped";
        ipTool = QStandardPaths::findExecutable("ip", {"/usr/sbin", "/sbin", "/usr/bin", "/bin"});
        if (ipTool.isEmpty()) GTEST_SKIP() << "no `ip` tool (iproute2) to make network namespaces; test skipped";

        const QString tag = QString::number(::getpid());
        senderNS = "vtlwol" + tag + "s";
        firstNS = "vtlwol" + tag + "b";
        secondNS = "vtlwol" + tag + "c";
        if (!makeNamespace(senderNS))
            GTEST_SKIP() << "network namespaces cannot be made here (" << lastError << "); test skipped";
        ASSERT_TRUE(makeNamespace(firstNS)) << lastError;
        ASSERT_TRUE(makeNamespace(secondNS)) << lastError;
        // sender wolA1 10.77.1.1 <-> wolB1 10.77.1.2 in the first; sender wolA2 10.77.2.1 <-> wolC2 10.77.2.2
        if (!link(firstNS, "wolA1", "wolB1", "10.77.1"))
            GTEST_SKIP() << "veth links cannot be made here (" << lastError << "); test skipped";
        ASSERT_TRUE(link(secondNS, "wolA2", "wolC2", "10.77.2")) << lastError;
        // As on a real machine, a default route: a broadcast not pinned to its interface would leave by it.
        ASSERT_TRUE(ip({"-n", senderNS, "route", "add", "default", "via", "10.77.2.2"})) << lastError;

        firstReceiver = receiverIn(firstNS);
        secondReceiver = receiverIn(secondNS);
        ASSERT_GE(firstReceiver, 0);
        ASSERT_GE(secondReceiver, 0);
    }

    void TearDown() override {
        if (firstReceiver >= 0) ::close(firstReceiver);
        if (secondReceiver >= 0) ::close(secondReceiver);
        for (auto it = made.rbegin(); it != made.rend(); ++it) EXPECT_TRUE(ip({"netns", "del", *it})) << lastError;
        ModelTest::TearDown();
    }

    bool ip(const QStringList& args) {
        QProcess process;
        process.start(ipTool, args);
        if (!process.waitForFinished(30000)) {
            process.kill();
            process.waitForFinished();
            lastError = "ip " + args.join(' ').toStdString() + ": did not finish";
            return false;
        }
        lastError = "ip " + args.join(' ').toStdString() + ": " + process.readAllStandardError().trimmed().toStdString();
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    bool makeNamespace(const QString& name) {
        if (!ip({"netns", "add", name})) return false;
        made.push_back(name);
        return true;
    }

    // A veth pair from the sending namespace into `peerNS`, both ends up, .1 on the sender's end, .2 on the peer's.
    bool link(const QString& peerNS, const QString& senderEnd, const QString& peerEnd, const QString& net) {
        return ip({"link", "add", senderEnd, "netns", senderNS, "type", "veth", "peer", "name", peerEnd, "netns", peerNS}) &&
               ip({"-n", senderNS, "addr", "add", net + ".1/24", "dev", senderEnd}) &&
               ip({"-n", peerNS, "addr", "add", net + ".2/24", "dev", peerEnd}) &&
               ip({"-n", peerNS, "link", "set", peerEnd, "up"}) &&
               ip({"-n", senderNS, "link", "set", senderEnd, "up"});
    }

    static int receiverIn(const QString& ns) {
        return inNamespace(ns.toStdString(), [] {
                   const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
                   if (fd < 0) return -1;
                   sockaddr_in any{};
                   any.sin_family = AF_INET;
                   any.sin_port = htons(9);
                   any.sin_addr.s_addr = htonl(INADDR_ANY);
                   if (::bind(fd, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0) {
                       ::close(fd);
                       return -1;
                   }
                   return fd;
               })
            .value_or(-1);
    }

    // SocketWakeOnLANSender, run inside the sending namespace.
    bool sendFromSender(const std::vector<std::uint8_t>& packet, const std::string& device, const std::string& source) {
        const auto sent = inNamespace(senderNS.toStdString(), [&] {
            SocketWakeOnLANSender sender;
            return sender.send(packet, device, source);
        });
        EXPECT_TRUE(sent.has_value()) << "could not enter the sending namespace";
        return sent.value_or(false);
    }

    QString ipTool;
    QString senderNS, firstNS, secondNS;
    std::vector<QString> made;
    std::string lastError;
    int firstReceiver = -1;
    int secondReceiver = -1;
};

// The model's own sender, kept inside the sending namespace.
class NamespacedSender : public WakeOnLANSender {
public:
    explicit NamespacedSender(std::string ns) : m_ns(std::move(ns)) {}
    bool send(const std::vector<std::uint8_t>& packet, const std::string& device, const std::string& source) override {
        return inNamespace(m_ns, [&] { return SocketWakeOnLANSender().send(packet, device, source); }).value_or(false);
    }

private:
    std::string m_ns;
};

TEST_F(WakeOnLANNamespace, PacketLeavesOnlyThroughTheInterfaceItIsBoundTo) {
    const auto first = packetFor("00:11:22:33:44:55");
    const auto second = packetFor("66:77:88:99:aa:bb");
    const auto third = packetFor("0a:0b:0c:0d:0e:0f");

    ASSERT_TRUE(sendFromSender(first, "wolA1", "10.77.1.1"));
    ASSERT_TRUE(sendFromSender(second, "wolA2", "10.77.2.1"));
    ASSERT_TRUE(sendFromSender(third, "wolA1", "10.77.1.1"));

    // The first packet at each receiver is the one sent through its own link: nothing crossed over.
    const auto atFirst = receive(firstReceiver);
    ASSERT_TRUE(atFirst);
    std::vector<std::uint8_t> expected(6, 0xFF);
    for (int i = 0; i < 16; ++i) expected.insert(expected.end(), {0x00, 0x11, 0x22, 0x33, 0x44, 0x55});
    EXPECT_EQ(atFirst->bytes, expected);
    EXPECT_EQ(atFirst->sourceIP, "10.77.1.1");

    const auto atSecond = receive(secondReceiver);
    ASSERT_TRUE(atSecond);
    EXPECT_EQ(atSecond->bytes, second);
    EXPECT_EQ(atSecond->sourceIP, "10.77.2.1");

    const auto thirdAtFirst = receive(firstReceiver);
    ASSERT_TRUE(thirdAtFirst);
    EXPECT_EQ(thirdAtFirst->bytes, third);
}

TEST_F(WakeOnLANNamespace, DeviceThisMachineLacksSendsNothing) {
    const auto packet = packetFor("00:11:22:33:44:55");
    // The simulated Mac's devices, and names no interface can have, from the Mac's addresses and from ours.
    for (const char* device : {"en0", "en7", "", "averyveryverylongname"})
        for (const char* source : {"192.168.0.42", "10.77.1.1", "10.77.2.1"})
            EXPECT_FALSE(sendFromSender(packet, device, source)) << device << " " << source;
    EXPECT_FALSE(sendFromSender({}, "wolA1", "10.77.1.1"));  // an empty packet is not a Wake-on-LAN packet

    // The next packets are the first anyone receives.
    const auto marker = packetFor("0a:0b:0c:0d:0e:0f");
    ASSERT_TRUE(sendFromSender(marker, "wolA1", "10.77.1.1"));
    ASSERT_TRUE(sendFromSender(marker, "wolA2", "10.77.2.1"));
    const auto atFirst = receive(firstReceiver);
    const auto atSecond = receive(secondReceiver);
    ASSERT_TRUE(atFirst);
    ASSERT_TRUE(atSecond);
    EXPECT_EQ(atFirst->bytes, marker);
    EXPECT_EQ(atSecond->bytes, marker);
}

TEST_F(WakeOnLANNamespace, AddressTheInterfaceLacksStillSendsThroughTheInterface) {
    const auto packet = packetFor("00:11:22:33:44:55");
    const struct {
        const char* source;
        const char* seenFrom;
    } cases[] = {
        {"10.99.0.1", "10.77.1.1"},       // no such address here: the interface's own
        {"not an address", "10.77.1.1"},  // nothing to bind to
        {"10.77.2.1", "10.77.2.1"},       // the other interface's address: still out of this one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        ASSERT_TRUE(sendFromSender(packet, "wolA1", c.source));
        const auto got = receive(firstReceiver);
        ASSERT_TRUE(got);
        EXPECT_EQ(got->bytes, packet);
        EXPECT_EQ(got->sourceIP, c.seenFrom);
    }
    // None of them left by the default route.
    const auto marker = packetFor("0a:0b:0c:0d:0e:0f");
    ASSERT_TRUE(sendFromSender(marker, "wolA2", "10.77.2.1"));
    const auto atSecond = receive(secondReceiver);
    ASSERT_TRUE(atSecond);
    EXPECT_EQ(atSecond->bytes, marker);
}

TEST_F(WakeOnLANNamespace, InterfaceThatIsDownReportsNothingSent) {
    ASSERT_TRUE(ip({"-n", senderNS, "link", "set", "wolA1", "down"})) << lastError;
    EXPECT_FALSE(sendFromSender(packetFor("00:11:22:33:44:55"), "wolA1", "10.77.1.1"));
}

TEST_F(WakeOnLANNamespace, ModelCountsThePacketsThatWentOut) {
    auto network = std::make_shared<FakeNetwork>();
    using Kind = LinkState::Kind;
    network->setServices({fakeService("Stage A", "wolA1", Kind::connected, "10.77.1.1", "255.255.255.0"),
                          fakeService("Wi-Fi", "en0", Kind::connected, "192.168.0.42", "255.255.255.0"),
                          fakeService("Stage B", "wolA2", Kind::noAddress, "10.77.2.1", "255.255.255.0")});
    auto env = environment();
    FakeNetwork::install(env, network);
    env.wakeOnLAN = std::make_shared<NamespacedSender>(senderNS.toStdString());
    makeModel(std::move(env));

    EXPECT_TRUE(model->sendWakeOnLAN("00:11:22:33:44:55"));
    ASSERT_TRUE(model->banner());
    EXPECT_EQ(model->banner()->text, "Sent Wake-on-LAN to 00:11:22:33:44:55 on 2 interfaces.");  // en0 is not here
    const auto atFirst = receive(firstReceiver);
    const auto atSecond = receive(secondReceiver);
    ASSERT_TRUE(atFirst);
    ASSERT_TRUE(atSecond);
    EXPECT_EQ(atFirst->bytes, packetFor("00:11:22:33:44:55"));
    EXPECT_EQ(atSecond->bytes, packetFor("00:11:22:33:44:55"));
}

}  // namespace
