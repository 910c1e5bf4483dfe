// One running copy per user: a later start hands over to the running copy and ends only once that copy has
// answered; a start that meets a copy on its way out runs itself once that copy has ended; what a crashed
// copy left behind (its lock, its socket) stops or delays nothing; the lock and socket are never made or
// written through anything but our own file in a folder nobody else may write in. Also with a holder in a
// process of its own (which can be stopped or told to quit), and the real program, started twice, in
// folders of the test's own.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <ostream>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "Platform/SingleInstance.h"
#include "Support/RealProgram.h"

// Roles by name in a failure's message.
void PrintTo(SingleInstance::Role role, std::ostream* out) {
    *out << (role == SingleInstance::Role::first ? "first" : role == SingleInstance::Role::handedOver ? "handedOver" : "unanswered");
}

namespace SingleInstanceTests {

namespace {

using namespace std::chrono_literals;

// A guard against a hung case, not a measure: the running copy answers long before.
constexpr auto asLongAsItTakes = 60s;
// For a start that must end up saying nobody answers: nobody ever will, however long it waits.
constexpr auto briefly = 300ms;
// Another user's.
constexpr uid_t nobody = 65534;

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

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A data folder (which only its user may write in, as a data folder is) and a base for the private folder,
// both of the test's own.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir().mkpath(data()) && QDir().mkpath(base()));
        ASSERT_EQ(::chmod(QFile::encodeName(data()).constData(), 0700), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(base()).constData(), 0700), 0);
    }

    QString data() const { return root.path() + "/data/Vantrel"; }
    QString base() const { return root.path() + "/private"; }
    std::unique_ptr<SingleInstance> instance(std::chrono::milliseconds patience = asLongAsItTakes) const {
        return std::make_unique<SingleInstance>(data(), patience, base());
    }

    QTemporaryDir root;
};

TEST_F(SingleInstanceTest, ALaterStartHandsOverAndTheRunningCopyIsAskedToShowItself) {
    auto running = instance();
    ASSERT_EQ(running->claim(), SingleInstance::Role::first);
    QSignalSpy asked(running.get(), &SingleInstance::showRequested);
    EXPECT_EQ(running->holder(), QCoreApplication::applicationPid());
    // Beside the data it guards.
    EXPECT_EQ(running->lockPath(), data() + "/Vantrel.lock");
    EXPECT_EQ(running->socketPath(), data() + "/Vantrel.socket");

    // Handed over only once the running copy has been asked, and said so.
    auto later = instance();
    EXPECT_EQ(later->claim(), SingleInstance::Role::handedOver);
    EXPECT_EQ(asked.count(), 1);

    // Once the running copy has ended, the next start is the running copy, at once.
    running.reset();
    auto next = instance(0ms);
    EXPECT_EQ(next->claim(), SingleInstance::Role::first);
}

TEST_F(SingleInstanceTest, WhatACrashedCopyLeftStopsNothing) {
    // A lock file with nobody holding it (its holder ended), naming a socket that nobody serves.
    const QString socket = data() + "/Vantrel.socket";
    ASSERT_TRUE(leaveDeadSocket(socket));
    ASSERT_FALSE(answers(socket));
    ASSERT_TRUE(writeFile(data() + "/Vantrel.lock", "999999\n" + QFile::encodeName(socket) + "\n"));

    auto next = instance(0ms);
    ASSERT_EQ(next->claim(), SingleInstance::Role::first);
    EXPECT_TRUE(answers(next->socketPath()));
    auto later = instance();
    EXPECT_EQ(later->claim(), SingleInstance::Role::handedOver);
}

TEST_F(SingleInstanceTest, ACopyThatHoldsTheLockButNeverAnswersIsSaid) {
    // Held by a copy that hangs before it listens.
    const int held = ::open(QFile::encodeName(data() + "/Vantrel.lock").constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    ASSERT_EQ(::write(held, "4242\n", 5), 5);

    auto later = instance(briefly);
    EXPECT_EQ(later->claim(), SingleInstance::Role::unanswered);
    EXPECT_EQ(later->holder(), 4242);
    ::close(held);
}

TEST_F(SingleInstanceTest, ADataFolderTooDeepForASocketAddressListensInThePrivateFolder) {
    // A socket's address holds 107 bytes of path; this one's would hold more.
    const QString deep = data() + "/" + QString(120, 'd');
    ASSERT_TRUE(QDir().mkpath(deep));
    ASSERT_EQ(::chmod(QFile::encodeName(deep).constData(), 0700), 0);
    SingleInstance running(deep, asLongAsItTakes, base());
    ASSERT_EQ(running.claim(), SingleInstance::Role::first);
    QSignalSpy asked(&running, &SingleInstance::showRequested);
    // The lock stays with the data; the socket goes to the private folder.
    EXPECT_EQ(running.lockPath(), deep + "/Vantrel.lock");
    EXPECT_TRUE(running.socketPath().startsWith(base() + "/")) << qPrintable(running.socketPath());

    SingleInstance later(deep, asLongAsItTakes, base());
    EXPECT_EQ(later.claim(), SingleInstance::Role::handedOver);
    EXPECT_EQ(asked.count(), 1);
}

TEST_F(SingleInstanceTest, ASilentOrWrongMessageShowsNothingAndHoldsUpNoLaterStart) {
    auto running = instance();
    ASSERT_EQ(running->claim(), SingleInstance::Role::first);
    QSignalSpy asked(running.get(), &SingleInstance::showRequested);

    // Connections that say nothing, or not the one request.
    const QList<QByteArray> messages = {"",  "sh", "hide\n", "SHOW\n", "shown\n", " show\n", "show \n",
                                        QByteArray(200, 'x'), QByteArray(15, ' ') + "show\n"};
    std::vector<std::unique_ptr<QLocalSocket>> sockets;
    std::vector<QByteArray> received(std::size_t(messages.size()));
    for (const QByteArray& message : messages) {
        auto socket = std::make_unique<QLocalSocket>();
        QLocalSocket* s = socket.get();
        QObject::connect(s, &QLocalSocket::readyRead, s, [s, &into = received[sockets.size()]] { into += s->readAll(); });
        socket->connectToServer(running->socketPath());
        ASSERT_TRUE(socket->waitForConnected(1000));
        socket->write(message);
        ASSERT_TRUE(message.isEmpty() || socket->waitForBytesWritten(1000));
        sockets.push_back(std::move(socket));
    }

    // A later start is not held up by any of them, and is the only one shown.
    auto later = instance();
    EXPECT_EQ(later->claim(), SingleInstance::Role::handedOver);
    EXPECT_EQ(asked.count(), 1);

    // Each is closed by the running copy without an answer, the silent ones too.
    for (std::size_t i = 0; i < sockets.size(); ++i) {
        SCOPED_TRACE(messages[qsizetype(i)].left(20).toStdString());
        QLocalSocket& socket = *sockets[i];
        EXPECT_TRUE(eventually([&] { return socket.state() == QLocalSocket::UnconnectedState; }));
        EXPECT_TRUE(received[i].isEmpty()) << received[i].toStdString();
    }
    EXPECT_EQ(asked.count(), 1);
}

// What a folder holds, byte for byte: every entry's kind, owner, mode and content (a link's target).
std::map<std::string, std::string> contents(const QString& folder) {
    std::map<std::string, std::string> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0) continue;
        QByteArray entry = QByteArray::number(st.st_mode, 8) + ' ' + QByteArray::number(st.st_uid) + ' ';
        if (S_ISLNK(st.st_mode)) {
            entry += QFile::encodeName(QFileInfo(path).symLinkTarget());
        } else if (S_ISREG(st.st_mode)) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly)) entry += file.readAll();
        }
        entries[path.toStdString()] = entry.toStdString();
    }
    return entries;
}

struct PlaceCase {
    const char* name;
    // Makes the data folder (or the private base) into what the case says.
    std::function<void(const QString& data, const QString& base, const QString& elsewhere)> prepare;
    // Whether a lock can still be kept (in the private folder); without one the copy runs unlocked.
    bool lockKept = true;
};

void chownTo(const QString& path, uid_t uid) {
    ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), uid, gid_t(-1)), 0) << qPrintable(path);
}

void chmodTo(const QString& path, mode_t mode) {
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << qPrintable(path);
}

// The data folder also holds the user's settings, "elsewhere" a file outside it; neither changes in any way.
void expectNeverOpenedOrWrittenThrough(const QTemporaryDir& root, const QString& data, const QString& base,
                                       const std::vector<PlaceCase>& cases) {
    const QString elsewhere = root.path() + "/elsewhere";
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(data).removeRecursively();
        QDir(base).removeRecursively();
        QDir(elsewhere).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(data) && QDir().mkpath(base) && QDir().mkpath(elsewhere));
        chmodTo(data, 0700);
        chmodTo(base, 0700);
        ASSERT_TRUE(writeFile(data + "/Vantrel.json", R"({"showPing": true})"));
        ASSERT_TRUE(writeFile(elsewhere + "/settings.json", R"({"requireTouchID": true})"));
        c.prepare(data, base, elsewhere);
        const auto before = contents(root.path());

        auto running = std::make_unique<SingleInstance>(data, asLongAsItTakes, base);
        EXPECT_EQ(running->claim(), SingleInstance::Role::first);
        EXPECT_FALSE(running->lockPath().startsWith(data + "/")) << qPrintable(running->lockPath());
        if (c.lockKept) {
            EXPECT_TRUE(running->lockPath().startsWith(base + "/")) << qPrintable(running->lockPath());
            // Another start for the same data meets it there.
            SingleInstance later(data, asLongAsItTakes, base);
            EXPECT_EQ(later.claim(), SingleInstance::Role::handedOver);
        } else {
            EXPECT_TRUE(running->lockPath().isEmpty()) << qPrintable(running->lockPath());
        }
        running.reset();

        // Nothing in the data folder or outside our private folder was made, changed or written through.
        auto after = contents(root.path());
        const std::string ours = (base + "/").toStdString();
        std::erase_if(after, [&](const auto& entry) { return entry.first.starts_with(ours) && !before.count(entry.first); });
        EXPECT_EQ(after, before);
    }
}

TEST_F(SingleInstanceTest, TheLockIsNeverOpenedThroughALink) {
    expectNeverOpenedOrWrittenThrough(root, data(), base(), {
        {"the lock is a symbolic link to a file elsewhere",
         [](const QString& data, const QString&, const QString& elsewhere) {
             ASSERT_TRUE(QFile::link(elsewhere + "/settings.json", data + "/Vantrel.lock"));
         }},
        {"the lock is a symbolic link to nothing yet",
         [](const QString& data, const QString&, const QString& elsewhere) {
             ASSERT_TRUE(QFile::link(elsewhere + "/made.json", data + "/Vantrel.lock"));
         }},
        {"the lock is a hard link to the settings",
         [](const QString& data, const QString&, const QString&) {
             ASSERT_EQ(::link(QFile::encodeName(data + "/Vantrel.json").constData(),
                              QFile::encodeName(data + "/Vantrel.lock").constData()), 0);
         }},
        {"the data folder may be written by others",
         [](const QString& data, const QString&, const QString&) { chmodTo(data, 0777); }},
        {"the data folder may be written by its group",
         [](const QString& data, const QString&, const QString&) { chmodTo(data, 0770); }},
        {"and the private folder is a link as well",
         [](const QString& data, const QString& base, const QString& elsewhere) {
             chmodTo(data, 0777);
             ASSERT_TRUE(QFile::link(elsewhere, base + "/Vantrel-" + QString::number(::geteuid())));
         },
         false},
    });
}

TEST_F(SingleInstanceTest, TheLockIsNeverKeptInAnotherUsersFolderOrFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to give a folder or file to another user";
    expectNeverOpenedOrWrittenThrough(root, data(), base(), {
        {"the data folder belongs to another user",
         [](const QString& data, const QString&, const QString&) { chownTo(data, nobody); }},
        {"the lock belongs to another user",
         [](const QString& data, const QString&, const QString&) {
             ASSERT_TRUE(writeFile(data + "/Vantrel.lock", "31337\n"));
             chownTo(data + "/Vantrel.lock", nobody);
         }},
        {"and the private folder belongs to another user",
         [](const QString& data, const QString& base, const QString&) {
             chownTo(data, nobody);
             const QString own = base + "/Vantrel-" + QString::number(::geteuid());
             ASSERT_TRUE(QDir().mkpath(own));
             chmodTo(own, 0700);
             chownTo(own, nobody);
         },
         false},
    });
}

// The holder program: a running copy in a process of its own, which the test can stop or tell to quit.
class Holder {
public:
    Holder(const QString& data, const QString& base) {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationDirPath() + "/single-instance-holder", {data, base});
    }
    ~Holder() {
        if (m_process.state() == QProcess::NotRunning) return;
        ::kill(pid_t(m_process.processId()), SIGCONT);
        m_process.kill();
        m_process.waitForFinished(60000);
    }

    // Whether it says `line` (sooner or later).
    bool says(const QByteArray& line) {
        eventually([&] {
            while (m_process.canReadLine()) m_lines << m_process.readLine().trimmed();
            return m_lines.contains(line) || m_process.state() == QProcess::NotRunning;
        });
        while (m_process.canReadLine()) m_lines << m_process.readLine().trimmed();
        return m_lines.contains(line);
    }
    int times(const QByteArray& line) const { return int(m_lines.count(line)); }
    void tell(const QByteArray& line) { m_process.write(line + '\n'); }
    void signal(int number) { ::kill(pid_t(m_process.processId()), number); }
    qint64 pid() const { return m_process.processId(); }
    QProcess& process() { return m_process; }

private:
    QProcess m_process;
    QList<QByteArray> m_lines;
};

TEST_F(SingleInstanceTest, AStartWhileTheRunningCopyIsStoppedSaysItDoesNotAnswer) {
    Holder holder(data(), base());
    ASSERT_TRUE(holder.says("first"));
    holder.signal(SIGSTOP);

    // Its socket takes the connection and the request (the kernel queues them), but nobody answers.
    auto later = instance(briefly);
    EXPECT_EQ(later->claim(), SingleInstance::Role::unanswered);
    EXPECT_EQ(later->holder(), holder.pid());

    // Going on, it serves the next start as ever.
    holder.signal(SIGCONT);
    auto next = instance();
    EXPECT_EQ(next->claim(), SingleInstance::Role::handedOver);
    EXPECT_TRUE(holder.says("shown"));
}

TEST_F(SingleInstanceTest, AStartRightAfterTheRunningCopyQuitsRunsItselfOnceThatCopyHasEnded) {
    Holder holder(data(), base());
    ASSERT_TRUE(holder.says("first"));
    holder.tell("quit");
    // Its event loop has ended; it still holds the lock, and still turns events, while it saves.
    ASSERT_TRUE(holder.says("quitting"));

    // A copy on its way out takes no more hand-overs: a start that can't wait it out says so.
    auto impatient = instance(briefly);
    EXPECT_EQ(impatient->claim(), SingleInstance::Role::unanswered);
    EXPECT_EQ(holder.times("shown"), 0);

    // One that waits runs itself once it has ended.
    QTimer::singleShot(0, &holder.process(), [&] { holder.tell("end"); });
    auto later = instance();
    EXPECT_EQ(later->claim(), SingleInstance::Role::first);
    EXPECT_EQ(holder.times("shown"), 0);
    EXPECT_TRUE(eventually([&] { return holder.process().state() == QProcess::NotRunning; }));
    EXPECT_EQ(holder.process().exitCode(), 0);
}

// The real program, in a home and runtime folder of the test's own, on the offscreen screen.
class RealProgram : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid() && runtime.isValid());
        // Its data folder, which only its user may write in.
        ASSERT_TRUE(QDir().mkpath(dataFolder()));
        ASSERT_EQ(::chmod(QFile::encodeName(dataFolder()).constData(), 0700), 0);
    }

    std::unique_ptr<QProcess> start(const std::function<void(QProcessEnvironment&)>& adjust = {}) {
        return ::RealProgram::start(home.path(), runtime.path(), adjust);
    }

    static void end(QProcess& process) {
        if (process.state() == QProcess::NotRunning) return;
        process.kill();
        process.waitForFinished(60000);
    }

    // Waits until the program started serves later starts: a start of the test's own is handed over to it.
    bool serves(QProcess& program) {
        if (!eventually([&] { return answers(socketPath()) || program.state() == QProcess::NotRunning; })) return false;
        SingleInstance probe(dataFolder(), asLongAsItTakes);
        return probe.claim() == SingleInstance::Role::handedOver;
    }

    QString dataFolder() const { return home.path() + "/data/Vantrel"; }
    QString socketPath() const { return dataFolder() + "/Vantrel.socket"; }

    QTemporaryDir home;
    QTemporaryDir runtime;
};

TEST_F(RealProgram, ASecondStartShowsTheRunningCopyAndEnds) {
    SingleInstance running(dataFolder());
    ASSERT_EQ(running.claim(), SingleInstance::Role::first);
    QSignalSpy asked(&running, &SingleInstance::showRequested);

    auto second = start();
    ASSERT_TRUE(eventually([&] { return second->state() == QProcess::NotRunning; }));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(asked.count(), 1);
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
    EXPECT_TRUE(QFileInfo::exists(dataFolder() + "/Vantrel.lock"));
    EXPECT_TRUE(QFileInfo::exists(socketPath()));
    // A tool it was starting at the moment it was killed holds a copy of the listening socket until that
    // tool's own program has replaced it, on a busy machine a while later.
    EXPECT_TRUE(eventually([&] { return !answers(socketPath()); }));

    auto next = start();
    ASSERT_TRUE(serves(*next));
    EXPECT_EQ(next->state(), QProcess::Running);

    // Started twice: the second hands over to it and ends; it runs on.
    auto again = start();
    ASSERT_TRUE(again->waitForFinished(60000));
    EXPECT_EQ(again->exitCode(), 0);
    EXPECT_EQ(next->state(), QProcess::Running);
    end(*next);
}

TEST_F(RealProgram, StartsFromAnotherSessionMeetTheRunningCopy) {
    // Started in a desktop session, with a runtime folder.
    auto running = start();
    ASSERT_TRUE(serves(*running));

    // Started again with the same home from a session with another runtime folder, or none (su, ssh, a
    // scheduled job): where such a start would listen if it ran as a copy of its own.
    QTemporaryDir otherRuntime;
    const struct {
        const char* name;
        std::function<void(QProcessEnvironment&)> adjust;
    } sessions[] = {
        {"no runtime folder", [](QProcessEnvironment& env) { env.remove("XDG_RUNTIME_DIR"); }},
        {"another runtime folder", [&](QProcessEnvironment& env) { env.insert("XDG_RUNTIME_DIR", otherRuntime.path()); }},
    };
    const auto runsOnItsOwn = [&] {
        QStringList sockets = {otherRuntime.path() + "/Vantrel.socket"};
        const QDir tmp(home.path() + "/tmp");  // where Qt makes a runtime folder when there is none
        for (const QString& folder : tmp.entryList({"runtime-*"}, QDir::Dirs))
            sockets << tmp.filePath(folder) + "/Vantrel.socket";
        return std::any_of(sockets.begin(), sockets.end(), answers);
    };
    for (const auto& session : sessions) {
        SCOPED_TRACE(session.name);
        auto again = start(session.adjust);
        ASSERT_TRUE(eventually([&] { return again->state() == QProcess::NotRunning || runsOnItsOwn(); }));
        EXPECT_EQ(again->state(), QProcess::NotRunning) << "a second copy runs";
        EXPECT_EQ(again->exitCode(), 0);
        EXPECT_EQ(running->state(), QProcess::Running);
        end(*again);
    }
    end(*running);
}

}  // namespace

}  // namespace SingleInstanceTests
