// The scanner's address-by-address ping, through the application's own ping path, with a ping tool that
// logs its arguments: it leaves by the scanned interface whenever that interface exists on this system.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <net/if.h>

#include "Ping/PingMonitor.h"
#include "Scanner/SystemScanNetwork.h"
#include "Shell/CorvaleApp.h"
#include "Support/TestSupport.h"

namespace {

class ScanPingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        const std::string script = "#!/bin/sh\necho \"$*\" >> '" + dir.filePath("calls").toStdString() +
                                   "'\necho '64 bytes from 127.0.0.1: icmp_seq=1 ttl=64 time=0.045 ms'\n";
        ASSERT_TRUE(writeExecutable(dir.filePath("ping").toStdString(), script));
        saved = PingMonitor::tool();
        PingMonitor::setTool({dir.filePath("ping").toStdString(), true});
    }
    void TearDown() override { PingMonitor::setTool(saved); }

    QStringList calls() const {
        QFile file(dir.filePath("calls"));
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    QTemporaryDir dir;
    PingMonitor::Tool saved;
};

TEST_F(ScanPingTest, ThePingLeavesByTheScannedInterface) {
    ASSERT_NE(::if_nametoindex("lo"), 0u);
    SystemScanNetwork network(&CorvaleApp::scanPing);
    EXPECT_EQ(network.probe("127.0.0.1", "lo", std::nullopt), 0.045);
    ASSERT_EQ(calls().size(), 1);
    EXPECT_EQ(calls()[0], "-c 1 -W 0.6 -n -I lo -- 127.0.0.1");
}

TEST_F(ScanPingTest, TheSimulatedMacsInterfacesAreNotBound) {
    // The simulated Mac's interfaces do not exist here (the scanner sends nothing by them): a ping asked
    // to leave by one goes unbound rather than failing.
    if (::if_nametoindex("en7") != 0) GTEST_SKIP() << "this system has an interface named en7";
    EXPECT_EQ(CorvaleApp::scanPing("127.0.0.1", 600, "en7"), 0.045);
    ASSERT_EQ(calls().size(), 1);
    EXPECT_EQ(calls()[0], "-c 1 -W 0.6 -n -- 127.0.0.1");
}

}  // namespace
