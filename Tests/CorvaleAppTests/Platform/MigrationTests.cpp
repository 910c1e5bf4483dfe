#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtConcurrent>

#include "Platform/Defaults.h"
#include "Platform/Migration.h"

namespace {

class MigrationRun : public ::testing::Test {
protected:
    void SetUp() override { Defaults::setFolder(dir.path()); }
    // The former product's settings file, as that product left it.
    void setFormer(const QString& key, const QVariant& value) {
        QVariantMap values = Defaults::readDomain(QStringLiteral("Corvale")).value_or(QVariantMap());
        values.insert(key, value);
        QFile file(dir.filePath("Corvale.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(QJsonObject::fromVariantMap(values)).toJson());
    }
    QTemporaryDir dir;
};

TEST_F(MigrationRun, CopiesTheThreeSettingsWithTheirTypesAndSetsTheFlag) {
    setFormer("hiddenServices", QStringList{"Wi-Fi", "Thunderbolt Bridge"});
    setFormer("showPing", true);
    setFormer("activePingGroup", QStringLiteral("0E7A6F1C-8A44-4C1E-9E53-3F4B7B8A5C11"));
    setFormer("somethingElse", 5);
    Migration::run();
    EXPECT_EQ(Defaults::stringList("hiddenServices"), (QStringList{"Wi-Fi", "Thunderbolt Bridge"}));
    EXPECT_EQ(Defaults::boolValue("showPing"), true);
    EXPECT_EQ(Defaults::stringValue("activePingGroup"), QStringLiteral("0E7A6F1C-8A44-4C1E-9E53-3F4B7B8A5C11"));
    EXPECT_FALSE(Defaults::contains("somethingElse"));
    EXPECT_EQ(Defaults::boolValue("migratedFromCorvale"), true);
    // A one-element list stays a list, false stays a Boolean.
    Defaults::remove("migratedFromCorvale");
    Defaults::remove("hiddenServices");
    Defaults::remove("showPing");
    setFormer("hiddenServices", QStringList{"Wi-Fi"});
    setFormer("showPing", false);
    Migration::run();
    // Read back from the file, as the model of the next start would.
    Defaults::flush();
    Defaults::setFolder(dir.path());
    EXPECT_EQ(Defaults::stringList("hiddenServices"), QStringList{"Wi-Fi"});
    EXPECT_EQ(Defaults::boolValue("showPing"), false);
}

TEST_F(MigrationRun, SecondStartReadsNothing) {
    setFormer("showPing", true);
    Migration::run();
    setFormer("showPing", false);
    setFormer("hiddenServices", QStringList{"Ethernet"});
    Migration::run();
    EXPECT_EQ(Defaults::boolValue("showPing"), true);
    EXPECT_FALSE(Defaults::contains("hiddenServices"));
}

TEST_F(MigrationRun, ValuesOfTheCurrentProductWin) {
    Defaults::set("showPing", false);  // from an earlier run that lost its flag
    setFormer("showPing", true);
    setFormer("hiddenServices", QStringList{"Wi-Fi"});
    setFormer("activePingGroup", QStringLiteral("G"));
    Migration::run();
    EXPECT_EQ(Defaults::boolValue("showPing"), false);
    EXPECT_EQ(Defaults::stringList("hiddenServices"), QStringList{"Wi-Fi"});
    EXPECT_EQ(Defaults::stringValue("activePingGroup"), QStringLiteral("G"));
}

TEST_F(MigrationRun, NothingToCopyOrAnUnreadableFormerDomainStillSetsTheFlag) {
    Migration::run();  // no former file at all
    EXPECT_EQ(Defaults::boolValue("migratedFromCorvale"), true);
    EXPECT_FALSE(Defaults::contains("showPing"));

    Defaults::remove("migratedFromCorvale");
    setFormer("unrelated", 1);  // none of the keys
    Migration::run();
    EXPECT_EQ(Defaults::boolValue("migratedFromCorvale"), true);

    Defaults::remove("migratedFromCorvale");
    QFile broken(dir.filePath("Corvale.json"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("{\"showPing\": tru");
    broken.close();
    Migration::run();
    EXPECT_EQ(Defaults::boolValue("migratedFromCorvale"), true);
    EXPECT_FALSE(Defaults::contains("showPing"));
}

class SupportDirectory : public ::testing::Test {
protected:
    void TearDown() override { Migration::setSupportBaseForTesting(std::nullopt); }
    QString path(const QString& name) const { return QDir(base.path()).filePath(name); }
    void write(const QString& file, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray read(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir base;
};

TEST_F(SupportDirectory, OnlyTheFormerFolderIsMovedOver) {
    write(path("Corvale/presets.json"), "{\"presets\":[]}");
    write(path("Corvale/LuminexEvents/a.log"), "x");
    Migration::setSupportBaseForTesting(base.path());
    EXPECT_EQ(Migration::supportDirectory(), path("Vantrel"));
    EXPECT_FALSE(QFileInfo::exists(path("Corvale")));
    EXPECT_EQ(read(path("Vantrel/presets.json")), "{\"presets\":[]}");
    EXPECT_EQ(read(path("Vantrel/LuminexEvents/a.log")), "x");
}

TEST_F(SupportDirectory, BothFoldersLeaveTheFormerUntouched) {
    write(path("Corvale/presets.json"), "old");
    write(path("Vantrel/presets.json"), "new");
    EXPECT_EQ(Migration::prepareSupportDirectory(base.path()), path("Vantrel"));
    EXPECT_EQ(read(path("Vantrel/presets.json")), "new");
    EXPECT_EQ(read(path("Corvale/presets.json")), "old");
}

TEST_F(SupportDirectory, NeitherFolderCreatesAnEmptyOne) {
    const QString nested = path("a/b");  // missing intermediate folders too
    EXPECT_EQ(Migration::prepareSupportDirectory(nested), nested + "/Vantrel");
    EXPECT_TRUE(QFileInfo(nested + "/Vantrel").isDir());
    EXPECT_TRUE(QDir(nested + "/Vantrel").isEmpty());
}

TEST_F(SupportDirectory, AFailedMoveIsIgnored) {
    write(path("Corvale"), "a file, not a folder");
    EXPECT_EQ(Migration::prepareSupportDirectory(base.path()), path("Vantrel"));
    EXPECT_TRUE(QFileInfo(path("Vantrel")).isDir());
    EXPECT_EQ(read(path("Corvale")), "a file, not a folder");

    // A creation that fails still gives the path.
    write(path("blocked"), "file");
    EXPECT_EQ(Migration::prepareSupportDirectory(path("blocked")), path("blocked/Vantrel"));
}

TEST_F(SupportDirectory, ComputedOnceAndIndependentOfTheSettingsFlag) {
    QTemporaryDir config;
    Defaults::setFolder(config.path());
    Defaults::set("migratedFromCorvale", true);  // set long ago
    write(path("Corvale/presets.json"), "lib");
    Migration::setSupportBaseForTesting(base.path());

    // First reached from several threads at once: one move, one answer.
    const QList<QString> answers = QtConcurrent::blockingMapped(QList<int>{1, 2, 3, 4, 5, 6, 7, 8},
                                                                [](int) { return Migration::supportDirectory(); });
    for (const QString& answer : answers) EXPECT_EQ(answer, path("Vantrel"));
    EXPECT_EQ(read(path("Vantrel/presets.json")), "lib");

    // Later accesses do not touch the disk.
    ASSERT_TRUE(QDir(path("Vantrel")).removeRecursively());
    write(path("Corvale/presets.json"), "again");
    EXPECT_EQ(Migration::supportDirectory(), path("Vantrel"));
    EXPECT_FALSE(QFileInfo::exists(path("Vantrel")));
    EXPECT_TRUE(QFileInfo::exists(path("Corvale/presets.json")));
}

}  // namespace
