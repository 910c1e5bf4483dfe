// The web check and the probe datagram on loopback addresses only. Ports 80, 443 and 9 need root; the
// tests skip elsewhere.
#include <gtest/gtest.h>

#include <QTest>

#include "Scanner/ScanProbes.h"
#include "Support/LoopbackPeer.h"

namespace {

TEST(ScanProbes, WebPortsPreferPort80) {
    const auto holding = [](LoopbackPeer& p, int) { p.hold(); };
    const LoopbackPeer both80("127.77.0.1", holding, 80);
    const LoopbackPeer both443("127.77.0.1", holding, 443);
    const LoopbackPeer only443("127.77.0.2", holding, 443);
    const LoopbackPeer only80("127.77.0.3", holding, 80);
    if (!both80.listening() || !both443.listening() || !only443.listening() || !only80.listening())
        GTEST_SKIP() << "ports 80 and 443 cannot be opened here (needs root); web check test skipped";

    const auto found = ScanProbes::webPorts({"127.77.0.1", "127.77.0.2", "127.77.0.3", "127.77.0.4", "web"}, 500);
    const std::vector<std::pair<std::string, int>> expected{{"127.77.0.1", 80}, {"127.77.0.3", 80}, {"127.77.0.2", 443}};
    EXPECT_EQ(found, expected);
    // Nothing was said to the servers: the check does not speak HTTP.
    EXPECT_TRUE(QTest::qWaitFor([&] { return both80.finished() == 1 || both80.accepted() == 1; }, 5000));
    EXPECT_EQ(both80.received(), "");
}

TEST(ScanProbes, DatagramLeavesOnlyByItsInterface) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(9);
    ::inet_pton(AF_INET, "127.77.0.9", &local.sin_addr);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        ::close(fd);
        GTEST_SKIP() << "UDP port 9 cannot be opened here (needs root); datagram test skipped";
    }

    EXPECT_TRUE(ScanProbes::canBindTo("lo"));
    for (const char* device : {"en7", "", "averyveryverylongname"}) {
        EXPECT_FALSE(ScanProbes::canBindTo(device)) << device;
        EXPECT_FALSE(ScanProbes::sendProbeDatagram("127.77.0.9", device, std::nullopt)) << device;
    }
    EXPECT_FALSE(ScanProbes::sendProbeDatagram("not an address", "lo", std::nullopt));
    ASSERT_TRUE(ScanProbes::sendProbeDatagram("127.77.0.9", "lo", "127.77.0.8"));

    // The first datagram to arrive is the one sent on the loopback: one zero byte from the source given.
    pollfd poller{fd, POLLIN, 0};
    ASSERT_EQ(::poll(&poller, 1, 5000), 1);
    std::uint8_t buffer[16];
    sockaddr_in from{};
    socklen_t length = sizeof from;
    const ssize_t n = ::recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
    ::close(fd);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(buffer[0], 0);
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
    EXPECT_STREQ(text, "127.77.0.8");
}

}  // namespace
