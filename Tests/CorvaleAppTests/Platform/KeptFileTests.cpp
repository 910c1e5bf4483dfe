// The one way the program keeps a file: a write that failed is tried again on its own until one works, a
// change made while a write is under way is written too, and a link to nothing is a file still to make.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cerrno>
#include <unistd.h>

#include "Platform/KeptFile.h"
#include "Support/ManualTimers.h"
#include "Support/TestFiles.h"

namespace KeptFileTests {

namespace {

using namespace std::chrono_literals;

// Writes fail with a full disk while `diskFull` holds; `duringWrite` runs once, in the middle of a write.
bool diskFull = false;
std::function<void()> duringWrite;
ssize_t writeUnlessFull(int fd, const void* bytes, size_t count) {
    if (auto once = std::exchange(duringWrite, nullptr)) once();
    if (diskFull) {
        errno = ENOSPC;
        return -1;
    }
    return ::write(fd, bytes, count);
}
const AtomicFile::Calls fillingDisk{&writeUnlessFull, AtomicFile::systemCalls().sync, AtomicFile::systemCalls().close};

class KeptFileTest : public ::testing::Test {
protected:
    void TearDown() override {
        diskFull = false;
        duringWrite = nullptr;
    }

    // A file holding `content`, retried on the test's timers.
    std::unique_ptr<KeptFile> keep(const QString& path) {
        KeptFile::Options options;
        options.timers = timers;
        options.calls = &fillingDisk;
        return std::make_unique<KeptFile>(path, [this]() -> std::optional<QByteArray> { return content; }, options);
    }
    QString pathOf(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir dir;
    std::shared_ptr<ManualTimers> timers = std::make_shared<ManualTimers>();
    QByteArray content = "first";
};

TEST_F(KeptFileTest, AFailedWriteIsTriedAgainOnItsOwnUntilOneWorks) {
    const QString path = pathOf("presets.json");
    TestFiles::write(path, "old");
    auto file = keep(path);
    QSignalSpy wrote(file.get(), &KeptFile::wrote);
    diskFull = true;
    file->changed();
    file->flush();
    ASSERT_EQ(wrote.count(), 1);
    EXPECT_EQ(wrote.back().at(1).value<std::optional<QString>>(), QStringLiteral("No space left on device"));
    EXPECT_TRUE(file->failing());
    EXPECT_TRUE(file->pending());

    // Not before its time; then again while the disk stays full, and once more after room came back: with
    // no change since, the file gets what was to be written.
    timers->advance(KeptFile::defaultRetryInterval - 1ms);
    EXPECT_EQ(wrote.count(), 1);
    timers->advance(1ms);
    EXPECT_EQ(wrote.count(), 2);
    EXPECT_EQ(TestFiles::read(path), "old");
    diskFull = false;
    timers->advance(KeptFile::defaultRetryInterval);
    ASSERT_EQ(wrote.count(), 3);
    EXPECT_EQ(wrote.back().at(1).value<std::optional<QString>>(), std::nullopt);
    EXPECT_EQ(TestFiles::read(path), "first");
    EXPECT_FALSE(file->failing());
    EXPECT_FALSE(file->pending());
    // Nothing is left to try.
    EXPECT_EQ(timers->pending(), 0u);
}

TEST_F(KeptFileTest, AWriteThatWorksAtTheNextChangeEndsTheRetries) {
    auto file = keep(pathOf("DMXScenes.json"));
    diskFull = true;
    file->writeNow();
    EXPECT_EQ(timers->pending(), 1u);
    diskFull = false;
    content = "second";
    file->writeNow();
    EXPECT_EQ(TestFiles::read(pathOf("DMXScenes.json")), "second");
    EXPECT_EQ(timers->pending(), 0u);
    EXPECT_FALSE(file->failing());
}

TEST_F(KeptFileTest, AChangeMadeDuringAWriteIsNotCountedAsWritten) {
    const QString path = pathOf("Vantrel.json");
    auto file = keep(path);
    // The bytes of the first write are taken before the change comes.
    duringWrite = [&] {
        content = "second";
        file->changed();
    };
    file->writeNow();
    EXPECT_EQ(TestFiles::read(path), "first");
    EXPECT_TRUE(file->pending());
    QCoreApplication::processEvents();  // the end of the turn in which the change came
    EXPECT_EQ(TestFiles::read(path), "second");
    EXPECT_FALSE(file->pending());
}

// ---- Reading -----------------------------------------------------------------------------------------

struct ReadCase {
    const char* name;
    // Sets up the folder; the file kept is "Vantrel.json" in it.
    std::function<void(const QDir&)> arrange;
    bool decoded;        // the bytes reached the owner
    bool problem;        // said as unreadable
    const char* target;  // where the next write lands, from the folder
};
void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

class KeptFileReading : public KeptFileTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(KeptFileReading, FindsTheFileOrItsPlaceAndClearsWhatAKilledWriteLeft) {
    const ReadCase& c = GetParam();
    const QDir folder(dir.path());
    c.arrange(folder);
    auto file = keep(folder.filePath("Vantrel.json"));
    bool decoded = false;
    const auto reading = file->load([&](const QByteArray& bytes) -> std::optional<QString> {
        decoded = true;
        if (bytes == "good") return std::nullopt;
        return QStringLiteral("the file isn’t valid JSON");
    });
    EXPECT_EQ(decoded, c.decoded);
    EXPECT_EQ(reading.problem.has_value(), c.problem);
    EXPECT_EQ(reading.aside.has_value(), c.problem);
    // No temporary file of a killed write is left, wherever the writer put it.
    QStringList left;
    for (const QString& sub : {QString("."), QString("elsewhere")})
        left << QDir(folder.filePath(sub)).entryList({".*.tmp"}, QDir::Files | QDir::Hidden);
    EXPECT_EQ(left, QStringList());

    file->writeNow();
    EXPECT_EQ(TestFiles::read(folder.filePath(c.target)), "first");
    EXPECT_FALSE(file->failing());
}

INSTANTIATE_TEST_SUITE_P(
    Places, KeptFileReading,
    ::testing::Values(
        ReadCase{"NoFile", [](const QDir&) {}, false, false, "Vantrel.json"},
        ReadCase{"ReadWithALeftover",
                 [](const QDir& folder) {
                     TestFiles::write(folder.filePath("Vantrel.json"), "good");
                     TestFiles::write(folder.filePath(".Vantrel.json.k3j9.tmp"), "half");
                 },
                 true, false, "Vantrel.json"},
        ReadCase{"Unreadable", [](const QDir& folder) { TestFiles::write(folder.filePath("Vantrel.json"), "bad"); }, true,
                 true, "Vantrel.json"},
        // A link to nothing is a file not made yet: it is written through, and stays a link.
        ReadCase{"LinkToNothing",
                 [](const QDir& folder) {
                     folder.mkpath("elsewhere");
                     QFile::link("elsewhere/real.json", folder.filePath("Vantrel.json"));
                 },
                 false, false, "elsewhere/real.json"},
        // The temporary file of a killed write through a link lies beside the file the link ends at.
        ReadCase{"ThroughALinkWithALeftover",
                 [](const QDir& folder) {
                     folder.mkpath("elsewhere");
                     TestFiles::write(folder.filePath("elsewhere/real.json"), "good");
                     TestFiles::write(folder.filePath("elsewhere/.real.json.k3j9.tmp"), "half");
                     QFile::link(folder.filePath("elsewhere/real.json"), folder.filePath("Vantrel.json"));
                 },
                 true, false, "elsewhere/real.json"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeptFileTest, ALinkToNothingIsNotSetAsideAndStaysALink) {
    const QString link = pathOf("Vantrel.json");
    ASSERT_TRUE(QFile::link(pathOf("real.json"), link));
    auto file = keep(link);
    const auto reading = file->load([](const QByteArray&) { return std::optional<QString>(QStringLiteral("read")); });
    EXPECT_FALSE(reading.problem);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QDir(dir.path()).entryList({"*.unreadable-*"}, QDir::Files | QDir::System), QStringList());
    file->writeNow();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(TestFiles::read(pathOf("real.json")), "first");
}

TEST_F(KeptFileTest, NothingIsWrittenOverAFileThatCouldNotBeSetAside) {
    // A link in a loop can be neither read nor moved.
    ASSERT_TRUE(QFile::link(pathOf("b.json"), pathOf("Vantrel.json")));
    ASSERT_TRUE(QFile::link(pathOf("Vantrel.json"), pathOf("b.json")));
    auto file = keep(pathOf("Vantrel.json"));
    const auto reading = file->load([](const QByteArray&) { return std::optional<QString>(); });
    EXPECT_TRUE(reading.problem);
    EXPECT_FALSE(reading.aside);
    EXPECT_TRUE(file->readOnly());
    file->writeNow();
    EXPECT_FALSE(file->pending());
    EXPECT_TRUE(QFileInfo(pathOf("Vantrel.json")).isSymLink());
    EXPECT_TRUE(QFileInfo(pathOf("b.json")).isSymLink());
}

}  // namespace

}  // namespace KeptFileTests
