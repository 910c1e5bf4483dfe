// One running copy per user: a later start hands over to the running copy and ends, and what a crashed
// copy left behind (its lock, its socket) stops or delays nothing. Also with the real program, started
// twice, in folders of the test's own.
#include <gtest/gtest.h>

#include <QDir>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "Platform/SingleInstance.h"
#include "Support/RealProgram.h"

namespace SingleInstanceTests {

namespace {

// Serves events until the condition holds; the limit only ends a hung case.
template <class Condition>
bool eventually(Condition condition) {
    return QTest::qWaitFor(condition, 60000);
}

bool answers(const QString& socketPath) {
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    return socket.waitForConnected(1000);
}

// A socket file as a copy that was killed leaves it: bound, and nobody listening any more.
bool leaveDeadSocket(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), std::min<std::size_t>(std::size_t(name.size()), sizeof address.sun_path - 1));
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

TEST(SingleInstance, ALaterStartHandsOverAndTheRunningCopyIsAskedToShowItself) {
    QTemporaryDir runtime;
    auto running = std::make_unique<SingleInstance>(runtime.path());
    ASSERT_EQ(running->claim(), SingleInstance::Role::first);
    QSignalSpy asked(running.get(), &SingleInstance::showRequested);
    EXPECT_EQ(running->holder(), QCoreApplication::applicationPid());

    SingleInstance later(runtime.path(), 1);
    EXPECT_EQ(later.claim(), SingleInstance::Role::handedOver);
    EXPECT_TRUE(eventually([&] { return asked.count() == 1; }));

    // Once the running copy has ended, the next start is the running copy, at once.
    running.reset();
    SingleInstance next(runtime.path(), 1);
    EXPECT_EQ(next.claim(), SingleInstance::Role::first);
}

TEST(SingleInstance, WhatACrashedCopyLeftStopsNothing) {
    QTemporaryDir runtime;
    SingleInstance probe(runtime.path());
    // A lock file with nobody holding it (its holder ended), with any content, and a socket nobody serves.
    {
        QFile lock(probe.lockPath());
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write("");
    }
    ASSERT_TRUE(leaveDeadSocket(probe.socketPath()));
    ASSERT_FALSE(answers(probe.socketPath()));

    SingleInstance next(runtime.path(), 1);
    ASSERT_EQ(next.claim(), SingleInstance::Role::first);
    EXPECT_TRUE(answers(next.socketPath()));
    SingleInstance later(runtime.path(), 1);
    EXPECT_EQ(later.claim(), SingleInstance::Role::handedOver);
}

TEST(SingleInstance, ACopyThatHoldsTheLockButNeverAnswersIsSaid) {
    QTemporaryDir runtime;
    SingleInstance probe(runtime.path());
    // Held by a copy that hangs before it listens.
    const int held = ::open(QFile::encodeName(probe.lockPath()).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    ASSERT_EQ(::write(held, "4242\n", 5), 5);

    SingleInstance later(runtime.path(), 2);
    EXPECT_EQ(later.claim(), SingleInstance::Role::unanswered);
    EXPECT_EQ(later.holder(), 4242);
    ::close(held);
}

// The real program, in a home and runtime folder of the test's own, on the offscreen screen.
class RealProgram : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(home.isValid() && runtime.isValid()); }

    std::unique_ptr<QProcess> start() { return ::RealProgram::start(home.path(), runtime.path()); }

    static void end(QProcess& process) {
        if (process.state() == QProcess::NotRunning) return;
        process.kill();
        process.waitForFinished(60000);
    }

    QString socketPath() const { return runtime.path() + "/Vantrel.socket"; }

    QTemporaryDir home;
    QTemporaryDir runtime;
};

TEST_F(RealProgram, ASecondStartShowsTheRunningCopyAndEnds) {
    SingleInstance running(runtime.path());
    ASSERT_EQ(running.claim(), SingleInstance::Role::first);
    QSignalSpy asked(&running, &SingleInstance::showRequested);

    auto second = start();
    ASSERT_TRUE(second->waitForFinished(60000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_TRUE(eventually([&] { return asked.count() == 1; }));
    // It read and wrote nothing of the user's.
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/config/Vantrel/Vantrel.json"));
}

TEST_F(RealProgram, ACrashedCopyDoesNotStopTheNextStartWhichThenIsTheOneToShow) {
    auto crashed = start();
    ASSERT_TRUE(eventually([&] { return answers(socketPath()) || crashed->state() == QProcess::NotRunning; }));
    ASSERT_EQ(crashed->state(), QProcess::Running);
    crashed->kill();
    ASSERT_TRUE(crashed->waitForFinished(60000));
    // It left its lock file and its socket behind.
    EXPECT_TRUE(QFileInfo::exists(runtime.path() + "/Vantrel.lock"));
    EXPECT_TRUE(QFileInfo::exists(socketPath()));
    EXPECT_FALSE(answers(socketPath()));

    auto next = start();
    ASSERT_TRUE(eventually([&] { return answers(socketPath()) || next->state() == QProcess::NotRunning; }));
    EXPECT_EQ(next->state(), QProcess::Running);

    // Started twice: the second hands over to it and ends; it runs on.
    auto again = start();
    ASSERT_TRUE(again->waitForFinished(60000));
    EXPECT_EQ(again->exitCode(), 0);
    EXPECT_EQ(next->state(), QProcess::Running);
    SingleInstance probe(runtime.path(), 1);
    EXPECT_EQ(probe.claim(), SingleInstance::Role::handedOver);
    end(*next);
}

}  // namespace

}  // namespace SingleInstanceTests
