#pragma once
// Network namespaces made by a test, and removed with it: everything the tests of the bridge check, the
// PTP listener, the Dante browser and DMX send or receive there stays inside them. Where namespaces cannot be made
// (no root, a chroot without the `ip` tool or without namespace support), `make` fails with the reason and
// the test skips.
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

class TestNamespaces {
public:
    ~TestNamespaces() {
        for (auto it = m_made.rbegin(); it != m_made.rend(); ++it) ip({"netns", "del", *it});
    }

    // A short unique name for this test process.
    static QString name(const char* stem, const char* suffix) {
        return QString::fromLatin1(stem) + QString::number(::getpid()) + QString::fromLatin1(suffix);
    }

    // Checks root and the tool; nothing when namespaces may be tried, else why not.
    std::optional<std::string> unavailable() {
        if (::geteuid() != 0) return "making network namespaces needs root";
        m_tool = QStandardPaths::findExecutable("ip", {"/usr/sbin", "/sbin", "/usr/bin", "/bin"});
        if (m_tool.isEmpty()) return "no `ip` tool (iproute2) to make network namespaces";
        return std::nullopt;
    }

    bool make(const QString& ns) {
        if (!ip({"netns", "add", ns})) return false;
        m_made.push_back(ns);
        // IPv6 off: no router solicitations or address announcements from the test's own links.
        return exec(ns, {"sysctl", "-q", "-w", "net.ipv6.conf.all.disable_ipv6=1"}) &&
               exec(ns, {"sysctl", "-q", "-w", "net.ipv6.conf.default.disable_ipv6=1"}) &&
               ip({"-n", ns, "link", "set", "lo", "up"});
    }

    bool ip(const QStringList& args) { return run(m_tool.isEmpty() ? QStringLiteral("ip") : m_tool, args); }
    // A program run inside the namespace.
    bool exec(const QString& ns, const QStringList& command) {
        return ip(QStringList{"netns", "exec", ns} + command);
    }

    bool run(const QString& program, const QStringList& args) {
        QProcess process;
        process.start(program, args);
        if (!process.waitForFinished(30000)) {
            process.kill();
            process.waitForFinished();
            m_lastError = program.toStdString() + " " + args.join(' ').toStdString() + ": did not finish";
            return false;
        }
        m_lastError = program.toStdString() + " " + args.join(' ').toStdString() + ": " +
                      process.readAllStandardError().trimmed().toStdString();
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    const std::string& lastError() const { return m_lastError; }

    // Runs `work` on a thread of its own that has entered the namespace; nothing when it cannot enter.
    template <class Work>
    static auto in(const QString& ns, Work work) -> std::optional<decltype(work())> {
        std::optional<decltype(work())> result;
        std::thread thread([&] {
            Entered entered(ns);
            if (entered) result = work();
        });
        thread.join();
        return result;
    }

    // Moves the calling thread into the namespace for its lifetime, and back afterwards. Sockets opened
    // meanwhile stay in the namespace; threads started meanwhile start there.
    class Entered {
    public:
        explicit Entered(const QString& ns) {
            m_home = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
            const int fd = ::open(("/run/netns/" + ns.toStdString()).c_str(), O_RDONLY | O_CLOEXEC);
            m_entered = fd >= 0 && m_home >= 0 && ::setns(fd, CLONE_NEWNET) == 0;
            if (fd >= 0) ::close(fd);
        }
        ~Entered() {
            if (m_entered) ::setns(m_home, CLONE_NEWNET);
            if (m_home >= 0) ::close(m_home);
        }
        Entered(const Entered&) = delete;
        Entered& operator=(const Entered&) = delete;
        explicit operator bool() const { return m_entered; }

    private:
        int m_home = -1;
        bool m_entered = false;
    };

private:
    QString m_tool;
    std::vector<QString> m_made;
    std::string m_lastError;
};
