#pragma once
// Our relay program (Tools/winrelay) run for a test: a private state file, both ports on free loopback
// ports (or every address inside a network namespace), its output lines collected, control lines sent and
// acknowledged.
#include <gtest/gtest.h>

#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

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

    // The state file as the program last wrote it.
    nlohmann::json state() const {
        QFile file(statePath());
        if (!file.open(QIODevice::ReadOnly)) return nullptr;
        return nlohmann::json::parse(file.readAll().toStdString(), nullptr, false);
    }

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
        file.write(QByteArray::fromStdString(m_state.dump(2)));
        return true;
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
    QTemporaryDir m_dir;
    QProcess m_process;
    QByteArray m_buffer;
    QStringList m_lines;
};
