// The user defaults and their file: types kept, read once and written only when something changed, a
// damaged file set aside and said rather than written over, and what could be read of a damaged list used.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtConcurrent>

#include <unistd.h>

#include "Support/TestFiles.h"
#include "Platform/AtomicFile.h"
#include "Platform/Defaults.h"
#include "Platform/Migration.h"
#include "Platform/SaveStatus.h"
#include "Platform/SettingsFile.h"

namespace DefaultsTests {

namespace {

class DefaultsTest : public ::testing::Test {
protected:
    void SetUp() override { Defaults::setFolder(dir.path()); }
    QString settingsPath() const { return dir.filePath("Vantrel.json"); }
    // The folder as a new start finds it: the file is read again.
    void restart() {
        Defaults::flush();
        Defaults::setFolder(dir.path());
    }
    QStringList asideFiles() const { return QDir(dir.path()).entryList({"Vantrel.json.unreadable-*"}, QDir::Files); }
    // The settings a file holds, as the next start reads them.
    static QJsonObject inFile(const QString& path) { return QJsonDocument::fromJson(TestFiles::read(path)).object(); }
    QTemporaryDir dir;
};

// Runs `duringWrite` once, in the middle of the next write of the settings.
std::function<void()> duringWrite;
ssize_t writeWithAChange(int fd, const void* bytes, size_t count) {
    if (auto once = std::exchange(duringWrite, nullptr)) once();
    return ::write(fd, bytes, count);
}

}  // namespace

TEST_F(DefaultsTest, TypesSurviveTheFile) {
    Defaults::set("requireTouchID", false);
    Defaults::set("hiddenServices", QStringList{"Wi-Fi"});
    Defaults::set("text", QStringLiteral("false"));
    Defaults::set("map", QVariantMap{{"a", "b"}});
    Defaults::set("number", 2.5);

    // Read back from the file, as the next launch would.
    restart();
    EXPECT_EQ(Defaults::boolValue("requireTouchID"), false);
    EXPECT_EQ(Defaults::stringList("hiddenServices"), QStringList{"Wi-Fi"});
    EXPECT_EQ(Defaults::boolValue("text"), std::nullopt);  // a text is not a Boolean
    EXPECT_EQ(Defaults::stringValue("text"), QStringLiteral("false"));
    EXPECT_EQ(Defaults::textMap("map"), (std::map<std::string, std::string>{{"a", "b"}}));
    EXPECT_EQ(Defaults::numberValue("number"), 2.5);
    EXPECT_EQ(Defaults::stringList("requireTouchID"), std::nullopt);
    EXPECT_EQ(Defaults::boolValue("missing"), std::nullopt);

    Defaults::remove("requireTouchID");
    EXPECT_FALSE(Defaults::contains("requireTouchID"));
    restart();
    EXPECT_FALSE(Defaults::contains("requireTouchID"));
}

TEST_F(DefaultsTest, TheFormerDomainIsAFileOfItsOwnReadAsItIs) {
    EXPECT_EQ(Defaults::readDomain("Corvale"), QVariantMap());  // none yet: no settings
    TestFiles::write(dir.filePath("Corvale.json"), R"({"showPing": true})");
    EXPECT_EQ(Defaults::readDomain("Corvale"), (QVariantMap{{"showPing", true}}));
    EXPECT_FALSE(Defaults::contains("showPing"));
    TestFiles::write(dir.filePath("Corvale.json"), R"({"showPing": tru)");
    EXPECT_EQ(Defaults::readDomain("Corvale"), std::nullopt);
    // The former product's file is only read: whatever it holds stays where it is.
    EXPECT_EQ(TestFiles::read(dir.filePath("Corvale.json")), R"({"showPing": tru)");
}

TEST_F(DefaultsTest, ChangesAreWrittenOnceATurnAndOnlyWhenSomethingChanged) {
    Defaults::set("showPing", true);
    Defaults::set("hiddenServices", QStringList{"Wi-Fi"});
    // Written at the end of the turn, both at once.
    EXPECT_FALSE(QFile::exists(settingsPath()));
    QCoreApplication::processEvents();
    ASSERT_TRUE(QFile::exists(settingsPath()));
    restart();
    EXPECT_EQ(Defaults::boolValue("showPing"), true);
    EXPECT_EQ(Defaults::stringList("hiddenServices"), QStringList{"Wi-Fi"});

    // The same values again (a list read back from the file is a list however it was made) write nothing.
    ASSERT_TRUE(QFile::remove(settingsPath()));
    Defaults::set("showPing", true);
    Defaults::set("hiddenServices", QStringList{"Wi-Fi"});
    Defaults::remove("never set");
    Defaults::flush();
    EXPECT_FALSE(QFile::exists(settingsPath()));
    EXPECT_FALSE(Defaults::file().writePending());

    // No lock file of any kind is left beside it.
    Defaults::set("showPing", false);
    Defaults::flush();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Vantrel.json"});
}

TEST_F(DefaultsTest, SettingsReadAndChangedFromSeveralThreadsAreAllKept) {
    const QList<int> workers{0, 1, 2, 3, 4, 5, 6, 7};
    QtConcurrent::blockingMap(workers, [](int worker) {
        for (int i = 0; i < 50; ++i) {
            const QString key = QStringLiteral("worker%1.%2").arg(worker).arg(i);
            Defaults::set(key, i);
            EXPECT_EQ(Defaults::numberValue(key), double(i));
            Defaults::stringList("hiddenServices");
        }
    });
    restart();
    EXPECT_EQ(Defaults::keys().size(), 8 * 50);
    EXPECT_EQ(Defaults::numberValue("worker7.49"), 49.0);
}

struct DamagedCase {
    const char* name;
    QByteArray bytes;
    const char* reason;
};
void PrintTo(const DamagedCase& c, std::ostream* out) { *out << c.name; }

class DamagedSettings : public DefaultsTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedSettings, AreSetAsideSaidOnceAndNotWrittenOver) {
    const DamagedCase& c = GetParam();
    TestFiles::write(settingsPath(), c.bytes);
    restart();
    QSignalSpy said(&Defaults::saveStatus(), &SaveStatus::setAsideReported);

    // Started from the defaults.
    EXPECT_EQ(Defaults::stringList("projectors.hosts"), std::nullopt);
    EXPECT_TRUE(Defaults::keys().isEmpty());
    // The file is kept as it was, under a name of its own, and nothing is written in its place until a
    // setting changes.
    const QStringList aside = asideFiles();
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(TestFiles::read(dir.filePath(aside.front())), c.bytes);
    Defaults::flush();
    EXPECT_FALSE(QFile::exists(settingsPath()));
    // Said once, with the reason and where the file went.
    EXPECT_EQ(said.count(), 1);
    const QStringList messages = Defaults::saveStatus().takeSetAsideMessages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.front().contains(QString::fromUtf8(c.reason))) << messages.front().toStdString();
    EXPECT_TRUE(messages.front().contains(aside.front())) << messages.front().toStdString();
    EXPECT_TRUE(messages.front().contains(QDir(dir.path()).absolutePath())) << messages.front().toStdString();
    EXPECT_TRUE(Defaults::saveStatus().takeSetAsideMessages().isEmpty());

    // The next change writes a new file beside the kept one; a second damaged file keeps the first copy.
    Defaults::set("showPing", true);
    Defaults::flush();
    EXPECT_EQ(Defaults::boolValue("showPing"), true);
    TestFiles::write(settingsPath(), c.bytes + "again");
    restart();
    EXPECT_FALSE(Defaults::contains("showPing"));
    ASSERT_EQ(asideFiles().size(), 2);
    EXPECT_EQ(TestFiles::read(dir.filePath(aside.front())), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedSettings,
    ::testing::Values(
        DamagedCase{"TrailingComma", R"({"projectors.hosts": ["127.0.0.3", "127.0.0.9"],})", "the file isn’t valid JSON"},
        DamagedCase{"Truncated", R"({"projectors.hosts": ["127.0.0.3", "127.0)", "the file isn’t valid JSON"},
        DamagedCase{"Array", R"(["127.0.0.3", "127.0.0.9"])", "the file isn’t a settings file"},
        DamagedCase{"Empty", "", "the file is empty"},
        DamagedCase{"Binary", QByteArray("\x00\xff\xfe\x01{\"a\"", 8), "the file isn’t valid JSON"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DefaultsTest, TheMigrationDoesNotWriteOverADamagedFile) {
    const QByteArray damaged = R"({"projectors.hosts": ["127.0.0.3"], "showPing": true,})";
    TestFiles::write(settingsPath(), damaged);
    restart();
    Migration::run();
    Defaults::flush();
    ASSERT_EQ(asideFiles().size(), 1);
    EXPECT_EQ(TestFiles::read(dir.filePath(asideFiles().front())), damaged);
    EXPECT_EQ(Defaults::boolValue(Migration::flagKey), true);
    EXPECT_EQ(Defaults::saveStatus().takeSetAsideMessages().size(), 1);
}

TEST_F(DefaultsTest, TheGoodPartsOfAListOrMapAreUsedAndTheWholeValueKeptAside) {
    TestFiles::write(settingsPath(), R"({"hiddenServices": ["Wi-Fi", 42, null, "Stage"],
                                 "pins": {"luminex:a": "AB", "luminex:b": 7}})");
    restart();
    EXPECT_EQ(Defaults::stringList("hiddenServices"), (QStringList{"Wi-Fi", "Stage"}));
    EXPECT_EQ(Defaults::textMap("pins"), (std::map<std::string, std::string>{{"luminex:a", "AB"}}));
    EXPECT_EQ(Defaults::value("hiddenServices.unreadable").toList().size(), 4);
    EXPECT_EQ(Defaults::value("pins.unreadable").toMap().value("luminex:b").toInt(), 7);
    // Each is said once, with where it is kept.
    const QStringList said = Defaults::saveStatus().takeSetAsideMessages();
    ASSERT_EQ(said.size(), 2);
    EXPECT_TRUE(said[0].contains("“hiddenServices.unreadable” in “" + QDir::toNativeSeparators(settingsPath()) + "”"))
        << said[0].toStdString();
    EXPECT_TRUE(said[1].contains("“pins.unreadable”")) << said[1].toStdString();

    // Read again and saved: the kept value stays as it was, once, and is not said again.
    Defaults::stringList("hiddenServices");
    Defaults::set("hiddenServices", QStringList{"Wi-Fi"});
    restart();
    EXPECT_EQ(Defaults::stringList("hiddenServices"), QStringList{"Wi-Fi"});
    Defaults::textMap("pins");
    EXPECT_EQ(Defaults::value("hiddenServices.unreadable").toList().size(), 4);
    EXPECT_FALSE(Defaults::contains("hiddenServices.unreadable-2"));
    EXPECT_TRUE(Defaults::saveStatus().takeSetAsideMessages().isEmpty());
}

TEST_F(DefaultsTest, AValueKeptAsideNeverReplacesAnOlderOne) {
    Defaults::keepAside("list.unreadable", QStringLiteral("first"));
    Defaults::keepAside("list.unreadable", QStringLiteral("second"));
    Defaults::keepAside("list.unreadable", QStringLiteral("first"));  // kept already
    Defaults::keepAside("list.unreadable", QStringLiteral("third"));
    EXPECT_EQ(Defaults::stringValue("list.unreadable"), QStringLiteral("first"));
    EXPECT_EQ(Defaults::stringValue("list.unreadable-2"), QStringLiteral("second"));
    EXPECT_EQ(Defaults::stringValue("list.unreadable-3"), QStringLiteral("third"));
    EXPECT_FALSE(Defaults::contains("list.unreadable-4"));
}

TEST_F(DefaultsTest, AFailedWriteIsReportedAndTriedAgain) {
    EXPECT_FALSE(Defaults::contains("showPing"));  // read: nothing there yet
    // A folder where the file should be makes every write fail.
    ASSERT_TRUE(QDir().mkpath(settingsPath()));
    QSignalSpy failed(&Defaults::saveStatus(), &SaveStatus::failed);
    QSignalSpy recovered(&Defaults::saveStatus(), &SaveStatus::recovered);
    Defaults::set("showPing", true);
    Defaults::flush();
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.front().front().toString(), QStringLiteral("Is a directory"));
    EXPECT_TRUE(Defaults::saveStatus().failing());
    EXPECT_EQ(Defaults::saveStatus().failingFolders(), QStringList{QDir(dir.path()).absolutePath()});
    EXPECT_EQ(Defaults::boolValue("showPing"), true);  // memory keeps the change
    EXPECT_TRUE(Defaults::file().writePending());

    // Tried again with the next change or before quitting; the first write that works clears it.
    Defaults::flush();
    EXPECT_EQ(failed.count(), 2);
    ASSERT_TRUE(QDir(settingsPath()).removeRecursively());
    Defaults::flush();
    EXPECT_EQ(recovered.count(), 1);
    EXPECT_FALSE(Defaults::saveStatus().failing());
    restart();
    EXPECT_EQ(Defaults::boolValue("showPing"), true);
}

TEST_F(DefaultsTest, ASettingChangedWhileTheFileIsWrittenIsWrittenToo) {
    Defaults::set("showPing", false);
    Defaults::flush();
    static const AtomicFile::Calls calls{&writeWithAChange, AtomicFile::systemCalls().sync, AtomicFile::systemCalls().close};
    KeptFile::Options options;
    options.calls = &calls;
    Defaults::file().kept().setOptions(options);
    // From another thread, as the services change their settings, while the first change is written.
    duringWrite = [] { QtConcurrent::run([] { Defaults::set("hiddenServices", QStringList{"Wi-Fi"}); }).waitForFinished(); };
    Defaults::set("showPing", true);
    Defaults::flush();
    EXPECT_TRUE(Defaults::file().writePending());
    QCoreApplication::processEvents();  // the end of the turn in which it changed
    Defaults::file().kept().setOptions({});
    const QJsonObject written = inFile(settingsPath());
    EXPECT_EQ(written.value("showPing").toBool(), true);
    EXPECT_EQ(written.value("hiddenServices").toVariant().toStringList(), QStringList{"Wi-Fi"});
    EXPECT_FALSE(Defaults::file().writePending());
}

TEST_F(DefaultsTest, WhatAKilledWriteLeftIsRemovedAtTheStart) {
    TestFiles::write(settingsPath(), R"({"showPing": true})");
    TestFiles::write(dir.filePath(".Vantrel.json.k3j9.tmp"), R"({"showPing": fa)");
    restart();
    EXPECT_EQ(Defaults::boolValue("showPing"), true);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Vantrel.json"});
}

// Settings kept elsewhere through links, as some keep their configuration in a folder of their own.
struct LinkedCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> links;  // name in the folder: what it points to
    const char* target;                                     // the file the settings end up in
};
void PrintTo(const LinkedCase& c, std::ostream* out) { *out << c.name; }

class LinkedSettings : public DefaultsTest, public ::testing::WithParamInterface<LinkedCase> {};

TEST_P(LinkedSettings, AreReadAndWrittenAtTheEndOfTheLinks) {
    const LinkedCase& c = GetParam();
    ASSERT_TRUE(QDir(dir.path()).mkpath("dotfiles"));
    TestFiles::write(dir.filePath("dotfiles/real.json"), R"({"showPing": true})");
    for (const auto& [name, to] : c.links) ASSERT_TRUE(QFile::link(QString::fromUtf8(to), dir.filePath(name)));
    restart();
    QSignalSpy said(&Defaults::saveStatus(), &SaveStatus::setAsideReported);

    Defaults::set("hiddenServices", QStringList{"Wi-Fi"});
    Defaults::flush();
    EXPECT_EQ(said.count(), 0);
    EXPECT_TRUE(asideFiles().isEmpty());
    EXPECT_EQ(inFile(dir.filePath(c.target)).value("hiddenServices").toVariant().toStringList(), QStringList{"Wi-Fi"});
    for (const auto& [name, to] : c.links) EXPECT_TRUE(QFileInfo(dir.filePath(name)).isSymLink()) << name;
    restart();
    EXPECT_EQ(Defaults::stringList("hiddenServices"), QStringList{"Wi-Fi"});
}

INSTANTIATE_TEST_SUITE_P(
    Links, LinkedSettings,
    ::testing::Values(LinkedCase{"Chain", {{"Vantrel.json", "mid.json"}, {"mid.json", "dotfiles/real.json"}}, "dotfiles/real.json"},
                      LinkedCase{"ToNothingYet", {{"Vantrel.json", "dotfiles/vantrel.json"}}, "dotfiles/vantrel.json"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace DefaultsTests
