// Ended by the system (SIGTERM at logout or shutdown, or from `kill`), the program ends the normal way and
// writes what it had not saved, where the signal's default action ended it on the spot.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include "Platform/TerminationSignal.h"
#include "Support/RealProgram.h"

namespace TerminationTests {

namespace {

TEST(Termination, ARequestToEndReachesTheEventLoop) {
    TerminationSignal termination;
    QSignalSpy received(&termination, &TerminationSignal::received);
    ASSERT_EQ(::raise(SIGTERM), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.count() == 1; }, 60000));
    EXPECT_EQ(received.front().front().toInt(), SIGTERM);
}

TEST(Termination, TheProgramEndsTheNormalWayAndWritesWhatItHadNotSaved) {
    QTemporaryDir home;
    QTemporaryDir runtime;
    ASSERT_TRUE(home.isValid() && runtime.isValid());
    // The settings are kept through a link into a folder that is not there yet: every write of them fails
    // until it is made. The first start has one to write (the settings carried over).
    const QString link = home.path() + "/config/Vantrel/Vantrel.json";
    const QString kept = home.path() + "/dotfiles/Vantrel.json";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(link).absolutePath()));
    ASSERT_TRUE(QFile::link(kept, link));

    auto program = RealProgram::start(home.path(), runtime.path());
    // Its windows are made, and the signal heard, once its model has first asked the system's tools (the
    // stand-in then makes its state file); its data folder comes earlier, with the lock of its one copy.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return QFileInfo::exists(home.path() + "/sim/state.json") || program->state() == QProcess::NotRunning; },
        60000));
    ASSERT_EQ(program->state(), QProcess::Running);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(kept).absolutePath()));
    ASSERT_EQ(::kill(pid_t(program->processId()), SIGTERM), 0);
    ASSERT_TRUE(program->waitForFinished(60000));

    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program->exitCode(), 0);
    QFile settings(kept);
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly)) << "nothing was written";
    EXPECT_EQ(QJsonDocument::fromJson(settings.readAll()).object().value("migratedFromCorvale").toBool(), true);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

}  // namespace

}  // namespace TerminationTests
