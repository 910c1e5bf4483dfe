#pragma once
// The speed test of one interface at a time: runs the network-quality tool on a pseudo-terminal of its
// own (so the tool prints its live progress), publishes the live figures, keeps the last five results
// of every interface in the user defaults and the error of every interface's last failed run.
#include <QDateTime>
#include <QObject>
#include <QString>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "Ping/SpeedTest.h"

class SpeedTestRunner : public QObject {
    Q_OBJECT
public:
    static constexpr const char* resultsKey = "speedtest.results";
    static constexpr std::size_t resultsKept = 5;
    static constexpr const char* noInterfaceMessage = "This version of macOS's networkQuality can't test a single interface.";
    static constexpr const char* stoppedMessage = "Stopped.";
    static constexpr const char* incompleteMessage = "The test didn't complete — is this interface connected to the internet?";

    explicit SpeedTestRunner(QObject* parent = nullptr);
    ~SpeedTestRunner() override;

    // Starts a test of the device, or does nothing while a test runs (or the tool's options are still
    // being learnt for an earlier call).
    void run(const QString& device);
    // Ends the running test: its children first (the tool's own helpers), then the tool itself. A tool
    // that has already ended is not signalled (its process id may be another process's by then); true
    // when a running tool was signalled.
    bool stop();

    const std::optional<QString>& running() const { return m_running; }
    // On the steady clock: what it is used for is how long the test has run.
    const std::optional<std::chrono::steady_clock::time_point>& startedAt() const { return m_startedAt; }
    const std::map<QString, std::vector<SpeedTest::Result>>& results() const { return m_results; }
    const std::map<QString, QString>& errors() const { return m_errors; }
    const std::optional<SpeedTest::Live>& live() const { return m_live; }
    // The running tool's process identifier, once it has been started.
    std::optional<qint64> process() const { return m_process; }
    // Blocks until the test's own thread has ended: the tool has ended and been reaped, and its report
    // waits on the main thread's queue. For tests.
    void waitForTestThread();

    // What the installed tool offers, learnt once per run of the application from its help text.
    static std::optional<SpeedTest::Options> options();
    // For tests: forget what was learnt, and bound the wait for the help text.
    static void forgetOptions();
    static void setHelpTimeLimit(std::chrono::milliseconds limit);

    // The stored form: device name to results, newest first.
    static QByteArray encodeResults(const std::map<QString, std::vector<SpeedTest::Result>>& results);
    static std::optional<std::map<QString, std::vector<SpeedTest::Result>>> decodeResults(const QByteArray& data);

signals:
    // Any change of the published state.
    void changed();

public:
    // The test thread's reports, delivered on the main thread.
    void setLive(const SpeedTest::Live& live);
    void finishTest(const QString& device, const QByteArray& json, bool signalled, const QString& errorText);
    void launched(qint64 pid);
    void launchFailed(const QString& device, const QString& error);

    // The running tool, shared with the test's thread, which reaps it.
    struct Tool;

private:
    void begin(const QString& device, const SpeedTest::Options& options);
    void load();

    std::optional<QString> m_running;
    std::optional<std::chrono::steady_clock::time_point> m_startedAt;
    std::map<QString, std::vector<SpeedTest::Result>> m_results;
    std::map<QString, QString> m_errors;
    std::optional<SpeedTest::Live> m_live;
    std::optional<qint64> m_process;
    bool m_learning = false;
    std::shared_ptr<Tool> m_tool;
    std::thread m_worker;
};
