#pragma once
// Our relay program (Tools/winrelay) run for a test: a private state file, both ports on free loopback
// ports (or every address inside a network namespace), its output lines collected, control lines sent and
// acknowledged. It may run on a full disk: a small file system of its own, in a mount namespace of its own.
#include <gtest/gtest.h>

#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

class RelayProgram {
public:
    // The relay of Tests/fixtures/Relay/relay-state.json: "WIN-PC" (id RELAY-1) with an Ethernet adapter and
    // a virtual switch adapter that carries the Mac's connection.
    static nlohmann::json fixtureState() {
        std::ifstream file(std::string(VANTREL_FIXTURES) + "/Relay/relay-state.json");
        std::stringstream text;
        text << file.rdbuf();
        return nlohmann::json::parse(text.str());
    }

    explicit RelayProgram(nlohmann::json state = fixtureState()) : m_state(std::move(state)) {
        EXPECT_TRUE(m_dir.isValid());
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { readLines(); });
    }
    ~RelayProgram() { stop(); }
    RelayProgram(const RelayProgram&) = delete;
    RelayProgram& operator=(const RelayProgram&) = delete;

    QString statePath() const { return m_dir.filePath("relay-state.json"); }

    // Why the program cannot be run on a full disk here, or nothing when it can: a mount namespace needs root.
    static std::optional<std::string> fullDiskUnavailable() {
        if (::geteuid() != 0) return "a full disk of its own needs a mount namespace, which needs root";
        if (QStandardPaths::findExecutable("unshare").isEmpty()) return "unshare (util-linux) is not installed";
        return std::nullopt;
    }
    // A shell script that covers its first argument, a folder, with a small file system of its own that it
    // fills to the last block, keeping the relay's state file that was there; then runs `then` with the rest
    // of its arguments. Run it in a mount namespace of its own: "unshare -m sh -c SCRIPT sh FOLDER COMMAND…".
    // It ends with 97 when it cannot make that file system.
    static QString fullDiskScript(const QString& then = QStringLiteral("exec \"$@\"")) {
        return QStringLiteral(
                   "dir=$1; shift\n"
                   "state=$dir/relay-state.json\n"
                   // Opened before the small file system covers the folder, and copied onto it.
                   "if [ -e \"$state\" ]; then exec 3<\"$state\" || exit 97; seeded=1; fi\n"
                   "mount -t tmpfs -o size=256k vantrel-full-disk \"$dir\" || exit 97\n"
                   "if [ -n \"$seeded\" ]; then cat <&3 >\"$state\" || exit 97; exec 3<&-; fi\n"
                   "cat /dev/zero >\"$dir/filler\" 2>/dev/null\n") +
               then + QLatin1Char('\n');
    }

    // Starts the program with this soft limit on open descriptors, as a service manager may set it.
    void setDescriptorLimit(rlim_t limit) {
        m_process.setChildProcessModifier([limit] {
            rlimit r{};
            getrlimit(RLIMIT_NOFILE, &r);
            r.rlim_cur = std::min(limit, r.rlim_max);
            setrlimit(RLIMIT_NOFILE, &r);
        });
    }
    qint64 processId() const { return m_process.processId(); }

    // Starts on 127.0.0.1 with free ports, or inside `netns` on every address with the standard ports.
    bool start(const QStringList& extra = {}, const std::optional<QString>& netns = std::nullopt) {
        if (!writeState()) return false;
        return launch(extra, netns);
    }

    // Starts as start() does, on a full disk that holds the state file (see fullDiskUnavailable()).
    bool startOnFullDisk(const QStringList& extra = {}) {
        m_fullDisk = true;
        return start(extra);
    }

    // Starts the program again, after stop(), on the state file as it left it and on the same HTTP port.
    bool restart() {
        stop();
        return launch({"--http-port", QString::number(httpPort)}, std::nullopt);
    }

    void stop() {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.kill();
        m_process.waitForFinished(10000);
    }

    // Sends a control line and waits for its "ok"; false (with the program's answer) otherwise.
    bool command(const QString& line) {
        const qsizetype from = m_lines.size();
        m_process.write((line + "\n").toUtf8());
        const auto answer = waitForLine(QString(), from, [](const QString& l) { return l == "ok" || l.startsWith("error"); });
        EXPECT_EQ(answer.value_or("no answer"), "ok") << line.toStdString() << ended();
        return answer == QStringLiteral("ok");
    }

    // The first output line (from line `from` on) that starts with `prefix` and passes `accept`.
    template <class Accept = bool (*)(const QString&)>
    std::optional<QString> waitForLine(const QString& prefix, qsizetype from = 0,
                                       Accept accept = [](const QString&) { return true; }) {
        std::optional<QString> found;
        const bool ended = QTest::qWaitFor([&] {
            for (qsizetype i = from; i < m_lines.size(); ++i)
                if (m_lines[i].startsWith(prefix) && accept(m_lines[i])) {
                    found = m_lines[i];
                    return true;
                }
            return m_process.state() == QProcess::NotRunning;
        }, 120000);  // a hang guard: the line or the program's end ends the wait
        return ended ? found : std::nullopt;
    }
    const QStringList& lines() const { return m_lines; }

    // How the program ended, with what it wrote to its error output, or nothing while it runs.
    std::string ended() {
        if (m_process.state() != QProcess::NotRunning) return {};
        return "\nwinrelay ended with exit code " + std::to_string(m_process.exitCode()) +
               (m_process.exitStatus() == QProcess::CrashExit ? " (crashed)" : "") + ": " +
               m_process.readAllStandardError().toStdString();
    }

    // Sends `request` on a connection of its own from `from` (an address of the loopback network) and returns
    // the status line of the reply, or "" when the program closed the connection without one.
    std::string statusLine(const QByteArray& request, const QHostAddress& from = QHostAddress::LocalHost) const {
        QTcpSocket socket;
        EXPECT_TRUE(socket.bind(from));
        socket.connectToHost(QHostAddress::LocalHost, httpPort);
        socket.write(request);
        QByteArray reply;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            reply += socket.readAll();
            return reply.contains("\r\n") || socket.state() == QAbstractSocket::UnconnectedState;
        }, 15000)) << "sent from " << from.toString().toStdString();
        return reply.left(reply.indexOf("\r\n")).toStdString();
    }

    // The state file as the program last wrote it (on a full disk, while the program runs).
    nlohmann::json state() const {
        const auto bytes = stateBytes();
        if (!bytes) return nullptr;
        return nlohmann::json::parse(bytes->toStdString(), nullptr, false);
    }
    std::optional<QByteArray> stateBytes() const {
        // A full disk is seen through the program's own view of the files.
        QFile file(m_fullDisk ? QStringLiteral("/proc/%1/root%2").arg(m_process.processId()).arg(statePath()) : statePath());
        if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
        return file.readAll();
    }
    // The state file's bytes as the test wrote them at the start.
    QByteArray writtenState() const { return QByteArray::fromStdString(m_state.dump(2)); }

    quint16 httpPort = 0;
    quint16 udpPort = 0;

private:
    bool launch(const QStringList& extra, const std::optional<QString>& netns) {
        m_lines.clear();
        m_buffer.clear();
        QStringList args{"--state", statePath()};
        if (netns)
            args << "--listen" << "0.0.0.0";
        else
            args << "--listen" << "127.0.0.1" << "--http-port" << "0" << "--udp-port" << "0";
        args << extra;
        if (netns)
            m_process.start("ip", QStringList{"netns", "exec", *netns, QStringLiteral(VANTREL_WINRELAY)} + args);
        else if (m_fullDisk)
            m_process.start("unshare", QStringList{"-m", "--propagation", "private", "sh", "-c", fullDiskScript(), "sh",
                                                   m_dir.path(), QStringLiteral(VANTREL_WINRELAY)} + args);
        else
            m_process.start(QStringLiteral(VANTREL_WINRELAY), args);
        if (!m_process.waitForStarted(10000)) return false;
        const auto line = waitForLine("listening ");
        if (!line) {
            ADD_FAILURE() << "winrelay did not start: " << m_process.readAllStandardError().toStdString();
            return false;
        }
        const QStringList parts = line->split(' ');  // listening http <port> udp <port>
        httpPort = parts.value(2).toUShort();
        udpPort = parts.value(4).toUShort();
        return true;
    }

    bool writeState() {
        QFile file(statePath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
        return file.write(writtenState()) == writtenState().size();
    }
    void readLines() {
        m_buffer += m_process.readAllStandardOutput();
        qsizetype newline;
        while ((newline = m_buffer.indexOf('\n')) >= 0) {
            m_lines << QString::fromUtf8(m_buffer.left(newline));
            m_buffer.remove(0, newline + 1);
        }
    }

    nlohmann::json m_state;
    bool m_fullDisk = false;
    QTemporaryDir m_dir;
    QProcess m_process;
    QByteArray m_buffer;
    QStringList m_lines;
};
