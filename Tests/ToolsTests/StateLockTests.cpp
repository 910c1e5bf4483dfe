// The stand-in's lock on the simulated Mac: runs that only read share it, so the many reads of one refresh
// run side by side; a run that changes the state (or uses up a pending fault) waits for every reader.
// The test holds a shared lock itself: a read must finish under it, a change must queue behind it (seen in
// the kernel's list of locks, not guessed from a wait).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QProcess>
#include <QTest>

#include <fstream>
#include <sstream>
#include <string>

#include "Support/MacnetsimHarness.h"

namespace {

// A shared lock on the state's lock file, as a reading run takes it.
class SharedLock {
public:
    explicit SharedLock(const std::string& statePath) : m_fd(::open((statePath + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        EXPECT_GE(m_fd, 0);
        EXPECT_EQ(::flock(m_fd, LOCK_SH), 0);
    }
    ~SharedLock() { release(); }
    void release() {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

// True while the process waits for a lock: the kernel lists its request as blocked ("-> FLOCK ... pid").
bool waitsForLock(qint64 pid) {
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string number, arrow, kind, advisory, access, owner;
        fields >> number >> arrow >> kind >> advisory >> access >> owner;
        if (arrow == "->" && kind == "FLOCK" && owner == std::to_string(pid)) return true;
    }
    return false;
}

constexpr int generousMs = 60000;  // a run that should finish: only a broken lock makes it wait this long

TEST(StandInLock, ReadsShareTheLockAndChangesWaitForIt) {
    SimulatedMac mac;
    SharedLock reader(mac.statePath());

    QProcess read;
    mac.start(read, SimulatedMac::networksetup(), {"-getinfo", "Wi-Fi"});
    ASSERT_TRUE(read.waitForFinished(generousMs)) << "a read waited for another reader";
    EXPECT_EQ(read.exitCode(), 0);
    EXPECT_TRUE(read.readAllStandardOutput().startsWith("DHCP Configuration\n"));

    // A change cannot run while anyone reads; it runs once the reader is done.
    QProcess change;
    mac.start(change, SimulatedMac::networksetup(), {"-setmanual", "Wi-Fi", "10.1.2.3", "255.255.255.0"}, true);
    ASSERT_TRUE(change.waitForStarted(generousMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return waitsForLock(change.processId()); }, generousMs)) << "a change ran beside a reader";
    EXPECT_EQ(change.state(), QProcess::Running);
    reader.release();
    ASSERT_TRUE(change.waitForFinished(generousMs));
    EXPECT_EQ(change.exitCode(), 0);
    EXPECT_EQ(stateService(mac.dump(), "Wi-Fi")["ip"], "10.1.2.3");
}

TEST(StandInLock, AReadThatMeetsAFaultTakesTheLockForItself) {
    SimulatedMac mac;
    ASSERT_EQ(mac.ctl({"fail-next", "networksetup:-getinfo", "Boom."}).exitCode, 0);
    SharedLock reader(mac.statePath());

    // Using up the fault is a change: it waits for the reader, then reports the fault once.
    QProcess faulty;
    mac.start(faulty, SimulatedMac::networksetup(), {"-getinfo", "Wi-Fi"});
    ASSERT_TRUE(faulty.waitForStarted(generousMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return waitsForLock(faulty.processId()); }, generousMs)) << "a fault was used up beside a reader";
    EXPECT_EQ(faulty.state(), QProcess::Running);
    reader.release();
    ASSERT_TRUE(faulty.waitForFinished(generousMs));
    EXPECT_EQ(faulty.exitCode(), 1);
    EXPECT_EQ(faulty.readAllStandardOutput(), "Boom.\n");
    EXPECT_EQ(mac.ns({"-getinfo", "Wi-Fi"}).exitCode, 0);
    EXPECT_TRUE(mac.dump()["faults"].empty());
}

}  // namespace
