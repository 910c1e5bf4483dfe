// The model's ping lists: the current list, editing lists and devices, adding found devices in one step,
// and what the pinger is told to ping.
#include "Support/ModelHarness.h"

#include "Support/LibrarySamples.h"
#include "Ping/PingMonitor.h"
#include "Library/PresetLibrary.h"

namespace {

class ModelPingTest : public ModelTest {
protected:
    // The loops the pinger runs: target identifier to the host it pings.
    std::map<Uuid, std::string> pinged() const {
        std::map<Uuid, std::string> out;
        for (const auto& [id, loop] : model->pinger()->loops()) out[id] = loop.host;
        return out;
    }

    // What the pinger should run for these targets.
    static std::map<Uuid, std::string> loopsFor(const std::vector<PingTarget>& targets) {
        std::map<Uuid, std::string> out;
        for (const auto& target : targets) out.try_emplace(target.id, target.host);
        return out;
    }

    std::vector<PingGroup> savedGroups() const {
        const auto decoded = PresetLibrary::decode(readLibrary().toStdString());
        EXPECT_TRUE(decoded.ok()) << decoded.error();
        return decoded.ok() ? decoded.value().pingGroups : std::vector<PingGroup>{};
    }

    std::optional<std::string> storedActive() const {
        const auto text = Defaults::stringValue("activePingGroup");
        return text ? std::optional<std::string>(text->toStdString()) : std::nullopt;
    }

    // A model whose library holds these lists, the first one current.
    void startWith(const std::vector<PingGroup>& groups, const std::vector<GlobalPreset>& globals = {}) {
        PresetLibrary library;
        library.pingGroups = groups;
        library.globals = globals;
        writeLibrary(QByteArray::fromStdString(*PresetLibrary::encode(library)));
        makeModel();
    }
};

// ---- Adding devices one by one -------------------------------------------------------------------

TEST_F(ModelPingTest, AddingADeviceWithoutAnyListCreatesDeviceList1) {
    makeModel();
    model->setShowPing(true);
    model->addPingTarget("Desk", "10.0.0.1");

    ASSERT_EQ(model->pingGroups().size(), 1u);
    const PingGroup& group = model->pingGroups().front();
    EXPECT_EQ(group.name, "Device List 1");
    ASSERT_EQ(group.targets.size(), 1u);
    EXPECT_EQ(group.targets.front().name, "Desk");
    EXPECT_EQ(group.targets.front().host, "10.0.0.1");
    EXPECT_EQ(model->activePingGroup(), group.id);
    EXPECT_EQ(model->currentPingGroup(), group);
    // Stored as canonical upper-case text, and the list is saved.
    EXPECT_EQ(storedActive(), group.id.string());
    EXPECT_EQ(savedGroups(), model->pingGroups());
    EXPECT_EQ(pinged(), loopsFor(group.targets));
}

TEST_F(ModelPingTest, AddedDeviceTextsAreTrimmedOfSpacesAndTabsOnly) {
    struct Case {
        std::string name, host;
        std::string wantName, wantHost;
    };
    const Case cases[] = {
        {"   ", "  10.0.0.5  ", "10.0.0.5", "10.0.0.5"},
        {"", "\tmixer.local\t", "mixer.local", "mixer.local"},
        {"\u00A0FOH\u3000", "10.0.0.6", "FOH", "10.0.0.6"},  // no-break and ideographic spaces
        {" Stage ", "10.0.0.7\n", "Stage", "10.0.0.7\n"},     // line breaks are kept
        {"", "   ", "", ""},                                   // not validated
    };
    makeModel();
    for (const auto& c : cases) model->addPingTarget(c.name, c.host);
    // A host that is already listed is added again.
    model->addPingTarget("Again", "10.0.0.5");

    const auto group = model->currentPingGroup();
    ASSERT_TRUE(group);
    ASSERT_EQ(group->targets.size(), std::size(cases) + 1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(group->targets[i].name, cases[i].wantName);
        EXPECT_EQ(group->targets[i].host, cases[i].wantHost);
    }
    EXPECT_EQ(group->targets.back().host, "10.0.0.5");
    EXPECT_NE(group->targets.back().id, group->targets.front().id);
    EXPECT_EQ(savedGroups(), model->pingGroups());
}

TEST_F(ModelPingTest, ListNamesCountTheListsAndAreNotMadeUnique) {
    makeModel();
    model->addPingGroup();
    model->addPingGroup();
    ASSERT_EQ(model->pingGroups().size(), 2u);
    EXPECT_EQ(model->pingGroups()[0].name, "Device List 1");
    EXPECT_EQ(model->pingGroups()[1].name, "Device List 2");
    EXPECT_EQ(model->activePingGroup(), model->pingGroups()[1].id);

    model->deletePingGroup(model->pingGroups()[0].id);
    model->addPingGroup();
    ASSERT_EQ(model->pingGroups().size(), 2u);
    EXPECT_EQ(model->pingGroups()[0].name, "Device List 2");
    EXPECT_EQ(model->pingGroups()[1].name, "Device List 2");
    EXPECT_NE(model->pingGroups()[0].id, model->pingGroups()[1].id);
    EXPECT_TRUE(model->pingGroups()[1].targets.empty());
    EXPECT_EQ(model->activePingGroup(), model->pingGroups()[1].id);
    EXPECT_EQ(savedGroups(), model->pingGroups());
}

// ---- Deleting lists and devices ------------------------------------------------------------------

TEST_F(ModelPingTest, DeletingTheCurrentListMakesTheFirstRemainingOneCurrent) {
    const auto a = Samples::pingGroup("A", {Samples::target("a", "10.0.1.1")});
    const auto b = Samples::pingGroup("B", {Samples::target("b", "10.0.2.1")});
    const auto c = Samples::pingGroup("C", {Samples::target("c", "10.0.3.1")});
    startWith({a, b, c});
    model->setShowPing(true);
    model->setActivePingGroup(c.id);
    EXPECT_EQ(pinged(), loopsFor(c.targets));

    // A list that is not current goes without moving the current one.
    model->deletePingGroup(a.id);
    EXPECT_EQ(model->activePingGroup(), c.id);

    model->deletePingGroup(c.id);
    EXPECT_EQ(model->pingGroups(), (std::vector<PingGroup>{b}));
    EXPECT_EQ(model->activePingGroup(), b.id);
    EXPECT_EQ(storedActive(), b.id.string());
    EXPECT_EQ(pinged(), loopsFor(b.targets));
    EXPECT_EQ(savedGroups(), model->pingGroups());

    // The only list: nothing is current, the default goes, and the pinger stops.
    model->deletePingGroup(b.id);
    EXPECT_TRUE(model->pingGroups().empty());
    EXPECT_FALSE(model->activePingGroup());
    EXPECT_FALSE(model->currentPingGroup());
    EXPECT_FALSE(Defaults::contains("activePingGroup"));
    EXPECT_TRUE(pinged().empty());
    EXPECT_TRUE(savedGroups().empty());
}

TEST_F(ModelPingTest, DeletingAListClearsItFromEveryGlobalPreset) {
    const auto kept = Samples::pingGroup("Kept");
    const auto gone = Samples::pingGroup("Gone");
    const auto first = Samples::global("Show", {}, gone.id);
    const auto other = Samples::global("Rehearsal", {}, kept.id);
    const auto second = Samples::global("Load-in", {}, gone.id);
    const auto none = Samples::global("Plain");
    startWith({kept, gone}, {first, other, second, none});
    QSignalSpy globalsChanged(model.get(), &AppModel::globalsChanged);

    model->deletePingGroup(gone.id);
    ASSERT_EQ(model->globals().size(), 4u);
    EXPECT_FALSE(model->globals()[0].pingGroup);
    EXPECT_EQ(model->globals()[1].pingGroup, kept.id);
    EXPECT_FALSE(model->globals()[2].pingGroup);
    EXPECT_FALSE(model->globals()[3].pingGroup);
    EXPECT_EQ(model->globals()[0].name, "Show");
    EXPECT_EQ(globalsChanged.count(), 2);  // one change per global preset that named the list

    const auto saved = PresetLibrary::decode(readLibrary().toStdString());
    ASSERT_TRUE(saved.ok());
    EXPECT_EQ(saved.value().globals, model->globals());
    EXPECT_EQ(saved.value().pingGroups, (std::vector<PingGroup>{kept}));
}

TEST_F(ModelPingTest, DeletingADeviceTouchesOnlyTheCurrentList) {
    // Two lists that hold a device of one identifier (as an import can make them).
    const auto shared = Samples::target("Shared", "10.0.0.1");
    auto a = Samples::pingGroup("A", {shared, Samples::target("Other", "10.0.0.2"), shared});
    auto b = Samples::pingGroup("B", {shared});
    startWith({a, b});
    ASSERT_EQ(model->activePingGroup(), a.id);

    model->deletePingTarget(shared.id);
    ASSERT_EQ(model->pingGroups().size(), 2u);
    ASSERT_EQ(model->pingGroups()[0].targets.size(), 1u);
    EXPECT_EQ(model->pingGroups()[0].targets.front().name, "Other");
    EXPECT_EQ(model->pingGroups()[1], b);
    EXPECT_EQ(savedGroups(), model->pingGroups());

    // An identifier the current list does not hold changes nothing.
    const QByteArray before = readLibrary();
    model->deletePingTarget(Uuid::random());
    EXPECT_EQ(model->pingGroups()[0].targets.size(), 1u);
    EXPECT_EQ(readLibrary(), before);
}

TEST_F(ModelPingTest, AStaleCurrentListMeansNoCurrentList) {
    const auto a = Samples::pingGroup("A", {Samples::target("a", "10.0.1.1")});
    startWith({a});
    model->setShowPing(true);
    const Uuid stale = Uuid::random();
    model->setActivePingGroup(stale);

    // No fallback to the list that is there.
    EXPECT_FALSE(model->currentPingGroup());
    EXPECT_TRUE(pinged().empty());
    EXPECT_EQ(storedActive(), stale.string());

    const QByteArray before = readLibrary();
    model->deletePingTarget(a.targets.front().id);
    EXPECT_EQ(model->pingGroups(), (std::vector<PingGroup>{a}));
    EXPECT_EQ(readLibrary(), before);

    model->addPingTarget("New", "10.0.9.9");
    ASSERT_EQ(model->pingGroups().size(), 2u);
    EXPECT_EQ(model->pingGroups()[0], a);
    EXPECT_EQ(model->pingGroups()[1].name, "Device List 2");
    EXPECT_EQ(model->activePingGroup(), model->pingGroups()[1].id);
    EXPECT_EQ(pinged(), loopsFor(model->pingGroups()[1].targets));
}

// ---- What the pinger pings -----------------------------------------------------------------------

TEST_F(ModelPingTest, PingerRunsOnlyWhileThePanelIsOpenAndNotPaused) {
    const auto a = Samples::pingGroup(
        "A", {Samples::target("Desk", " 10.0.1.1 "), Samples::target("Blank", "  "), Samples::target("Amp", "amp.local")});
    const auto b = Samples::pingGroup("B", {Samples::target("Other", "10.0.2.1")});
    startWith({a, b});
    ASSERT_FALSE(model->showPing());
    EXPECT_TRUE(pinged().empty());  // hidden panel, even though the current list has devices

    model->setShowPing(true);
    EXPECT_EQ(Defaults::boolValue("showPing"), true);
    const std::map<Uuid, std::string> listA{{a.targets[0].id, "10.0.1.1"}, {a.targets[2].id, "amp.local"}};
    EXPECT_EQ(pinged(), listA);

    model->setPingPaused(true);
    EXPECT_TRUE(pinged().empty());
    model->setActivePingGroup(b.id);
    EXPECT_TRUE(pinged().empty());
    model->setPingPaused(false);
    EXPECT_EQ(pinged(), loopsFor(b.targets));

    model->setShowPing(false);
    EXPECT_EQ(Defaults::boolValue("showPing"), false);
    EXPECT_TRUE(pinged().empty());
    model->setActivePingGroup(a.id);
    EXPECT_TRUE(pinged().empty());
    model->setShowPing(true);
    EXPECT_EQ(pinged(), listA);

    // Editing the current list reaches the pinger at once; editing another one does not.
    model->addPingTarget("Rack", "10.0.1.9");
    EXPECT_EQ(pinged().size(), 3u);
    auto edited = model->pingGroups();
    edited[1].targets.push_back(Samples::target("Elsewhere", "10.0.2.2"));
    model->setPingGroups(edited);
    EXPECT_EQ(pinged().size(), 3u);
    EXPECT_FALSE(pinged().contains(edited[1].targets.back().id));
}

TEST_F(ModelPingTest, TheShownListIsPingedFromStart) {
    const auto a = Samples::pingGroup("A", {Samples::target("a", "10.0.1.1")});
    const auto b = Samples::pingGroup("B", {Samples::target("b", "10.0.2.1"), Samples::target("c", "10.0.2.2")});
    Defaults::set("showPing", true);
    Defaults::set("activePingGroup", QString::fromStdString(b.id.string()).toLower());
    startWith({a, b});
    EXPECT_TRUE(model->showPing());
    EXPECT_FALSE(model->pingPaused());
    EXPECT_EQ(model->activePingGroup(), b.id);
    EXPECT_EQ(storedActive(), b.id.string());  // written back in canonical form
    EXPECT_EQ(pinged(), loopsFor(b.targets));
}

// ---- Adding found devices in one step ------------------------------------------------------------

TEST_F(ModelPingTest, AddingKnownDevicesAddsNothingButShowsTheList) {
    const auto list = Samples::pingGroup(
        "Stage", {Samples::target("a", "10.0.0.1"), Samples::target("b", "10.0.0.2"), Samples::target("c", "10.0.0.3")});
    const auto other = Samples::pingGroup("Other");
    startWith({other, list});
    ASSERT_EQ(model->activePingGroup(), other.id);

    model->addPingTargets({Samples::target("A", "10.0.0.1"), Samples::target("B", "10.0.0.2"),
                           Samples::target("C", "10.0.0.3")},
                          list.id, "Dante Devices");
    EXPECT_EQ(model->pingGroups(), (std::vector<PingGroup>{other, list}));
    EXPECT_EQ(model->activePingGroup(), list.id);
    EXPECT_TRUE(model->showPing());
    EXPECT_EQ(Defaults::boolValue("showPing"), true);
    ASSERT_TRUE(model->banner());
    EXPECT_EQ(model->banner()->text, "Added 0 devices to “Stage”.");
    EXPECT_FALSE(model->banner()->isError);
    EXPECT_EQ(pinged(), loopsFor(list.targets));
}

TEST_F(ModelPingTest, AddingDevicesSkipsExactlyTheHostsAlreadyListed) {
    const auto list = Samples::pingGroup("Stage", {Samples::target("a", "10.0.0.1"), Samples::target("b", "host.local")});
    startWith({list});
    const std::vector<PingTarget> given{
        Samples::target("Same", "10.0.0.1"),      // already there: skipped
        Samples::target("Spaced", " 10.0.0.1"),   // hosts are not trimmed
        Samples::target("Upper", "HOST.local"),   // nor compared without case
        Samples::target("Twin 1", "10.0.0.9"),    // new devices are not compared with each other
        Samples::target("Twin 2", "10.0.0.9"),
    };
    model->addPingTargets(given, list.id, "Scan");

    ASSERT_EQ(model->pingGroups().size(), 1u);
    std::vector<PingTarget> want = list.targets;
    want.insert(want.end(), given.begin() + 1, given.end());  // identifiers, names and hosts unchanged
    EXPECT_EQ(model->pingGroups().front().targets, want);
    EXPECT_EQ(model->banner()->text, "Added 4 devices to “Stage”.");
    EXPECT_EQ(savedGroups(), model->pingGroups());

    model->addPingTargets({Samples::target("Amp", "10.0.0.20")}, list.id, "Scan");
    EXPECT_EQ(model->banner()->text, "Added 1 device to “Stage”.");
    EXPECT_EQ(model->pingGroups().front().targets.size(), want.size() + 1);
}

TEST_F(ModelPingTest, AddingDevicesToAListDeletedMeanwhileMakesANewList) {
    const auto kept = Samples::pingGroup("Kept");
    const auto gone = Samples::pingGroup("Gone");
    startWith({kept, gone});
    model->deletePingGroup(gone.id);
    const std::vector<PingTarget> given{Samples::target("Tx 1", "10.1.0.1"), Samples::target("Tx 2", "10.1.0.2")};

    model->addPingTargets(given, gone.id, "NDI Sources");
    ASSERT_EQ(model->pingGroups().size(), 2u);
    EXPECT_EQ(model->pingGroups()[0], kept);
    const PingGroup& made = model->pingGroups()[1];
    EXPECT_NE(made.id, gone.id);
    EXPECT_EQ(made.name, "NDI Sources");
    EXPECT_EQ(made.targets, given);
    EXPECT_EQ(model->activePingGroup(), made.id);
    EXPECT_EQ(model->banner()->text, "Added 2 devices to “NDI Sources”.");
    EXPECT_EQ(pinged(), loopsFor(given));
    EXPECT_EQ(savedGroups(), model->pingGroups());
}

TEST_F(ModelPingTest, AddingNoDevicesWithoutAListStillMakesAndShowsOne) {
    makeModel();
    model->addPingTargets({}, std::nullopt, "  Dante Devices ");
    ASSERT_EQ(model->pingGroups().size(), 1u);
    const PingGroup& made = model->pingGroups().front();
    EXPECT_EQ(made.name, "  Dante Devices ");  // the caller's name, unchanged
    EXPECT_TRUE(made.targets.empty());
    EXPECT_EQ(model->activePingGroup(), made.id);
    EXPECT_EQ(storedActive(), made.id.string());
    EXPECT_TRUE(model->showPing());
    EXPECT_EQ(model->banner()->text, "Added 0 devices to “  Dante Devices ”.");
    EXPECT_EQ(savedGroups(), model->pingGroups());
}

// ---- Editing a list through its handle -----------------------------------------------------------

TEST_F(ModelPingTest, ListHandleWritesWhileTheListExistsAndKeepsItsCopyAfterwards) {
    const auto a = Samples::pingGroup("A", {Samples::target("a", "10.0.1.1")});
    const auto b = Samples::pingGroup("B");
    startWith({a, b});
    model->setShowPing(true);
    EXPECT_FALSE(model->pingGroupBinding(Uuid::random()));

    auto handle = model->pingGroupBinding(a.id);
    ASSERT_TRUE(handle);
    EXPECT_EQ(handle->get(), a);

    PingGroup renamed = handle->get();
    renamed.name = "Front of house";
    renamed.targets.push_back(Samples::target("Amp", "10.0.1.2"));
    handle->set(renamed);
    EXPECT_EQ(model->pingGroups(), (std::vector<PingGroup>{renamed, b}));
    EXPECT_EQ(handle->get(), renamed);
    EXPECT_EQ(savedGroups(), model->pingGroups());
    EXPECT_EQ(pinged(), loopsFor(renamed.targets));

    model->deletePingGroup(a.id);
    EXPECT_EQ(handle->get(), a);  // the list as it was when the handle was made
    const QByteArray before = readLibrary();
    handle->set(renamed);
    EXPECT_EQ(model->pingGroups(), (std::vector<PingGroup>{b}));
    EXPECT_EQ(readLibrary(), before);
}

}  // namespace
