// The scene store: its file, and its playback through the player. Art-Net playback is checked on
// loopback; termination packets (sACN multicast) inside a network namespace the test makes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "DMX/ArtNet.h"
#include "DMX/DMXSceneStore.h"
#include "DMX/DMXTestSupport.h"
#include "Support/TestFiles.h"
#include "Platform/Defaults.h"
#include "Platform/Migration.h"
#include "Platform/SaveStatus.h"

namespace {

using namespace DMXTest;
using Output = DMXScene::Output;

const char* const storedScenes = R"([
  {"id": "6f1c2a4b-8d3e-4f50-9a61-7b8c9d0e1f23", "name": "Walk-in", "captured": 752000000.25,
   "universes": [{"proto": "sACN", "universe": 1, "slots": [0, 128, 255], "source": "Desk"}],
   "output": "sACN", "priority": 100},
  {"id": "0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9", "name": "Show", "captured": 752000100,
   "universes": [], "output": "As captured", "priority": 150}
])";

class DMXSceneStoreFile : public ::testing::Test {
protected:
    void SetUp() override {
        Defaults::setFolder(m_dir.path());
        m_path = m_dir.filePath(QStringLiteral("DMXScenes.json"));
    }

    std::unique_ptr<DMXSceneStore> open() {
        DMXSceneStore::Environment env;
        env.file = m_path;
        env.player.sendingThread = false;
        return std::make_unique<DMXSceneStore>(env);
    }

    QTemporaryDir m_dir;
    QString m_path;
};

TEST_F(DMXSceneStoreFile, NoFileGivesNoScenesUntilTheFirstCapture) {
    auto store = open();
    EXPECT_TRUE(store->scenes().empty());
    EXPECT_FALSE(QFile::exists(m_path));

    QSignalSpy changed(store.get(), &DMXSceneStore::scenesChanged);
    auto scenes = store->scenes();
    scenes.push_back(scene(Output::sACN, {universe("sACN", 1)}));
    store->setScenes(scenes);
    EXPECT_EQ(changed.count(), 1);
    const QByteArray written = TestFiles::read(m_path);
    EXPECT_TRUE(written.startsWith("[{\"id\":\"")) << written.constData();
    EXPECT_FALSE(written.contains('\n'));
    EXPECT_EQ(DMXScene::decodeList(written.toStdString()).value(), scenes);
}

TEST_F(DMXSceneStoreFile, TheDefaultFileIsInTheSupportFolder) {
    Migration::setSupportBaseForTesting(m_dir.path());
    DMXSceneStore store;
    EXPECT_EQ(store.filePath(), m_dir.filePath(QStringLiteral("Vantrel/DMXScenes.json")));
    Migration::setSupportBaseForTesting(std::nullopt);
}

TEST_F(DMXSceneStoreFile, AValidFileLoadsInOrderAndIsNotWrittenUntilTheListChanges) {
    TestFiles::write(m_path, storedScenes);
    auto store = open();
    ASSERT_EQ(store->scenes().size(), 2u);
    EXPECT_EQ(store->scenes()[0].name, "Walk-in");
    EXPECT_EQ(store->scenes()[1].name, "Show");
    EXPECT_EQ(store->scenes()[1].output, Output::asCaptured);
    // As it was written, for this build and the earlier ones, until the list changes.
    EXPECT_EQ(TestFiles::read(m_path), storedScenes);
    EXPECT_TRUE(QDir(m_dir.path()).entryList({"DMXScenes.json.unreadable*"}).isEmpty());
    store->setScenes(store->scenes());
    const QByteArray rewritten = TestFiles::read(m_path);
    EXPECT_TRUE(rewritten.startsWith(R"([{"id":"6F1C2A4B-8D3E-4F50-9A61-7B8C9D0E1F23","name":"Walk-in","captured":752000000.25,)"))
        << rewritten.constData();
}

TEST_F(DMXSceneStoreFile, WhatAKilledWriteLeftIsRemovedAtTheStart) {
    TestFiles::write(m_path, storedScenes);
    TestFiles::write(m_dir.filePath(QStringLiteral(".DMXScenes.json.k3j9.tmp")), "[{\"id\": \"6F1C");
    auto store = open();
    EXPECT_EQ(store->scenes().size(), 2u);
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral(".DMXScenes.json.k3j9.tmp"))));
}

TEST_F(DMXSceneStoreFile, AnUnreadableFileIsMovedAsideSaidAndNotOverwritten) {
    QByteArray broken = storedScenes;
    broken.replace(R"("priority": 150)", R"("other": 150)");  // one scene without "priority"
    TestFiles::write(m_path, broken);
    auto aside = [this] { return QDir(m_dir.path()).entryList({"DMXScenes.json.unreadable-*"}, QDir::Files); };
    {
        auto store = open();
        EXPECT_TRUE(store->scenes().empty());
        EXPECT_FALSE(QFile::exists(m_path));
        ASSERT_EQ(aside().size(), 1);
        EXPECT_EQ(TestFiles::read(m_dir.filePath(aside().front())), broken);
        // Said once, with where the file went.
        const QStringList said = store->saveStatus().takeSetAsideMessages();
        ASSERT_EQ(said.size(), 1);
        EXPECT_TRUE(said.front().startsWith("Vantrel couldn’t read its DMX scenes (the file isn’t a list of scenes). "
                                            "The file was kept as “" + aside().front() + "” in " + m_dir.path()))
            << said.front().toStdString();
        EXPECT_TRUE(store->saveStatus().takeSetAsideMessages().isEmpty());
        store->setScenes({scene(Output::sACN, {})});  // the next capture
        EXPECT_TRUE(QFile::exists(m_path));
        EXPECT_EQ(TestFiles::read(m_dir.filePath(aside().front())), broken);
    }
    // A second unreadable file keeps the first one too.
    TestFiles::write(m_path, "not JSON");
    auto store = open();
    EXPECT_TRUE(store->scenes().empty());
    ASSERT_EQ(aside().size(), 2);
    QByteArrayList kept;
    for (const QString& name : aside()) kept << TestFiles::read(m_dir.filePath(name));
    EXPECT_TRUE(kept.contains(broken));
    EXPECT_TRUE(kept.contains("not JSON"));
}

TEST_F(DMXSceneStoreFile, UpdateAndDeleteKeepTheListInOrder) {
    TestFiles::write(m_path, storedScenes);
    auto store = open();
    const QByteArray before = TestFiles::read(m_path);

    DMXScene stranger = scene(Output::artNet, {});
    store->update(stranger);  // an id the list does not have
    EXPECT_EQ(store->scenes().size(), 2u);
    EXPECT_EQ(TestFiles::read(m_path), before);

    DMXScene renamed = store->scenes()[0];
    renamed.name = "Walk-in 2";
    renamed.priority = 120;
    store->update(renamed);
    EXPECT_EQ(store->scenes()[0], renamed);
    EXPECT_EQ(DMXScene::decodeList(TestFiles::read(m_path).toStdString()).value()[0], renamed);

    QSignalSpy changed(store.get(), &DMXSceneStore::scenesChanged);
    store->deleteScene(stranger.id);  // saved all the same
    EXPECT_EQ(changed.count(), 1);
    store->deleteScene(renamed.id);
    ASSERT_EQ(store->scenes().size(), 1u);
    EXPECT_EQ(store->scenes()[0].name, "Show");
    EXPECT_EQ(DMXScene::decodeList(TestFiles::read(m_path).toStdString()).value().size(), 1u);
}

TEST_F(DMXSceneStoreFile, AFailedSaveKeepsTheListInMemoryIsReportedAndTriedAgainBeforeQuitting) {
    // A file where the folder should be makes every write fail.
    m_path = m_dir.filePath(QStringLiteral("not-a-folder/DMXScenes.json"));
    TestFiles::write(m_dir.filePath(QStringLiteral("not-a-folder")), "x");
    auto store = open();
    QSignalSpy failed(&store->saveStatus(), &SaveStatus::failed);
    store->setScenes({scene(Output::sACN, {})});
    EXPECT_EQ(store->scenes().size(), 1u);
    EXPECT_FALSE(QFile::exists(m_path));
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(store->saveStatus().failureText(failed.front().front().toString()),
              QStringLiteral("Couldn't save the DMX scenes — Not a directory"));
    EXPECT_TRUE(store->saveStatus().failing());

    ASSERT_TRUE(QFile::remove(m_dir.filePath(QStringLiteral("not-a-folder"))));
    ASSERT_TRUE(QDir().mkpath(m_dir.filePath(QStringLiteral("not-a-folder"))));
    store->saveStatus().flush();
    EXPECT_FALSE(store->saveStatus().failing());
    EXPECT_EQ(DMXScene::decodeList(TestFiles::read(m_path).toStdString()).value(), store->scenes());
}

// Playback of Art-Net scenes on loopback.
class DMXSceneStorePlayback : public DMXSceneStoreFile {
protected:
    void SetUp() override {
        DMXSceneStoreFile::SetUp();
        ASSERT_EQ(m_artNet.error(), "");
        DMXSceneStore::Environment env;
        env.file = m_path;
        env.player.artNetPort = m_artNet.port();
        env.player.sacnPort = freePort();
        env.player.sendingThread = false;
        env.player.now = m_clock.function();
        m_store = std::make_unique<DMXSceneStore>(env);
        m_a = scene(Output::artNet, {universe("Art-Net", 1, {11})}, 100, "A");
        m_b = scene(Output::artNet, {universe("Art-Net", 2, {22})}, 100, "B");
        m_store->setScenes({m_a, m_b});
    }

    // One round of the player; the universe and first slot it sent.
    std::pair<std::int64_t, int> round() {
        m_artNet.clear();
        m_store->player().tick(m_clock.now());
        m_clock.advance(50ms);
        if (!m_artNet.waitFor([](const auto& p) { return !p.empty(); })) return {-1, -1};
        const auto frame = ArtNet::parse(m_artNet.packets()[0].bytes);
        return {frame->universe, frame->slotValues[0]};
    }

    TestClock m_clock;
    DMXFake::Capture m_artNet{{"127.0.0.1", 0, {}, "0.0.0.0"}};
    std::unique_ptr<DMXSceneStore> m_store;
    DMXScene m_a, m_b;
};

TEST_F(DMXSceneStorePlayback, PlayStopsWhatPlaysAndReportsFailures) {
    QSignalSpy playing(m_store.get(), &DMXSceneStore::playingChanged);
    m_store->play(m_a.id, QStringLiteral("127.0.0.1"), std::nullopt);
    EXPECT_EQ(m_store->playing(), m_a.id);
    EXPECT_EQ(m_store->playError(), std::nullopt);
    EXPECT_EQ(round(), std::make_pair(std::int64_t{1}, 11));

    m_store->play(Uuid::random(), QStringLiteral("127.0.0.1"), std::nullopt);  // unknown: A plays on
    EXPECT_EQ(m_store->playing(), m_a.id);

    m_store->play(m_b.id, QStringLiteral("127.0.0.1"), std::nullopt);
    EXPECT_EQ(m_store->playing(), m_b.id);
    EXPECT_EQ(round(), std::make_pair(std::int64_t{2}, 22));

    m_store->play(m_a.id, QStringLiteral("192.0.2.55"), QStringLiteral("24"));
    EXPECT_EQ(m_store->playing(), std::nullopt);
    EXPECT_EQ(m_store->playError(), QStringLiteral("Couldn't send from 192.0.2.55 — is that interface still up?"));
    EXPECT_FALSE(m_store->player().playing());

    m_store->play(m_a.id, QStringLiteral("127.0.0.1"), std::nullopt);  // a success clears the message
    EXPECT_EQ(m_store->playError(), std::nullopt);
    EXPECT_EQ(m_store->playing(), m_a.id);
    EXPECT_GE(playing.count(), 5);
}

TEST_F(DMXSceneStorePlayback, UpdatingThePlayingSceneChangesTheNetworkAtOnce) {
    m_store->play(m_a.id, QStringLiteral("127.0.0.1"), std::nullopt);
    EXPECT_EQ(round(), std::make_pair(std::int64_t{1}, 11));
    DMXScene changed = m_a;
    changed.universes[0].slotValues = {99};
    m_store->update(changed);
    EXPECT_EQ(m_store->playing(), m_a.id);
    EXPECT_EQ(round(), std::make_pair(std::int64_t{1}, 99));

    // Changing or deleting another scene leaves the playback alone.
    DMXScene other = m_b;
    other.name = "B2";
    m_store->update(other);
    m_store->deleteScene(m_b.id);
    EXPECT_EQ(m_store->playing(), m_a.id);
    EXPECT_EQ(round(), std::make_pair(std::int64_t{1}, 99));

    m_store->deleteScene(m_a.id);
    EXPECT_EQ(m_store->playing(), std::nullopt);
    EXPECT_FALSE(m_store->player().playing());
    EXPECT_TRUE(m_store->scenes().empty());
}

// Termination packets, which are sACN, inside a namespace.
class DMXSceneStoreNamespace : public NamespaceTest {
protected:
    void SetUp() override {
        makeNamespace("vtdmxs");
        if (IsSkipped()) return;
        Defaults::setFolder(m_dir.path());
        TestNamespaces::Entered entered(m_name);
        ASSERT_TRUE(entered);
        m_sacn = std::make_unique<DMXFake::Capture>(
            DMXFake::Capture::Options{"0.0.0.0", 0, {"239.255.0.1", "239.255.0.2"}, "127.0.0.1"});
        ASSERT_EQ(m_sacn->error(), "");
        m_artNet = std::make_unique<DMXFake::Capture>(DMXFake::Capture::Options{"127.0.0.1", 0, {}, "0.0.0.0"});
        ASSERT_EQ(m_artNet->error(), "");
        DMXSceneStore::Environment env;
        env.file = m_dir.filePath(QStringLiteral("DMXScenes.json"));
        env.player.sacnPort = m_sacn->port();
        env.player.artNetPort = m_artNet->port();
        env.player.sendingThread = false;
        env.player.now = m_clock.function();
        m_store = std::make_unique<DMXSceneStore>(env);
        m_a = scene(Output::sACN, {universe("sACN", 1)}, 100, "A");
        m_b = scene(Output::sACN, {universe("sACN", 2)}, 100, "B");
        m_store->setScenes({m_a, m_b});
    }

    void play(const DMXScene& s, const char* interface = "127.0.0.1") {
        TestNamespaces::Entered entered(m_name);
        ASSERT_TRUE(entered);
        m_store->play(s.id, QString::fromLatin1(interface), std::nullopt);
        m_store->player().tick(m_clock.now());
    }

    // The groups of the terminated packets captured so far.
    std::vector<std::string> terminatedGroups(size_t atLeast) {
        EXPECT_TRUE(m_sacn->waitFor([&](const auto& p) { return withOptions(p, 0x40).size() >= atLeast; }));
        std::vector<std::string> out;
        for (const auto& p : withOptions(m_sacn->packets(), 0x40)) out.push_back(p.to);
        return out;
    }

    QTemporaryDir m_dir;
    TestClock m_clock;
    std::unique_ptr<DMXFake::Capture> m_sacn;
    std::unique_ptr<DMXFake::Capture> m_artNet;
    std::unique_ptr<DMXSceneStore> m_store;
    DMXScene m_a, m_b;
};

TEST_F(DMXSceneStoreNamespace, PlayingBStopsAFirst) {
    play(m_a);
    play(m_b);
    EXPECT_EQ(m_store->playing(), m_b.id);
    EXPECT_EQ(terminatedGroups(3), std::vector<std::string>(3, "239.255.0.1"));
    EXPECT_TRUE(m_sacn->waitFor([](const auto& p) {
        return std::any_of(p.begin(), p.end(), [](const auto& one) { return one.to == "239.255.0.2"; });
    }));
    EXPECT_EQ(withOptions(m_sacn->packets(), 0x40).size(), 3u);  // B's round is not terminated

    play(m_a, "192.0.2.55");  // B stops, A cannot start
    EXPECT_EQ(terminatedGroups(6).back(), "239.255.0.2");
    EXPECT_EQ(m_store->playing(), std::nullopt);
    EXPECT_TRUE(m_store->playError());
}

TEST_F(DMXSceneStoreNamespace, DeletingThePlayingSceneTerminatesIt) {
    play(m_a);
    m_store->deleteScene(m_a.id);
    EXPECT_EQ(terminatedGroups(3), std::vector<std::string>(3, "239.255.0.1"));
    EXPECT_EQ(m_store->playing(), std::nullopt);
}

TEST_F(DMXSceneStoreNamespace, ChangingTheOutputSwitchesWithoutTermination) {
    play(m_a);
    ASSERT_TRUE(m_sacn->waitFor([](const auto& p) { return !p.empty(); }));
    DMXScene asArtNet = m_a;
    asArtNet.output = Output::artNet;
    m_store->update(asArtNet);
    EXPECT_EQ(m_store->playing(), m_a.id);
    m_sacn->clear();
    m_store->player().tick(m_clock.now() + 1s);
    ASSERT_TRUE(m_artNet->waitFor([](const auto& p) { return !p.empty(); }));
    const auto frame = ArtNet::parse(m_artNet->packets()[0].bytes);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->universe, 0);  // sACN universe 1 as Art-Net
    m_store->player().stop();
    m_store->setPlaying(std::nullopt);
    // Neither sACN rounds nor termination packets: the universe now goes out as Art-Net only.
    EXPECT_EQ(m_sacn->count(), 0u);
}

TEST_F(DMXSceneStoreNamespace, QuittingTerminatesThePlayback) {
    play(m_b);
    ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
    EXPECT_EQ(terminatedGroups(3), std::vector<std::string>(3, "239.255.0.2"));
    EXPECT_EQ(m_store->playing(), std::nullopt);
    EXPECT_FALSE(m_store->player().playing());
}

}  // namespace
