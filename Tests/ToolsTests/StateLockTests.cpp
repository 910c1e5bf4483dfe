// The stand-in's lock on the simulated Mac: runs that only read share it, so the many reads of one refresh
// run side by side; a run that changes the state (or uses up a pending fault) waits for every reader.
// The test holds a shared lock itself: a read must finish under it, a change must not.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QProcess>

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
    EXPECT_FALSE(change.waitForFinished(300)) << "a change ran beside a reader";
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
    EXPECT_FALSE(faulty.waitForFinished(300)) << "a fault was used up beside a reader";
    reader.release();
    ASSERT_TRUE(faulty.waitForFinished(generousMs));
    EXPECT_EQ(faulty.exitCode(), 1);
    EXPECT_EQ(faulty.readAllStandardOutput(), "Boom.\n");
    EXPECT_EQ(mac.ns({"-getinfo", "Wi-Fi"}).exitCode, 0);
    EXPECT_TRUE(mac.dump()["faults"].empty());
}

}  // namespace
