// The one writer of the program's files: a write that cannot be completed leaves the old file as it was,
// byte for byte, and says why in the system's words; on a real full disk and with failures put in its way.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "Support/TestFiles.h"
#include "Platform/AtomicFile.h"
#include "Support/TinyDisk.h"

namespace AtomicFileTests {

namespace {

std::string view(const QByteArray& bytes) { return bytes.toStdString(); }

// What the folder holds besides the filler: nothing of the writer's may be left over.
QStringList entries(const QString& folder) {
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    names.removeAll(QStringLiteral("filler"));
    return names;
}

// A file of the size the report found emptied: 8,794 bytes.
QByteArray oldLibrary() {
    QByteArray bytes = "{\"presets\": [";
    while (bytes.size() < 8794 - 2) bytes += ' ';
    return bytes + "]}";
}

struct FullDiskCase {
    const char* name;
    std::size_t free;     // bytes left on the disk when the write starts
    qsizetype newSize;    // bytes written; Qt's own buffer takes 16 KB before it writes through
};
void PrintTo(const FullDiskCase& c, std::ostream* out) { *out << c.name; }

class AtomicFileOnAFullDisk : public ::testing::TestWithParam<FullDiskCase> {};

TEST_P(AtomicFileOnAFullDisk, KeepsTheOldFileAndSaysWhy) {
    const FullDiskCase& c = GetParam();
    QTemporaryDir mountPoint;
    ASSERT_TRUE(mountPoint.isValid());
    const QString folder = mountPoint.path();
    const QString path = folder + "/presets.json";
    const QByteArray old = oldLibrary();
    const QByteArray replacement(c.newSize, 'n');

    std::optional<QString> error;
    QByteArray after;
    QStringList left;
    bool filled = false;
    const auto problem = TinyDisk::run(folder, 32 * TinyDisk::page, [&] {
        TestFiles::write(path, old);
        filled = TinyDisk::fill(folder, c.free);
        if (!filled) return;
        error = AtomicFile::write(path, view(replacement));
        after = TestFiles::read(path);
        left = entries(folder);
    });
    if (problem) GTEST_SKIP() << "no small disk of the test's own: " << *problem;
    ASSERT_TRUE(filled);
    ASSERT_TRUE(error.has_value()) << "a write that did not fit was taken for a success";
    EXPECT_EQ(*error, QStringLiteral("No space left on device"));
    EXPECT_EQ(after, old) << "the old file was not kept byte for byte: " << after.size() << " bytes";
    EXPECT_EQ(left, QStringList{"presets.json"}) << "a temporary file was left: " << left.join(", ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Sizes, AtomicFileOnAFullDisk,
                         ::testing::Values(FullDiskCase{"FullSmall", 0, 100}, FullDiskCase{"FullBelowQtsBuffer", 0, 8000},
                                           FullDiskCase{"FullJustBelowQtsBuffer", 0, 16383},
                                           FullDiskCase{"FullJustAboveQtsBuffer", 0, 16385},
                                           FullDiskCase{"FullLarge", 0, 100000},
                                           FullDiskCase{"NearlyFullBelowQtsBuffer", 2 * TinyDisk::page, 12000},
                                           FullDiskCase{"NearlyFullAboveQtsBuffer", 2 * TinyDisk::page, 20000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AtomicFile, OnADiskWithRoomTheNewFileReplacesTheOld) {
    QTemporaryDir mountPoint;
    ASSERT_TRUE(mountPoint.isValid());
    const QString path = mountPoint.path() + "/presets.json";
    std::optional<QString> error;
    QByteArray after;
    QStringList left;
    const auto problem = TinyDisk::run(mountPoint.path(), 32 * TinyDisk::page, [&] {
        TestFiles::write(path, oldLibrary());
        // Room for the new file beside the old one, no more.
        if (!TinyDisk::fill(mountPoint.path(), 8 * TinyDisk::page)) return;
        error = AtomicFile::write(path, std::string(20000, 'n'));
        after = TestFiles::read(path);
        left = entries(mountPoint.path());
    });
    if (problem) GTEST_SKIP() << "no small disk of the test's own: " << *problem;
    EXPECT_EQ(error, std::nullopt);
    EXPECT_EQ(after, QByteArray(20000, 'n'));
    EXPECT_EQ(left, QStringList{"presets.json"});
}

// Failures put in the writer's way, wherever a disk of the test's own cannot be made.
int failingErrno = 0;
ssize_t halfThenFail(int fd, const void* bytes, size_t count) {
    if (count > 1) return ::write(fd, bytes, count / 2);
    errno = failingErrno;
    return -1;
}
ssize_t nothingWritten(int, const void*, size_t) { return 0; }
int failingSync(int) {
    errno = failingErrno;
    return -1;
}
int unsupportedSync(int) {
    errno = EINVAL;
    return -1;
}
int failingClose(int fd) {
    ::close(fd);
    errno = failingErrno;
    return -1;
}

struct InjectedCase {
    const char* name;
    AtomicFile::Calls calls;
    int error;
    const char* words;  // none: the write works
};
void PrintTo(const InjectedCase& c, std::ostream* out) { *out << c.name; }

class AtomicFileInjected : public ::testing::TestWithParam<InjectedCase> {};

TEST_P(AtomicFileInjected, AFailingStepKeepsTheOldFile) {
    const InjectedCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("Vantrel.json");
    const QByteArray old = oldLibrary();
    TestFiles::write(path, old);
    failingErrno = c.error;
    const auto error = AtomicFile::write(path, std::string(40000, 'n'), c.calls);
    if (c.words) {
        EXPECT_EQ(error, QString::fromUtf8(c.words));
        EXPECT_EQ(TestFiles::read(path), old);
    } else {
        EXPECT_EQ(error, std::nullopt);
        EXPECT_EQ(TestFiles::read(path), QByteArray(40000, 'n'));
    }
    EXPECT_EQ(entries(dir.path()), QStringList{"Vantrel.json"});
}

const AtomicFile::Calls real = AtomicFile::systemCalls();

INSTANTIATE_TEST_SUITE_P(
    Steps, AtomicFileInjected,
    ::testing::Values(InjectedCase{"WriteRunsOutOfSpace", {&halfThenFail, real.sync, real.close}, ENOSPC, "No space left on device"},
                      InjectedCase{"WriteOverQuota", {&halfThenFail, real.sync, real.close}, EDQUOT, "Disk quota exceeded"},
                      InjectedCase{"WriteTakesNothing", {&nothingWritten, real.sync, real.close}, 0, "No space left on device"},
                      InjectedCase{"SyncFails", {real.write, &failingSync, real.close}, EIO, "Input/output error"},
                      InjectedCase{"CloseFails", {real.write, real.sync, &failingClose}, EIO, "Input/output error"},
                      InjectedCase{"SyncUnsupported", {real.write, &unsupportedSync, real.close}, 0, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AtomicFile, ALinkStaysALinkAndTheFileKeepsItsPermissions) {
    QTemporaryDir dir;
    const QString target = dir.filePath("real.json");
    const QString link = dir.filePath("Vantrel.json");
    TestFiles::write(target, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(target, link));

    EXPECT_EQ(AtomicFile::write(link, "new"), std::nullopt);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(TestFiles::read(target), "new");
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A missing folder is said in the system's words.
    EXPECT_EQ(AtomicFile::write(dir.filePath("missing/Vantrel.json"), "x"), QStringLiteral("No such file or directory"));
}

// What a link says, as it was made.
std::string linkText(const QString& link) {
    char buffer[4096];
    const ssize_t length = ::readlink(QFile::encodeName(link).constData(), buffer, sizeof buffer);
    return length < 0 ? std::string() : std::string(buffer, std::size_t(length));
}

// Links on the way to the file, as a user who keeps the settings elsewhere makes them: the file at the end
// of the chain is the one written, and every link stays as it was.
struct LinkCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> links;  // name: what it points to
    const char* target;  // the file written, from the folder; none: the write fails
};
void PrintTo(const LinkCase& c, std::ostream* out) { *out << c.name; }

class AtomicFileThroughLinks : public ::testing::TestWithParam<LinkCase> {};

TEST_P(AtomicFileThroughLinks, WritesTheFileAtTheEndOfTheChain) {
    const LinkCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("real"));
    TestFiles::write(dir.filePath("real/real.json"), "old");
    for (const auto& [name, to] : c.links) ASSERT_TRUE(QFile::link(QString::fromUtf8(to), dir.filePath(name)));

    const auto error = AtomicFile::write(dir.filePath("Vantrel.json"), "new");
    if (c.target) {
        EXPECT_EQ(error, std::nullopt);
        EXPECT_EQ(TestFiles::read(dir.filePath(c.target)), "new");
    } else {
        EXPECT_EQ(error, QStringLiteral("Too many levels of symbolic links"));
        EXPECT_EQ(TestFiles::read(dir.filePath("real/real.json")), "old");
    }
    for (const auto& [name, to] : c.links) {
        EXPECT_TRUE(QFileInfo(dir.filePath(name)).isSymLink()) << name;
        EXPECT_EQ(linkText(dir.filePath(name)), to);
    }
    // Nothing of the writer's is left anywhere.
    for (const QString& folder : {dir.path(), dir.filePath("real")})
        EXPECT_EQ(QDir(folder).entryList({".*.tmp"}, QDir::Files | QDir::Hidden), QStringList()) << folder.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Chains, AtomicFileThroughLinks,
    ::testing::Values(LinkCase{"Chain", {{"Vantrel.json", "mid.json"}, {"mid.json", "real/real.json"}}, "real/real.json"},
                      LinkCase{"ChainThroughARelativeLinkInAnotherFolder",
                               {{"Vantrel.json", "real/mid.json"}, {"real/mid.json", "real.json"}},
                               "real/real.json"},
                      LinkCase{"ToNothing", {{"Vantrel.json", "real/new.json"}}, "real/new.json"},
                      LinkCase{"ChainToNothing", {{"Vantrel.json", "mid.json"}, {"mid.json", "real/new.json"}}, "real/new.json"},
                      LinkCase{"Loop", {{"Vantrel.json", "mid.json"}, {"mid.json", "Vantrel.json"}}, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AtomicFile, LeftoversAndAFileSetAsideAreBesideTheFileAtTheEndOfTheChain) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("real"));
    ASSERT_TRUE(QFile::link(dir.filePath("mid.json"), dir.filePath("Vantrel.json")));
    ASSERT_TRUE(QFile::link(dir.filePath("real/real.json"), dir.filePath("mid.json")));
    TestFiles::write(dir.filePath("real/real.json"), "unreadable");
    TestFiles::write(dir.filePath("real/.real.json.k3j9.tmp"), "x");  // a killed write's
    EXPECT_EQ(AtomicFile::finalTarget(dir.filePath("Vantrel.json")), QFileInfo(dir.filePath("real/real.json")).absoluteFilePath());

    AtomicFile::removeLeftovers(dir.filePath("Vantrel.json"));
    EXPECT_EQ(QDir(dir.filePath("real")).entryList(QDir::Files | QDir::Hidden), QStringList{"real.json"});

    const auto aside = AtomicFile::setAside(dir.filePath("Vantrel.json"));
    ASSERT_TRUE(aside);
    EXPECT_EQ(QFileInfo(*aside).absolutePath(), QFileInfo(dir.filePath("real")).absoluteFilePath());
    EXPECT_EQ(TestFiles::read(*aside), "unreadable");
    EXPECT_TRUE(QFileInfo(dir.filePath("Vantrel.json")).isSymLink());
    EXPECT_TRUE(QFileInfo(dir.filePath("mid.json")).isSymLink());
}

TEST(AtomicFile, WhatAKilledWriteLeftGoesAndNothingElse) {
    QTemporaryDir dir;
    for (const char* name : {".presets.json.k3j9.tmp", ".presets.json.x.tmp", ".DMXScenes.json.k3j9.tmp", "presets.json",
                             "presets.json.unreadable-2024-05-01-120000"})
        TestFiles::write(dir.filePath(name), "x");
    AtomicFile::removeLeftovers(dir.filePath("presets.json"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{".DMXScenes.json.k3j9.tmp", "presets.json", "presets.json.unreadable-2024-05-01-120000"}));
}

TEST(AtomicFile, AnUnreadableFileSetAsideNeverReplacesAnOlderOne) {
    QTemporaryDir dir;
    const QString path = dir.filePath("DMXScenes.json");
    QStringList kept;
    for (const char* bytes : {"first", "second", "third"}) {
        TestFiles::write(path, bytes);
        const auto aside = AtomicFile::setAside(path);
        ASSERT_TRUE(aside);
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_TRUE(QFileInfo(*aside).fileName().startsWith("DMXScenes.json.unreadable-")) << aside->toStdString();
        EXPECT_EQ(TestFiles::read(*aside), bytes);
        kept << *aside;
    }
    // Three in the same second keep three names.
    kept.removeDuplicates();
    EXPECT_EQ(kept.size(), 3);
    EXPECT_EQ(AtomicFile::setAside(path), std::nullopt);  // nothing there to move
}

}  // namespace

}  // namespace AtomicFileTests
