// The bridge check sheet offscreen, with the run's capture stood in for: the setup, the countdown, the
// results and the buttons in each phase.
#include "Support/ModelHarness.h"

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

#include "BridgeCheck/BridgeCheckSheet.h"
#include "BridgeCheck/FakeCapture.h"
#include "BridgeCheck/Screenshot.h"
#include "Support/FakeNetwork.h"

namespace {

using Kind = LinkState::Kind;
using PhaseKind = BridgeChecker::Phase::Kind;

std::string line(const std::string& src, const std::string& summary) {
    return "1700000000.1 " + src + " > ff:ff:ff:ff:ff:ff, ethertype ARP (0x0806), length 42: " + summary + "\n";
}

class SheetTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        ASSERT_TRUE(temp.isValid());
        network->setServices({
            fakeService("Stage", "en5", Kind::connected, "10.0.1.5", "255.255.255.0"),
            fakeService("Office", "en7", Kind::connected, "192.168.1.20", "255.255.255.0"),
            fakeService("Spare", "en8", Kind::noLink, std::nullopt, std::nullopt),
            fakeService("Dock", "en10", Kind::adapterMissing, std::nullopt, std::nullopt),
            fakeService("Wi-Fi", "en0", Kind::disabled, "192.168.0.42", "255.255.255.0"),
        });
        auto env = environment();
        FakeNetwork::install(env, network);
        makeModel(std::move(env));
    }

    std::unique_ptr<BridgeCheckSheet> makeSheet(const char* service = "Stage", bool autoStart = false) {
        return std::make_unique<BridgeCheckSheet>(*model, QString::fromUtf8(service), autoStart, nullptr,
                                                  capture.environment(temp.path()));
    }
    static void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    template <class T>
    static T* child(QWidget& w, const char* name) {
        return w.findChild<T*>(QString::fromUtf8(name));
    }
    static QStringList texts(QWidget& w, const char* name) {
        QStringList out;
        for (auto* label : w.findChildren<QLabel*>(QString::fromUtf8(name))) out << label->text();
        return out;
    }

    QTemporaryDir temp;
    FakeCapture capture;
    std::shared_ptr<FakeNetwork> network = std::make_shared<FakeNetwork>();
};

TEST_F(SheetTest, SetupOffersTheComparableServices) {
    auto sheet = makeSheet();
    EXPECT_EQ(sheet->size(), QSize(600, 560));
    EXPECT_EQ(child<QLabel>(*sheet, "listenOn")->text(), "Stage");
    auto* picker = child<QComboBox>(*sheet, "compareWith");
    ASSERT_NE(picker, nullptr);
    QStringList entries;
    for (int i = 0; i < picker->count(); ++i) entries << picker->itemText(i);
    EXPECT_EQ(entries, (QStringList{QString::fromUtf8("Nothing \u2014 this interface only"), QString(),
                                    QString::fromUtf8("Office \u2014 192.168.1.20"),
                                    QString::fromUtf8("Spare \u2014 No cable")}));
    EXPECT_TRUE(child<QLabel>(*sheet, "explanation")->text().startsWith("Listens for 15 seconds"));

    sheet->setOther("Office");
    settle();
    EXPECT_TRUE(child<QLabel>(*sheet, "explanation")->text().startsWith("Listens on both for 15 seconds"));
    EXPECT_EQ(child<QComboBox>(*sheet, "compareWith")->currentText(), QString::fromUtf8("Office \u2014 192.168.1.20"));
    sheet->setOther("");
    settle();
    EXPECT_TRUE(child<QLabel>(*sheet, "explanation")->text().startsWith("Listens for 15 seconds"));

    // Alone on the computer: no divider, only "Nothing".
    network->setServices({fakeService("Stage", "en5", Kind::connected, "10.0.1.5", "255.255.255.0")});
    refreshNow();
    settle();
    EXPECT_EQ(child<QComboBox>(*sheet, "compareWith")->count(), 1);
}

TEST_F(SheetTest, ButtonsByPhaseAndService) {
    auto sheet = makeSheet();
    auto* start = child<QPushButton>(*sheet, "startCheck");
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(start->isEnabled());
    EXPECT_TRUE(start->isDefault());
    EXPECT_EQ(child<QPushButton>(*sheet, "close")->text(), "Cancel");
    EXPECT_EQ(child<QPushButton>(*sheet, "runAgain"), nullptr);

    auto missing = makeSheet("Gone");
    EXPECT_FALSE(child<QPushButton>(*missing, "startCheck")->isEnabled());
    missing->start();  // does nothing
    EXPECT_TRUE(capture.launches.empty());
    EXPECT_EQ(missing->checker().phase().kind, PhaseKind::idle);
}

TEST_F(SheetTest, ARunCountsDownThenShowsItsResults) {
    capture.finishAtOnce = false;
    capture.captures = {line("00:1d:c1:00:00:01", "Request who-has 10.0.1.1 tell 10.0.1.30, length 28") +
                        line("a8:60:b6:00:00:02", "Request who-has 10.0.1.1 tell 169.254.3.4, length 28")};
    auto sheet = makeSheet();
    sheet->show();
    settle();
    saveScreenshot(*sheet, "bridge-check-idle");
    child<QPushButton>(*sheet, "startCheck")->click();
    settle();
    ASSERT_EQ(sheet->checker().phase().kind, PhaseKind::running);
    EXPECT_EQ(child<QPushButton>(*sheet, "startCheck"), nullptr);
    EXPECT_EQ(child<QPushButton>(*sheet, "close")->text(), "Cancel");
    EXPECT_EQ(child<QLabel>(*sheet, "countdown")->text(), QString::fromUtf8("Listening\u2026 17 s"));
    EXPECT_EQ(child<QProgressBar>(*sheet, "countdownBar")->value(), 0);

    capture.now += std::chrono::milliseconds(9000);
    ASSERT_TRUE(eventually([&] { return child<QLabel>(*sheet, "countdown")->text() == QString::fromUtf8("Listening\u2026 8 s"); }));
    saveScreenshot(*sheet, "bridge-check-running");
    capture.now += std::chrono::milliseconds(6600);
    ASSERT_TRUE(eventually([&] { return child<QLabel>(*sheet, "countdown")->text() == QString::fromUtf8("Listening\u2026 1 s"); }));
    capture.now += std::chrono::milliseconds(900);
    ASSERT_TRUE(eventually([&] { return child<QLabel>(*sheet, "countdown")->text() == QString::fromUtf8("Analysing\u2026"); }));
    EXPECT_EQ(child<QProgressBar>(*sheet, "countdownBar")->value(), 1000);

    capture.finish();
    ASSERT_TRUE(eventually([&] { return sheet->checker().phase().kind == PhaseKind::done; }));
    settle();
    EXPECT_EQ(child<QWidget>(*sheet, "verdict")->findChild<QLabel*>("text")->text(), "Nothing unusual heard");
    saveScreenshot(*sheet, "bridge-check-done-one-interface");
    EXPECT_EQ(child<QPushButton>(*sheet, "close")->text(), "Done");
    ASSERT_NE(child<QPushButton>(*sheet, "runAgain"), nullptr);

    auto* heading = child<QWidget>(*sheet, "port:en5")->findChild<QToolButton*>("heading");
    EXPECT_EQ(heading->text(), QString::fromUtf8("Stage (en5) \u2014 2 packets, 2 devices, 2 subnets"));
    EXPECT_EQ(texts(*sheet, "subnets"), QStringList{"Subnets: 10.0.1.0/24, 169.254.0.0/16 (self-assigned)"});
    EXPECT_EQ(texts(*sheet, "maker"), (QStringList{"Audinate", "Unknown maker"}));
    EXPECT_EQ(texts(*sheet, "mac"), (QStringList{"00:1d:c1:00:00:01", "a8:60:b6:00:00:02"}));
    EXPECT_EQ(texts(*sheet, "ips"), (QStringList{"10.0.1.30", "169.254.3.4"}));

    // A collapsed section stays collapsed for the next run.
    heading->click();
    settle();
    EXPECT_EQ(sheet->collapsedPorts(), std::set<std::string>{"en5"});
    EXPECT_TRUE(texts(*sheet, "maker").isEmpty());
    capture.finishAtOnce = true;
    child<QPushButton>(*sheet, "runAgain")->click();
    ASSERT_TRUE(eventually([&] { return capture.launches.size() == 2 && sheet->checker().phase().kind == PhaseKind::done; }));
    settle();
    EXPECT_TRUE(texts(*sheet, "maker").isEmpty());
    EXPECT_EQ(sheet->collapsedPorts(), std::set<std::string>{"en5"});
}

TEST_F(SheetTest, TwoInterfacesAndTheirVerdict) {
    capture.captures = {line("00:1d:c1:00:00:01", "Request who-has 10.0.1.1 tell 10.0.1.30, length 28"),
                        line("00:1d:c1:00:00:02", "Request who-has 192.168.1.1 tell 192.168.1.30, length 28")};
    auto sheet = makeSheet();
    sheet->setOther("Office");
    sheet->start();
    ASSERT_EQ(capture.launches.size(), 1u);
    EXPECT_EQ(capture.launches[0].files.captures.size(), 2u);
    ASSERT_TRUE(eventually([&] { return sheet->checker().phase().kind == PhaseKind::done; }));
    settle();
    sheet->show();
    settle();
    EXPECT_EQ(child<QWidget>(*sheet, "verdict")->findChild<QLabel*>("text")->text(), "No bridging found");
    saveScreenshot(*sheet, "bridge-check-done-two-interfaces");
    QStringList titles;
    for (auto* row : sheet->findChildren<QWidget*>("findingTitle")) titles << row->findChild<QLabel*>("text")->text();
    EXPECT_EQ(titles, QStringList{"Stage and Office look separate"});
    EXPECT_EQ(texts(*sheet, "findingDetail"),
              QStringList{"Test broadcasts didn't cross and no device appeared on both."});
}

TEST_F(SheetTest, AFailureShowsAboveTheSetupAndAutoStartRunsOnce) {
    capture.missingInterfaces = {"en5"};
    auto sheet = makeSheet("Stage", true);
    QSignalSpy starts(&sheet->checker(), &BridgeChecker::phaseChanged);
    sheet->show();
    ASSERT_TRUE(eventually([&] { return sheet->checker().phase().kind == PhaseKind::failed; }));
    settle();
    auto* failure = child<QWidget>(*sheet, "failure");
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->findChild<QLabel*>("text")->text(), BridgeChecker::missingInterfaceMessage("en5"));
    EXPECT_NE(child<QComboBox>(*sheet, "compareWith"), nullptr);
    EXPECT_TRUE(child<QPushButton>(*sheet, "startCheck")->isEnabled());
    sheet->hide();
    sheet->show();
    settle();
    EXPECT_EQ(starts.count(), 1);
    EXPECT_TRUE(capture.launches.empty());
}

}  // namespace
