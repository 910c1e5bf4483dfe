// The speed test runner against the stand-in's network-quality tool, in each of its modes.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "Ping/SpeedTestRunner.h"
#include "Platform/Defaults.h"
#include "Support/TestSupport.h"

namespace {

class SpeedTestRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        Defaults::setFolder(home.filePath("config"));
        SpeedTestRunner::forgetOptions();
        SpeedTestRunner::setHelpTimeLimit(std::chrono::milliseconds(5000));
    }
    void TearDown() override { SpeedTestRunner::forgetOptions(); }

    // Runs one test of `device` to its end; the live figures seen on the way are kept.
    void runToEnd(SpeedTestRunner& runner, const QString& device) {
        sawRunning = false;  // this run's start, not an earlier one's
        QMetaObject::Connection watch = QObject::connect(&runner, &SpeedTestRunner::changed, &runner, [&] {
            if (runner.live()) liveSeen.push_back(*runner.live());
            if (runner.running()) sawRunning = true;
        });
        runner.run(device);
        ASSERT_TRUE(QTest::qWaitFor([&] { return sawRunning || runner.errors().contains(device); }, 30000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !runner.running(); }, 60000));
        QObject::disconnect(watch);
    }

    static QByteArray stored() {
        const QVariant value = Defaults::value(QString::fromLatin1(SpeedTestRunner::resultsKey));
        return value.typeId() == QMetaType::QString ? value.toString().toUtf8() : value.toByteArray();
    }

    QTemporaryDir home;
    // A temporary folder of this case's own: the check that no report file is left behind must not see
    // the files of cases running beside it.
    QTemporaryDir temp;
    ScopedEnv tmp{"TMPDIR", temp.path().toStdString()};
    ScopedEnv root{"VANTREL_TOOL_ROOT", std::string(VANTREL_TOOL_ROOT_BUILD)};
    ScopedEnv frames{"VANTREL_NQ_FRAMES", std::string("8")};
    ScopedEnv pace{"VANTREL_NQ_FRAME_MS", std::string("2")};
    std::vector<SpeedTest::Live> liveSeen;
    bool sawRunning = false;
};

TEST_F(SpeedTestRunnerTest, StoresTheResultAndShowsLiveFigures) {
    for (const char* offer : {"", "c"}) {  // the report on the terminal, as a current macOS gives it, or in a file
        SCOPED_TRACE(offer);
        SpeedTestRunner::forgetOptions();
        liveSeen.clear();
        sawRunning = false;
        ScopedEnv help("VANTREL_NQ_OFFER", std::string(offer));
        SpeedTestRunner runner;
        runToEnd(runner, "en0");
        EXPECT_TRUE(sawRunning);
        ASSERT_FALSE(liveSeen.empty());
        EXPECT_EQ(liveSeen.back(), (SpeedTest::Live{151.836, 1123, 25.321, 986}));
        EXPECT_FALSE(runner.live());
        EXPECT_FALSE(runner.startedAt());
        EXPECT_FALSE(runner.process());
        EXPECT_TRUE(runner.errors().empty());
        ASSERT_EQ(runner.results().at("en0").size(), 1u);
        const auto& result = runner.results().at("en0").front();
        EXPECT_EQ(result.interfaceName, "en0");
        EXPECT_EQ(result.downloadBps, 151836000);
        EXPECT_EQ(SpeedTestRunner::decodeResults(stored()), runner.results());
        Defaults::remove(QString::fromLatin1(SpeedTestRunner::resultsKey));
    }
    // No report file is left behind.
    EXPECT_TRUE(QDir::temp().entryList({"vantrel-speedtest-*.json"}).isEmpty());
}

TEST_F(SpeedTestRunnerTest, KeepsTheFiveNewestAndLoadsThemAgain) {
    {
        SpeedTestRunner runner;
        for (int i = 0; i < 6; ++i) runToEnd(runner, "en0");
        runToEnd(runner, "en7");
        const auto& list = runner.results().at("en0");
        ASSERT_EQ(list.size(), 5u);
        for (size_t i = 1; i < list.size(); ++i) EXPECT_GE(list[i - 1].date, list[i].date);  // newest first
        EXPECT_EQ(runner.results().at("en7").size(), 1u);
    }
    SpeedTestRunner again;
    EXPECT_EQ(again.results().at("en0").size(), 5u);
    EXPECT_EQ(again.results(), *SpeedTestRunner::decodeResults(stored()));
}

TEST_F(SpeedTestRunnerTest, UnreadableStoredResultsAreReplacedByTheNext) {
    Defaults::set(QString::fromLatin1(SpeedTestRunner::resultsKey), QStringLiteral("{\"en0\": [{\"dl_throughput\": \"x\"}]}"));
    SpeedTestRunner runner;
    EXPECT_TRUE(runner.results().empty());
    EXPECT_EQ(stored(), QByteArray("{\"en0\": [{\"dl_throughput\": \"x\"}]}"));  // left alone until then
    runToEnd(runner, "en0");
    EXPECT_EQ(SpeedTestRunner::decodeResults(stored()), runner.results());
}

TEST_F(SpeedTestRunnerTest, RunsWithoutAResult) {
    const struct {
        const char* mode;
        const char* error;
    } cases[] = {
        {"no-report", SpeedTestRunner::incompleteMessage},
        {"no-throughput", SpeedTestRunner::incompleteMessage},
        {"text-throughput", SpeedTestRunner::incompleteMessage},
        {"offline", SpeedTestRunner::incompleteMessage},  // a report of an error and nothing measured
        {"stop", SpeedTestRunner::stoppedMessage},  // ended by a signal, no report
    };
    for (const auto& c : cases) {
        ScopedEnv mode("VANTREL_NQ_MODE", std::string(c.mode));
        SpeedTestRunner runner;
        runToEnd(runner, "en0");
        EXPECT_EQ(runner.errors().at("en0"), QString::fromUtf8(c.error)) << c.mode;
        EXPECT_TRUE(runner.results().empty()) << c.mode;
    }
    // A report written to its file before the signal is a result like any other.
    SpeedTestRunner::forgetOptions();
    ScopedEnv mode("VANTREL_NQ_MODE", std::string("stop-after-report"));
    ScopedEnv file("VANTREL_NQ_OFFER", std::string("c"));
    SpeedTestRunner runner;
    runToEnd(runner, "en0");
    EXPECT_TRUE(runner.errors().empty());
    EXPECT_EQ(runner.results().at("en0").size(), 1u);
}

TEST_F(SpeedTestRunnerTest, StopEndsTheRunningTest) {
    ScopedEnv mode("VANTREL_NQ_MODE", std::string("hang"));
    SpeedTestRunner runner;
    runner.stop();  // nothing runs: nothing happens
    runner.run("en0");
    // The tool hangs after its first frames; the live figures are shown meanwhile.
    ASSERT_TRUE(QTest::qWaitFor([&] { return runner.process() && runner.live(); }, 30000));
    EXPECT_EQ(runner.running(), "en0");
    EXPECT_TRUE(runner.stop());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !runner.running(); }, 30000));
    EXPECT_EQ(runner.errors().at("en0"), QString::fromUtf8(SpeedTestRunner::stoppedMessage));
    EXPECT_FALSE(runner.live());
}

TEST_F(SpeedTestRunnerTest, StopLeavesAToolThatHasEnded) {
    SpeedTestRunner runner;
    std::optional<bool> signalled;
    // As the tool's start is heard, and before its end can be: let the tool end and be reaped. Its process
    // id is still known here, but may already be another process's, which must not be signalled.
    QObject::connect(&runner, &SpeedTestRunner::changed, &runner, [&] {
        if (signalled || !runner.process()) return;
        runner.waitForTestThread();
        EXPECT_EQ(runner.running(), "en0");
        signalled = runner.stop();
    });
    runner.run("en0");
    ASSERT_TRUE(QTest::qWaitFor([&] { return signalled && !runner.running(); }, 30000));
    EXPECT_FALSE(*signalled);
    EXPECT_TRUE(runner.errors().empty());
    EXPECT_EQ(runner.results().at("en0").size(), 1u);  // the run's report still counts
}

TEST_F(SpeedTestRunnerTest, OneTestAtATime) {
    ScopedEnv mode("VANTREL_NQ_MODE", std::string("hang"));
    SpeedTestRunner runner;
    runner.run("en0");
    runner.run("en7");  // while the options are learnt
    ASSERT_TRUE(QTest::qWaitFor([&] { return runner.process().has_value(); }, 30000));
    runner.run("en7");  // while the test runs
    runner.run("en0");
    EXPECT_EQ(runner.running(), "en0");
    EXPECT_TRUE(runner.errors().empty());
    runner.stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !runner.running(); }, 30000));
    EXPECT_FALSE(runner.errors().contains("en7"));
}

TEST_F(SpeedTestRunnerTest, ANewRunClearsOnlyItsOwnError) {
    SpeedTestRunner runner;
    {
        ScopedEnv mode("VANTREL_NQ_MODE", std::string("no-report"));
        runToEnd(runner, "en0");
        runToEnd(runner, "en7");
    }
    ASSERT_EQ(runner.errors().size(), 2u);
    runner.run("en0");
    EXPECT_FALSE(runner.errors().contains("en0"));  // gone as the test starts
    EXPECT_TRUE(runner.errors().contains("en7"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !runner.running(); }, 60000));
    EXPECT_FALSE(runner.errors().contains("en0"));
    EXPECT_TRUE(runner.errors().contains("en7"));
}

TEST_F(SpeedTestRunnerTest, AToolWithoutInterfaceBindingIsNotRun) {
    ScopedEnv help("VANTREL_NQ_OMIT", std::string("I"));
    SpeedTestRunner runner;
    runToEnd(runner, "en0");
    EXPECT_FALSE(sawRunning);
    EXPECT_EQ(runner.errors().at("en0"), QString::fromUtf8(SpeedTestRunner::noInterfaceMessage));
    EXPECT_EQ(SpeedTestRunner::options(), (SpeedTest::Options{false, true, false, false}));
}

TEST_F(SpeedTestRunnerTest, AHungHelpDoesNotHoldTheWindow) {
    ScopedEnv mode("VANTREL_NQ_MODE", std::string("hang-help"));
    SpeedTestRunner::setHelpTimeLimit(std::chrono::milliseconds(300));
    SpeedTestRunner runner;
    runner.run("en0");
    // run() came back before the tool answered: the help is read elsewhere.
    EXPECT_TRUE(runner.errors().empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return runner.errors().contains("en0"); }, 30000));
    EXPECT_EQ(runner.errors().at("en0"), QString::fromUtf8(SpeedTestRunner::noInterfaceMessage));
    EXPECT_EQ(SpeedTestRunner::options(), SpeedTest::Options{});
}

TEST_F(SpeedTestRunnerTest, AToolThatCannotStart) {
    SpeedTestRunner runner;
    runToEnd(runner, "en0");  // learns the options from the stand-in
    QTemporaryDir empty;
    ScopedEnv gone("VANTREL_TOOL_ROOT", empty.path().toStdString());
    runToEnd(runner, "en0");
    EXPECT_EQ(runner.errors().at("en0"), QStringLiteral("No such file or directory"));
    EXPECT_FALSE(runner.running());
    EXPECT_FALSE(runner.process());
}

}  // namespace
