// The "Internet speed" section over a runner fed with results, and over a test of the stand-in.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

#include "Ping/SpeedTestRunner.h"
#include "Ping/SpeedTestSection.h"
#include "Platform/Defaults.h"
#include "Support/TestSupport.h"
#include "Ui/SymbolText.h"

namespace {

ServiceInfo service(const char* name, std::optional<std::string> device, bool linked = true, bool addressed = true) {
    ServiceInfo info;
    info.name = name;
    info.device = std::move(device);
    IfconfigInfo hardware;
    hardware.present = true;
    hardware.linkActive = linked;
    info.hardware = hardware;
    CurrentConfig config;
    if (addressed) config.ip = "192.168.1.20";
    info.config = config;
    return info;
}

QByteArray report(double download, std::optional<double> rtt = 18.4, const char* endpoint = "edge.example") {
    nlohmann::json json = {{"dl_throughput", download}, {"ul_throughput", 25321000}, {"dl_responsiveness", 1123},
                           {"ul_responsiveness", 986}, {"dl_bytes_transferred", 412345678}, {"ul_bytes_transferred", 98765432}};
    if (rtt) json["base_rtt"] = *rtt;
    if (endpoint) json["test_endpoint"] = endpoint;
    return QByteArray::fromStdString(json.dump());
}

class SpeedTestSectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        Defaults::setFolder(home.filePath("config"));
        SpeedTestRunner::forgetOptions();
    }
    void TearDown() override { SpeedTestRunner::forgetOptions(); }
    QTemporaryDir home;
};

TEST_F(SpeedTestSectionTest, ResponsivenessText) {
    SpeedTest::Result r;
    EXPECT_EQ(SpeedTestSection::responsiveness(std::nullopt), "—");
    EXPECT_EQ(SpeedTestSection::responsiveness(r), "—");
    r.responsivenessRPM = 1050.4;
    r.downResponsivenessRPM = 1123;
    EXPECT_EQ(SpeedTestSection::responsiveness(r), "1050 RPM");  // the upload figure is missing
    r.upResponsivenessRPM = 986.5;
    EXPECT_EQ(SpeedTestSection::responsiveness(r), "↓1123 ↑986 RPM");
}

TEST_F(SpeedTestSectionTest, ResultsAndHistory) {
    SpeedTestRunner runner;
    SpeedTestSection section(service("Wi-Fi", "en0"), runner);
    EXPECT_EQ(section.downloadValue()->text(), "—");
    EXPECT_EQ(section.latencyValue()->text(), "—");
    EXPECT_TRUE(section.resultLine()->isHidden());
    EXPECT_TRUE(section.summaryText().isEmpty());
    EXPECT_TRUE(section.runButton()->isEnabled());

    runner.finishTest("en0", report(99960000, std::nullopt, nullptr), false, {});
    EXPECT_EQ(section.historyRows(), 0);  // one result: nothing older
    EXPECT_EQ(section.downloadValue()->text(), "100.0 Mb/s");
    EXPECT_EQ(section.latencyValue()->text(), "—");
    EXPECT_TRUE(section.resultLine()->text().endsWith(" · Apple · used 511 MB")) << section.resultLine()->text().toStdString();

    for (double rate : {1.5e9, 2e8, 3e8, 4e8}) runner.finishTest("en0", report(rate), false, {});
    EXPECT_EQ(section.downloadValue()->text(), "400 Mb/s");
    EXPECT_EQ(section.uploadValue()->text(), "25.3 Mb/s");
    EXPECT_EQ(section.latencyValue()->text(), "18 ms");
    EXPECT_EQ(section.responsivenessValue()->text(), "↓1123 ↑986 RPM");
    EXPECT_TRUE(section.resultLine()->text().contains(" · edge.example · used 511 MB"));
    ASSERT_EQ(section.historyRows(), 4);
    const QStringList oldest = section.historyRow(3);
    ASSERT_EQ(oldest.size(), 4);
    EXPECT_EQ(oldest[1], "↓ 100.0 Mb/s");
    EXPECT_EQ(oldest[2], "↑ 25.3 Mb/s");
    EXPECT_EQ(oldest[3], "");  // no round-trip time
    EXPECT_EQ(section.historyRow(0)[1], "↓ 300 Mb/s");

    section.setCollapsed(true);
    EXPECT_TRUE(section.body()->isHidden());
    EXPECT_EQ(section.summaryLabel()->text(), "↓ 400 Mb/s  ↑ 25.3 Mb/s");
    // The fold is shared by every section.
    SpeedTestSection other(service("Ethernet", "en7"), runner);
    EXPECT_TRUE(other.collapsed());
    EXPECT_TRUE(other.summaryLabel()->isHidden());  // no result there, no summary
}

TEST_F(SpeedTestSectionTest, RunIsOfferedForUsableLinksOnly) {
    SpeedTestRunner runner;
    EXPECT_FALSE(SpeedTestSection::shows(service("Bluetooth PAN", std::nullopt)));
    EXPECT_TRUE(SpeedTestSection(service("Wi-Fi", "en0", true, false), runner).runButton()->isEnabled());  // no address
    EXPECT_FALSE(SpeedTestSection(service("Wi-Fi", "en0", false), runner).runButton()->isEnabled());      // no link
    SpeedTestSection noLink(service("Wi-Fi", "en0", false), runner);
    EXPECT_TRUE(noLink.otherNote()->isHidden());
}

TEST_F(SpeedTestSectionTest, DuringATest) {
    ScopedEnv root("VANTREL_TOOL_ROOT", std::string(VANTREL_TOOL_ROOT_BUILD));
    // The tool starts and then waits, before its first progress line, until it is stopped; the test itself
    // hands the runner the progress figures, as the tool's output would.
    ScopedEnv mode("VANTREL_NQ_MODE", std::string("hang"));
    ScopedEnv frames("VANTREL_NQ_FRAMES", std::string("1"));
    SpeedTestRunner runner;
    runner.finishTest("en0", report(2e8), false, {});
    SpeedTestSection tested(service("Wi-Fi", "en0"), runner);
    SpeedTestSection elsewhere(service("Ethernet", "en7"), runner);

    tested.runButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return runner.process().has_value(); }, 30000));
    // Before the first progress line the previous result stays.
    ASSERT_FALSE(runner.live());
    EXPECT_EQ(tested.downloadValue()->text(), "200 Mb/s");
    EXPECT_TRUE(tested.runButton()->isHidden());
    EXPECT_FALSE(tested.stopButton()->isHidden());
    EXPECT_TRUE(tested.elapsedLabel()->text().startsWith("Testing Wi-Fi… ")) << tested.elapsedLabel()->text().toStdString();
    EXPECT_EQ(tested.summaryText(), "testing…");
    EXPECT_FALSE(elsewhere.runButton()->isEnabled());
    EXPECT_FALSE(elsewhere.otherNote()->isHidden());
    EXPECT_EQ(elsewhere.downloadValue()->text(), "—");

    // Downloading, as a sequential test begins.
    runner.setLive({75.9, 561, 0, 0});
    EXPECT_EQ(tested.downloadTitle()->text(), "Download — testing");
    EXPECT_EQ(tested.uploadTitle()->text(), "Upload");
    EXPECT_EQ(tested.uploadValue()->text(), "…");
    EXPECT_EQ(tested.downloadValue()->text(), "75.9 Mb/s");
    EXPECT_EQ(tested.latencyValue()->text(), "18 ms");  // the previous result's

    // Once the upload has begun, Download is done and Upload is under test.
    runner.setLive({151.8, 1123, 12.5, 900});
    EXPECT_EQ(tested.downloadTitle()->text(), "Download ✓");
    EXPECT_EQ(tested.downloadValue()->text(), "151.8 Mb/s");
    EXPECT_EQ(tested.uploadTitle()->text(), "Upload — testing");
    EXPECT_EQ(tested.uploadValue()->text(), "12.5 Mb/s");

    tested.stopButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !runner.running(); }, 30000));
    EXPECT_EQ(tested.errorLine()->text(), "Stopped.");
    EXPECT_FALSE(tested.errorLine()->isHidden());
    EXPECT_TRUE(elsewhere.errorLine()->isHidden());
    EXPECT_TRUE(elsewhere.runButton()->isEnabled());
    EXPECT_EQ(tested.downloadTitle()->text(), "Download");
}

TEST_F(SpeedTestSectionTest, SequentialLiveTitles) {
    SpeedTestRunner runner;
    SpeedTestSection section(service("Wi-Fi", "en0"), runner);
    // Live figures count only while this interface is under test.
    runner.setLive({10, 100, 0, 0});
    EXPECT_EQ(section.downloadTitle()->text(), "Download");
    EXPECT_EQ(section.downloadTitle()->symbol(), "arrow.down");
    EXPECT_EQ(section.uploadTitle()->symbol(), "arrow.up");
}

}  // namespace
