// The router outputs with the fake runtime (or none): the stored list, routing calls, the poll, and the
// stored list that cannot be read.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include "NDI/FakeNDIRuntime.h"
#include "NDI/NDIRouter.h"
#include "Platform/Defaults.h"
#include "Support/ManualTimers.h"

namespace {

using Calls = std::vector<std::string>;

class NDIRouterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        Defaults::setFolder(dir.path());
    }

    std::unique_ptr<NDIRouter> router(bool withRuntime = true) {
        NDIRouter::Environment env;
        env.timers = timers;
        if (withRuntime)
            env.loadRuntime = [this] { return NDIRuntimeLoad{fake.table(), QStringLiteral("NDI 6 (fake)"), std::nullopt}; };
        else
            env.loadRuntime = [] { return NDIRuntimeLoad{nullptr, std::nullopt, QStringLiteral("NDI runtime not found")}; };
        return std::make_unique<NDIRouter>(env);
    }

    static nlohmann::json stored() {
        const QVariant value = Defaults::value(QString::fromLatin1(NDIRouter::settingsKey));
        if (!value.isValid()) return nullptr;
        return nlohmann::json::parse(value.toString().toStdString());
    }
    static void store(const std::string& text) { Defaults::set(QString::fromLatin1(NDIRouter::settingsKey), QString::fromStdString(text)); }
    static std::vector<std::string> names(const NDIRouter& r) {
        std::vector<std::string> out;
        for (const auto& o : r.outputs()) out.push_back(o.name);
        return out;
    }

    QTemporaryDir dir;
    std::shared_ptr<ManualTimers> timers = std::make_shared<ManualTimers>();
    FakeNDIRuntime fake;
};

const char* twoStored = R"js([
    {"id": "6f1c2b1e-8d2a-4b4e-9a7c-1d2e3f4a5b6c", "name": "Stage", "source": "STUDIO-PC (Cam 1)"},
    {"id": "A0B1C2D3-E4F5-4A6B-8C7D-9E0F1A2B3C4D", "name": "Foyer"}])js";


TEST_F(NDIRouterTest, WithoutARuntimeTheListIsStillKeptAndStored) {
    auto r = router(false);
    EXPECT_EQ(r->api(), nullptr);
    EXPECT_FALSE(r->runtime());
    EXPECT_EQ(r->runtimeProblem(), QStringLiteral("NDI runtime not found"));
    r->addOutput();
    r->addOutput();
    EXPECT_EQ(names(*r), (std::vector<std::string>{"Vantrel Router 1", "Vantrel Router 2"}));
    // Removing the first and adding one again gives a second "Vantrel Router 2": names are not made unique.
    r->remove(r->outputs()[0].id);
    r->addOutput();
    EXPECT_EQ(names(*r), (std::vector<std::string>{"Vantrel Router 2", "Vantrel Router 2"}));
    r->route(r->outputs()[0].id, "STUDIO-PC (Cam 1)");
    EXPECT_EQ(stored().size(), 2u);
    EXPECT_EQ(stored()[0]["source"], "STUDIO-PC (Cam 1)");
    EXPECT_EQ(stored()[0]["id"], r->outputs()[0].id.string());
    EXPECT_TRUE(fake.routingCalls().empty());
    timers->advance(std::chrono::seconds(4));
    EXPECT_TRUE(r->connections().empty());
}

TEST_F(NDIRouterTest, StoredOutputsArePublishedAgainWithTheirSources) {
    store(twoStored);
    auto r = router();
    EXPECT_EQ(r->runtime(), QStringLiteral("NDI 6 (fake)"));
    EXPECT_FALSE(r->runtimeProblem());
    ASSERT_EQ(r->outputs().size(), 2u);
    EXPECT_EQ(r->outputs()[0].source, "STUDIO-PC (Cam 1)");
    EXPECT_FALSE(r->outputs()[1].source);
    EXPECT_EQ(fake.routingCalls(), (Calls{"create Stage", "change Stage <- STUDIO-PC (Cam 1)", "create Foyer",
                                          "clear Foyer"}));
    r.reset();
    // The instances leave the network with the router.
    EXPECT_EQ(fake.liveRoutings(), 0);
}

TEST_F(NDIRouterTest, RenamePublishesANewInstanceUnlessTheNameIsBlankOrTheSame) {
    store(twoStored);
    auto r = router();
    fake.clearRoutingCalls();
    QSignalSpy changed(r.get(), &NDIRouter::outputsChanged);
    const Uuid stage = r->outputs()[0].id;
    const QVariant before = Defaults::value(QString::fromLatin1(NDIRouter::settingsKey));
    for (const std::string name : {"   ", "\t\u00A0", "", "Stage"}) r->rename(stage, name);
    EXPECT_TRUE(fake.routingCalls().empty());
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(Defaults::value(QString::fromLatin1(NDIRouter::settingsKey)), before);

    r->rename(stage, "  Main Stage ");
    EXPECT_EQ(r->outputs()[0].name, "  Main Stage ");
    EXPECT_EQ(stored()[0]["name"], "  Main Stage ");
    EXPECT_EQ(fake.routingCalls(), (Calls{"destroy Stage", "create   Main Stage ", "change   Main Stage  <- STUDIO-PC (Cam 1)"}));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(fake.liveRoutings(), 2);
}

TEST_F(NDIRouterTest, RouteSetsOrClearsTheSource) {
    store(twoStored);
    auto r = router();
    fake.clearRoutingCalls();
    r->route(r->outputs()[0].id, std::nullopt);
    EXPECT_EQ(fake.routingCalls(), (Calls{"clear Stage"}));
    EXPECT_FALSE(stored()[0].contains("source"));
    r->route(r->outputs()[1].id, "OTHER-MAC (Slides)");
    EXPECT_EQ(fake.routingCalls().back(), "change Foyer <- OTHER-MAC (Slides)");
    EXPECT_EQ(stored()[1]["source"], "OTHER-MAC (Slides)");
}

TEST_F(NDIRouterTest, AnUnknownIdChangesNothingButRemoveStillSaves) {
    store(twoStored);
    auto r = router();
    fake.clearRoutingCalls();
    Defaults::remove(QString::fromLatin1(NDIRouter::settingsKey));
    const Uuid unknown = Uuid::random();
    r->route(unknown, "X (Y)");
    r->rename(unknown, "New");
    EXPECT_FALSE(Defaults::contains(QString::fromLatin1(NDIRouter::settingsKey)));
    r->remove(unknown);
    EXPECT_EQ(stored().size(), 2u);
    EXPECT_TRUE(fake.routingCalls().empty());
}

TEST_F(NDIRouterTest, AnOutputWhoseInstanceIsNotMadeIsOnlyStored) {
    fake.setRoutingCreateFails(true);
    auto r = router();
    r->addOutput();
    r->route(r->outputs()[0].id, "A (B)");
    EXPECT_EQ(fake.routingCalls(), (Calls{"create Vantrel Router 1"}));
    EXPECT_EQ(stored()[0]["source"], "A (B)");
    fake.setConnections("Vantrel Router 1", 4);
    timers->advance(std::chrono::seconds(2));
    EXPECT_TRUE(r->connections().empty());
}

TEST_F(NDIRouterTest, ThePollPublishesOnlyChangedCounts) {
    store(twoStored);
    auto r = router();
    QSignalSpy changed(r.get(), &NDIRouter::connectionsChanged);
    const Uuid stage = r->outputs()[0].id;
    const Uuid foyer = r->outputs()[1].id;
    fake.setConnections("Stage", 3);
    timers->advance(std::chrono::milliseconds(1999));
    EXPECT_EQ(changed.count(), 0);
    timers->advance(std::chrono::milliseconds(1));
    EXPECT_EQ(r->connections(), (std::map<Uuid, int>{{stage, 3}, {foyer, 0}}));
    EXPECT_EQ(changed.count(), 1);
    timers->advance(std::chrono::seconds(2));
    EXPECT_EQ(changed.count(), 1);
    // A removed output's count stays until the next poll.
    r->remove(stage);
    EXPECT_EQ(r->connections().count(stage), 1u);
    timers->advance(std::chrono::seconds(2));
    EXPECT_EQ(r->connections(), (std::map<Uuid, int>{{foyer, 0}}));
    EXPECT_EQ(changed.count(), 2);
    // Every count is asked without waiting.
    for (const auto& call : fake.routingCalls()) EXPECT_NE(call, "count with a wait");
}

TEST_F(NDIRouterTest, AStoredListThatCannotBeReadIsKeptAside) {
    const std::string unreadable = R"js([{"id": "6F1C2B1E-8D2A-4B4E-9A7C-1D2E3F4A5B6C", "name": "Stage", "source": "A (B)"},
        {"id": "A0B1C2D3-E4F5-4A6B-8C7D-9E0F1A2B3C4D"}])js";
    store(unreadable);
    auto r = router();
    EXPECT_TRUE(r->outputs().empty());
    EXPECT_TRUE(fake.routingCalls().empty());
    EXPECT_EQ(Defaults::value(QString::fromLatin1(NDIRouter::unreadableKey)).toString().toStdString(), unreadable);
    r->addOutput();
    // The next save replaces the list; what could not be read is still there.
    EXPECT_EQ(stored().size(), 1u);
    EXPECT_EQ(Defaults::value(QString::fromLatin1(NDIRouter::unreadableKey)).toString().toStdString(), unreadable);
}

TEST_F(NDIRouterTest, AStoredElementWithoutSourceHasNone) {
    store(R"js([{"id": "6F1C2B1E-8D2A-4B4E-9A7C-1D2E3F4A5B6C", "name": "Stage"}])js");
    auto r = router(false);
    ASSERT_EQ(r->outputs().size(), 1u);
    EXPECT_FALSE(r->outputs()[0].source);
    EXPECT_FALSE(Defaults::contains(QString::fromLatin1(NDIRouter::unreadableKey)));
}

}  // namespace
