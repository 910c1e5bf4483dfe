#include "Ping/SpeedTestRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QThreadPool>
#include <QUuid>

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

#include <nlohmann/json.hpp>

#include "Foundation/Text.h"
#include "Platform/ChildProcess.h"
#include "Platform/Defaults.h"
#include "Platform/Shell.h"
#include "Platform/ToolPaths.h"

// The tool's process id goes to no other process until the test's thread has reaped it. The thread
// reaps it only under this lock, and the tool is signalled only under it and only while not reaped, so a
// signal can never reach a process that took the id over.
struct SpeedTestRunner::Tool {
    std::mutex lock;
    pid_t pid = 0;
    bool reaped = false;

    // Asks the tool to end, its children first (the tool's own helpers) when asked to.
    bool terminate(bool children) {
        std::lock_guard hold(lock);
        if (pid <= 0 || reaped) return false;
        if (children) Shell::run("/usr/bin/pkill", {"-TERM", "-P", Text::formatInt(pid)});
        ::kill(pid, SIGTERM);
        return true;
    }
};

namespace {

std::mutex optionsLock;
std::optional<SpeedTest::Options> learntOptions;
std::atomic<long long> helpLimitMs{5000};

double nowSinceReference() {
    return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0 - SpeedTest::referenceDateOffset;
}

// Runs `fn` on the main thread if the runner still exists then.
template <class F>
void onMain(const QPointer<SpeedTestRunner>& runner, F fn) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [runner, fn = std::move(fn)]() mutable {
            if (runner) fn(runner.data());
        },
        Qt::QueuedConnection);
}

// One test, on its own thread: the tool on a fresh pseudo-terminal as its controlling terminal (it
// prints progress only to a terminal), every chunk of its output read as it comes.
void runTest(QPointer<SpeedTestRunner> runner, std::shared_ptr<SpeedTestRunner::Tool> tool, QString device,
             std::string program, std::vector<std::string> arguments, std::string jsonPath, bool outputFile) {
    int master = -1, slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        const QString error = QString::fromLocal8Bit(std::strerror(errno));
        onMain(runner, [device, error](SpeedTestRunner* r) { r->launchFailed(device, error); });
        return;
    }
    // Neither end may leak into another child started meanwhile (a ping holding the terminal open would
    // keep the end of the test from being seen); the tool gets the terminal through dup2, which clears it.
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave, F_SETFD, FD_CLOEXEC);
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) report[0] = report[1] = -1;

    std::vector<char*> argv;
    argv.push_back(program.data());
    for (auto& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        ::setsid();
        ::ioctl(slave, TIOCSCTTY, 0);
        ::dup2(slave, STDIN_FILENO);
        ::dup2(slave, STDOUT_FILENO);
        ::dup2(slave, STDERR_FILENO);
        if (slave > STDERR_FILENO) ::close(slave);
        ::signal(SIGPIPE, SIG_DFL);
        ::execv(program.c_str(), argv.data());
        const int error = errno;
        if (report[1] >= 0) (void)!::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(slave);
    if (pid > 0) {
        std::lock_guard hold(tool->lock);
        tool->pid = pid;
    }
    if (report[1] >= 0) ::close(report[1]);
    int launchError = pid < 0 ? errno : 0;
    if (pid > 0 && report[0] >= 0) {
        int error = 0;
        ssize_t n;
        do n = ::read(report[0], &error, sizeof error);
        while (n < 0 && errno == EINTR);
        if (n == sizeof error) launchError = error;
    }
    if (report[0] >= 0) ::close(report[0]);
    if (launchError != 0) {
        if (pid > 0) {
            std::lock_guard hold(tool->lock);
            ::waitpid(pid, nullptr, 0);
            tool->reaped = true;
        }
        ::close(master);
        const QString error = QString::fromLocal8Bit(std::strerror(launchError));
        onMain(runner, [device, error](SpeedTestRunner* r) { r->launchFailed(device, error); });
        return;
    }
    onMain(runner, [pid](SpeedTestRunner* r) { r->launched(pid); });

    std::string collected;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // EIO once the terminal's last user has gone
        const std::string_view chunk(buffer, static_cast<size_t>(n));
        collected.append(chunk);
        // Only the new chunk is read for figures: the whole output would find old lines again.
        if (const auto live = SpeedTest::parseLive(Text::validUtf8(chunk))) {
            const SpeedTest::Live figures = *live;
            onMain(runner, [figures](SpeedTestRunner* r) { r->setLive(figures); });
        }
    }
    ::close(master);
    // Waits for the end without reaping, then reaps where a signal cannot be under way.
    siginfo_t ended{};
    while (::waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
    int status = 0;
    {
        std::lock_guard hold(tool->lock);
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        tool->reaped = true;
    }
    const bool signalled = WIFSIGNALED(status);

    std::string json;
    if (outputFile) {
        QFile file(QString::fromStdString(jsonPath));
        if (file.open(QIODevice::ReadOnly)) json = file.readAll().toStdString();
    } else if (const auto object = SpeedTest::jsonObject(collected)) {
        json = *object;
    }
    QFile::remove(QString::fromStdString(jsonPath));
    const QByteArray bytes = QByteArray::fromStdString(json);
    // On the terminal, the tool's standard error is part of its output: no separate error text.
    onMain(runner, [device, bytes, signalled](SpeedTestRunner* r) { r->finishTest(device, bytes, signalled, QString()); });
}

}  // namespace

std::optional<SpeedTest::Options> SpeedTestRunner::options() {
    std::lock_guard lock(optionsLock);
    return learntOptions;
}

void SpeedTestRunner::forgetOptions() {
    std::lock_guard lock(optionsLock);
    learntOptions.reset();
}

void SpeedTestRunner::setHelpTimeLimit(std::chrono::milliseconds limit) { helpLimitMs.store(limit.count()); }

SpeedTestRunner::SpeedTestRunner(QObject* parent) : QObject(parent) { load(); }

SpeedTestRunner::~SpeedTestRunner() {
    if (m_tool) m_tool->terminate(false);
    if (m_worker.joinable()) m_worker.join();
}

void SpeedTestRunner::waitForTestThread() {
    if (m_worker.joinable()) m_worker.join();
}

void SpeedTestRunner::run(const QString& device) {
    if (m_running || m_learning) return;
    if (const auto known = options()) return begin(device, *known);

    // The help text is read off the main thread, with a time limit: a tool that hangs offers nothing.
    m_learning = true;
    QPointer<SpeedTestRunner> self(this);
    QThreadPool::globalInstance()->start([self, device] {
        ChildProcess::Options run;
        run.mergeErrors = true;
        run.timeLimit = std::chrono::milliseconds(helpLimitMs.load());
        const auto result = ChildProcess::run(ToolPaths::resolve(SpeedTest::tool), {"-h"}, run);
        const std::string help = result.started && !result.timedOut ? Text::validUtf8(result.output) : std::string();
        const SpeedTest::Options found = SpeedTest::options(help);
        onMain(self, [device, found](SpeedTestRunner* r) {
            {
                std::lock_guard lock(optionsLock);
                if (!learntOptions) learntOptions = found;
            }
            r->m_learning = false;
            r->begin(device, *options());
        });
    });
}

void SpeedTestRunner::begin(const QString& device, const SpeedTest::Options& options) {
    if (m_running) return;
    if (!options.interface) {
        m_errors[device] = QString::fromUtf8(noInterfaceMessage);
        emit changed();
        return;
    }
    m_running = device;
    m_startedAt = std::chrono::steady_clock::now();
    m_errors.erase(device);
    m_live.reset();
    emit changed();

    const QString jsonPath = QDir(QDir::tempPath())
                                 .filePath(QStringLiteral("vantrel-speedtest-") +
                                           QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".json"));
    const auto arguments = SpeedTest::toolArguments(device.toStdString(), jsonPath.toStdString(), options);
    if (m_worker.joinable()) m_worker.join();  // the previous test's thread has posted its end already
    m_tool = std::make_shared<Tool>();
    m_worker = std::thread(runTest, QPointer<SpeedTestRunner>(this), m_tool, device, ToolPaths::resolve(SpeedTest::tool),
                           arguments, jsonPath.toStdString(), options.outputFile);
}

void SpeedTestRunner::launched(qint64 pid) {
    if (!m_running) return;
    m_process = pid;
    emit changed();
}

void SpeedTestRunner::launchFailed(const QString& device, const QString& error) {
    m_errors[device] = error;
    m_running.reset();
    m_startedAt.reset();
    m_process.reset();
    m_live.reset();
    emit changed();
}

void SpeedTestRunner::setLive(const SpeedTest::Live& live) {
    if (!m_running) return;
    m_live = live;
    emit changed();
}

void SpeedTestRunner::finishTest(const QString& device, const QByteArray& json, bool signalled, const QString& errorText) {
    const auto result = SpeedTest::parse(std::string_view(json.constData(), static_cast<size_t>(json.size())), nowSinceReference());
    if (!result) {
        if (signalled) {
            m_errors[device] = QString::fromUtf8(stoppedMessage);
        } else {
            const QString trimmed = errorText.trimmed();
            m_errors[device] = trimmed.isEmpty() ? QString::fromUtf8(incompleteMessage) : trimmed;
        }
    } else {
        auto& list = m_results[device];
        list.insert(list.begin(), *result);
        if (list.size() > resultsKept) list.resize(resultsKept);
        Defaults::set(QString::fromLatin1(resultsKey), QString::fromUtf8(encodeResults(m_results)));
    }
    m_running.reset();
    m_startedAt.reset();
    m_process.reset();
    m_live.reset();
    emit changed();
}

bool SpeedTestRunner::stop() {
    if (!m_process || !m_tool) return false;
    return m_tool->terminate(true);
}

QByteArray SpeedTestRunner::encodeResults(const std::map<QString, std::vector<SpeedTest::Result>>& results) {
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [device, list] : results) {
        nlohmann::json array = nlohmann::json::array();
        for (const auto& result : list) array.push_back(SpeedTest::encode(result));
        json[device.toStdString()] = array;
    }
    return QByteArray::fromStdString(json.dump());
}

std::optional<std::map<QString, std::vector<SpeedTest::Result>>> SpeedTestRunner::decodeResults(const QByteArray& data) {
    const auto json = nlohmann::json::parse(data.constData(), data.constData() + data.size(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    std::map<QString, std::vector<SpeedTest::Result>> out;
    for (const auto& [device, list] : json.items()) {
        if (!list.is_array()) return std::nullopt;
        auto& into = out[QString::fromStdString(device)];
        for (const auto& item : list) {
            // A stored result always has its date; one without is not of the stored form.
            if (!item.is_object() || !item.contains("date") || !item["date"].is_number()) return std::nullopt;
            const auto result = SpeedTest::decode(item, 0);
            if (!result) return std::nullopt;
            into.push_back(*result);
        }
    }
    return out;
}

void SpeedTestRunner::load() {
    const QVariant stored = Defaults::value(QString::fromLatin1(resultsKey));
    QByteArray data;
    if (stored.typeId() == QMetaType::QString)
        data = stored.toString().toUtf8();
    else if (stored.typeId() == QMetaType::QByteArray)
        data = stored.toByteArray();
    else
        return;
    // An unreadable value is left alone; the next result replaces it.
    if (auto results = decodeResults(data)) m_results = std::move(*results);
}
