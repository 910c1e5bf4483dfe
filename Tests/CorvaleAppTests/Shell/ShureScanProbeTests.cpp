// The scanner's network as the application builds it probes Shure receivers on port 2202.
#include <gtest/gtest.h>

#include <QHostAddress>
#include <QTest>

#include <atomic>
#include <thread>

#include "Audio/ShureNetworkProbe.h"
#include "Scanner/SystemScanNetwork.h"
#include "Shell/ShureScanProbe.h"
#include "Shure/FakeShureReceiver.h"

TEST(ShureScanProbe, TheScannerNetworkHoldsTheProbeResult) {
    // Port 2202 on an address of this test's own.
    FakeShureReceiver receiver("ULXD4Q");
    receiver.setNetworkMode(FakeShureReceiver::NetworkMode::split);
    ASSERT_TRUE(receiver.listen(QHostAddress(QStringLiteral("127.0.44.40")), 2202)) << "port 2202 on 127.0.44.40 is taken";

    SystemScanNetwork network({}, &ShureScanProbe::status);
    std::atomic<bool> finished{false};
    std::optional<QVariant> found, missing;
    // The scanner asks from worker threads while the main thread goes on.
    std::thread worker([&] {
        found = network.shureStatus("127.0.44.40", 1.5);
        missing = network.shureStatus("127.0.44.41", 1.5);
        finished = true;
    });
    const bool ended = QTest::qWaitFor([&] { return finished.load(); }, 20000);
    worker.join();
    ASSERT_TRUE(ended);
    ASSERT_TRUE(found);
    ASSERT_TRUE(found->canConvert<ShureNetworkProbe::Result>());
    const auto result = found->value<ShureNetworkProbe::Result>();
    EXPECT_EQ(result.model, "ULXD4Q");
    EXPECT_EQ(result.mode, ShureNetworkMode::split);
    EXPECT_FALSE(missing);
}
