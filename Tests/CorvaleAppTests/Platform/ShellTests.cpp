#include <gtest/gtest.h>

#include <signal.h>

#include <QFile>
#include <QTemporaryDir>

#include <thread>

#include "Interfaces/NetworkSetup.h"
#include "Platform/Shell.h"
#include "Support/TestSupport.h"
#include "Foundation/Text.h"

namespace {

std::string sh(const std::string& script, std::vector<std::string> args = {}) {
    args.insert(args.begin(), {"-c", script, "sh"});
    return Shell::run("/bin/sh", args);
}

class ShortTimeLimit {
public:
    explicit ShortTimeLimit(std::chrono::milliseconds limit) : m_old(Shell::timeLimit()) { Shell::setTimeLimit(limit); }
    ~ShortTimeLimit() { Shell::setTimeLimit(m_old); }

private:
    std::chrono::milliseconds m_old;
};

// The tools below write first and then hang; the limit counts from their start, so it must leave a busy
// machine time enough to start a shell and let it write. The tests wait this long once each.
constexpr std::chrono::milliseconds limitAfterTheFirstWrite{3000};

TEST(Shell, AToolThatCannotStartGivesTheEmptyText) {
    QTemporaryDir dir;
    const std::string notExecutable = dir.filePath("plain").toStdString();
    QFile f(QString::fromStdString(notExecutable));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\necho hi\n");
    f.close();
    EXPECT_EQ(Shell::run("/nonexistent/tool", {"-x"}), "");
    EXPECT_EQ(Shell::run(notExecutable, {}), "");
    EXPECT_EQ(Shell::run(dir.path().toStdString(), {}), "");  // a folder
}

TEST(Shell, ArgumentsArriveOneElementEachWithoutShellOrSplitting) {
    EXPECT_EQ(sh("printf '[%s]' \"$@\"", {"a b", "'", "", "$(id)", "*", "-n", "line\nbreak"}),
              "[a b]['][][$(id)][*][-n][line\nbreak]");
    EXPECT_EQ(Shell::run("/bin/echo", {"x"}), "x\n");  // not trimmed
}

TEST(Shell, StandardErrorIsCollectedInterleavedWithStandardOutput) {
    EXPECT_EQ(sh("printf 'only errors\\n' >&2"), "only errors\n");
    EXPECT_EQ(sh("printf 1; printf 2 >&2; printf 3; printf 4 >&2; exit 7"), "1234");
}

TEST(Shell, InvalidUtf8BecomesReplacementCharacters) {
    EXPECT_EQ(sh("printf 'ok \\377\\376 caf\\303\\251 \\342\\202 end'"), "ok \uFFFD\uFFFD café \uFFFD end");
}

TEST(Shell, OutputLargerThanAnyPipeBufferArrivesWhole) {
    // 1.5 MiB on standard output and 200 KiB on standard error, both before the tool exits.
    const std::string out = sh("head -c 1572864 /dev/zero | tr '\\0' a; head -c 204800 /dev/zero | tr '\\0' b >&2");
    ASSERT_EQ(out.size(), 1572864u + 204800u);
    EXPECT_EQ(std::count(out.begin(), out.end(), 'a'), 1572864);
    EXPECT_EQ(std::count(out.begin(), out.end(), 'b'), 204800);
}

TEST(Shell, ManyThreadsAtOnceEachGetTheirOwnOutput) {
    constexpr int threads = 6, runs = 15;
    std::vector<std::vector<std::string>> outputs(threads);
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([t, &outputs] {
            for (int r = 0; r < runs; ++r) outputs[t].push_back(sh("printf '%s-%s' \"$1\" \"$2\"", {std::to_string(t), std::to_string(r)}));
        });
    for (auto& th : pool) th.join();
    for (int t = 0; t < threads; ++t)
        for (int r = 0; r < runs; ++r) EXPECT_EQ(outputs[t][r], std::to_string(t) + "-" + std::to_string(r));
}

bool processEnded(long long pid) {
    if (::kill(static_cast<pid_t>(pid), 0) != 0) return true;
    // Ended but not yet reaped by its new parent counts as ended.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray line = stat.readAll();
    const int close = line.lastIndexOf(')');
    return close >= 0 && line.mid(close + 2, 1) == "Z";
}

// SIGKILL is delivered asynchronously: look again until the process has ended (it will, unless it was never
// sent the signal; then the bound of many seconds is reached and the test fails).
bool processGoesAway(const std::string& pidText) {
    const auto pid = Text::parseInt(Text::trimmedAll(pidText));
    if (!pid) return false;
    for (int i = 0; i < 1000; ++i) {
        if (processEnded(*pid)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(Shell, AHungToolIsEndedAfterTheTimeLimitWithItsOutputSoFar) {
    ShortTimeLimit limit(limitAfterTheFirstWrite);
    EXPECT_EQ(sh("printf 'partial\\n'; exec sleep 60"), "partial\n");
    // A limit of the call's own.
    Shell::setTimeLimit(std::chrono::hours(1));
    EXPECT_EQ(Shell::run("/bin/sh", {"-c", "printf more; exec sleep 60"}, limitAfterTheFirstWrite), "more");
}

TEST(Shell, TheTimeLimitEndsWhatTheToolLeftRunning) {
    ShortTimeLimit limit(limitAfterTheFirstWrite);
    // The tool exits at once, but a background child keeps the pipe open: the whole group is ended.
    const std::string out = sh("sleep 60 & echo $!");
    EXPECT_TRUE(processGoesAway(out)) << out;
}

TEST(Shell, AToolThatClosesItsOutputButKeepsRunningIsEndedToo) {
    ShortTimeLimit limit(limitAfterTheFirstWrite);
    EXPECT_EQ(sh("printf done; exec >&- 2>&-; sleep 60"), "done");
}

TEST(Shell, HostileNamesReachTheToolAsOneArgumentThroughTheJoinedScript) {
    // The script that a privileged run hands to the shell, built from command lines, checked with a real /bin/sh.
    QTemporaryDir dir;
    const std::string stub = dir.filePath("argv").toStdString();
    ASSERT_TRUE(writeExecutable(stub, "#!/bin/sh\nfor a in \"$@\"; do printf '<%s>' \"$a\"; done\necho\n"));
    const std::vector<std::string> hostile{
        "It's", "say \"hi\"", "$(touch /tmp/pwned)", "`id`", "a; rm -rf /", "x && y", "new\nline", "-leading", "",
        "back\\slash", "$HOME", "*"};
    std::string expected;
    for (const auto& h : hostile) expected += "<" + h + ">";
    expected += "\n";
    CommandLine line{stub};
    line.insert(line.end(), hostile.begin(), hostile.end());
    const std::string script = NetworkSetup::shellScript({line, line});
    EXPECT_EQ(Shell::run("/bin/sh", {"-c", script}), expected + expected);
    EXPECT_FALSE(QFile::exists("/tmp/pwned"));
}

}  // namespace
