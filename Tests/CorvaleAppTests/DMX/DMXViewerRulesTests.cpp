#include <gtest/gtest.h>

#include <clocale>

#include "DMX/DMXViewerRules.h"

// Inside a namespace of its own: the folder's test files are compiled together.
namespace DMXViewerRulesTesting {

using namespace DMXViewerRules;
using namespace std::chrono_literals;

namespace {

enum class VrLink { connected, selfAssigned, noAddress, noLink, inactive, disabled, adapterMissing };

ServiceInfo vrService(const std::string& name, VrLink link, std::optional<std::string> ip,
                      std::optional<std::string> subnet = std::string("255.255.255.0")) {
    ServiceInfo s;
    s.name = name;
    s.device = "en0";
    IfconfigInfo hw;
    hw.present = true;
    hw.linkActive = true;
    switch (link) {
    case VrLink::connected: hw.addresses = {"10.0.0.2"}; break;
    case VrLink::selfAssigned: hw.addresses = {"169.254.3.4"}; break;
    case VrLink::noAddress: break;
    case VrLink::noLink: hw.linkActive = false; break;
    case VrLink::inactive: s.device.reset(); ip.reset(); break;
    case VrLink::disabled: s.enabled = false; break;
    case VrLink::adapterMissing: hw.present = false; break;
    }
    s.hardware = hw;
    if (ip || subnet) {
        CurrentConfig config;
        config.ip = ip;
        config.subnet = subnet;
        s.config = config;
    }
    return s;
}

Stream vrStream(DMXFrame::Proto proto, std::int64_t universe, std::string source, Clock::time_point seen,
                std::optional<std::string> name = std::nullopt, std::optional<int> priority = std::nullopt) {
    Stream s;
    s.proto = proto;
    s.universe = universe;
    s.source = std::move(source);
    s.sourceName = std::move(name);
    s.priority = priority;
    s.slotValues = {10, 0, 255};
    s.lastSeen = seen;
    return s;
}

const Clock::time_point vrNow = Clock::time_point(100h);

}  // namespace

TEST(DMXViewerRules, CandidatesKeepOfferedServicesWithAnAddressInOrder) {
    const std::vector<ServiceInfo> services{
        vrService("Wi-Fi", VrLink::connected, "10.0.0.2"),
        vrService("Thunderbolt", VrLink::noLink, "10.0.1.2"),
        vrService("USB LAN", VrLink::selfAssigned, "169.254.3.4"),
        vrService("Dock", VrLink::connected, std::nullopt),  // connected, but no current address
        vrService("Spare", VrLink::noAddress, "10.0.2.2"),
        vrService("Off", VrLink::disabled, "10.0.3.2"),
        vrService("Gone", VrLink::adapterMissing, "10.0.4.2"),
        vrService("Idle", VrLink::inactive, std::nullopt),
    };
    EXPECT_EQ(candidateNames(services), (std::vector<std::string>{"Wi-Fi", "USB LAN", "Spare"}));
    EXPECT_EQ(candidateTitle(services[0]), "Wi-Fi (10.0.0.2)");
    EXPECT_EQ(candidateTitle(services[3]), "Dock ()");
}

TEST(DMXViewerRules, ValidRangeAndTheListenButton) {
    struct Case {
        std::int64_t from, to;
        bool valid;
    };
    for (const Case& c : {Case{1, 1024, true}, Case{1, 1025, false}, Case{0, 5, false}, Case{9, 8, false},
                          Case{63999, 64000, false}, Case{63999, 63999, true}, Case{1, 8, true}, Case{-5, 3, false}}) {
        Settings s;
        s.interfaceName = "Ethernet";
        s.sacnFrom = c.from;
        s.sacnTo = c.to;
        EXPECT_EQ(validRange(s), c.valid) << c.from << "…" << c.to;
        EXPECT_EQ(listenEnabled(s, false), c.valid) << c.from << "…" << c.to;
        EXPECT_TRUE(listenEnabled(s, true)) << "Stop is always available";
    }
    Settings artNetOnly;
    artNetOnly.interfaceName = "Ethernet";
    artNetOnly.useSACN = false;
    artNetOnly.sacnFrom = 9;
    artNetOnly.sacnTo = 8;
    EXPECT_TRUE(validRange(artNetOnly));
    EXPECT_TRUE(listenEnabled(artNetOnly, false));

    Settings none = artNetOnly;
    none.useArtNet = false;
    EXPECT_FALSE(listenEnabled(none, false));
    EXPECT_TRUE(listenEnabled(none, true));
    Settings unnamed;
    EXPECT_FALSE(listenEnabled(unnamed, false));
}

TEST(DMXViewerRules, ListenArgumentsTakeTheServiceAddressAndNothingForABadRange) {
    const std::vector<ServiceInfo> services{vrService("Ethernet", VrLink::connected, "10.0.0.2"),
                                            vrService("Dock", VrLink::connected, std::nullopt)};
    Settings s;
    s.interfaceName = "Ethernet";
    s.sacnFrom = 3;
    s.sacnTo = 10;
    s.useArtNet = false;
    EXPECT_EQ(listenArguments(s, services),
              (ListenArguments{QStringLiteral("10.0.0.2"), std::make_pair(std::int64_t{3}, std::int64_t{10}), false}));

    s.useSACN = false;
    s.useArtNet = true;
    s.sacnFrom = 9;
    s.sacnTo = 8;
    EXPECT_EQ(listenArguments(s, services), (ListenArguments{QStringLiteral("10.0.0.2"), std::nullopt, true}));

    // A reversed or oversized range starts nothing, even from a caller that skips the button's test.
    s.useSACN = true;
    EXPECT_EQ(listenArguments(s, services), std::nullopt);
    s.sacnFrom = 1;
    s.sacnTo = 64000;
    EXPECT_EQ(listenArguments(s, services), std::nullopt);

    // An existing service without an address, and an unknown name, give no interface address.
    s.sacnTo = 8;
    s.interfaceName = "Dock";
    EXPECT_EQ(listenArguments(s, services)->interfaceIP, std::nullopt);
    s.interfaceName = "";
    EXPECT_EQ(listenArguments(s, services)->interfaceIP, std::nullopt);
}

TEST(DMXViewerRules, TheInterfaceCheckOnShowAndOnCandidateChanges) {
    const std::vector<ServiceInfo> services{vrService("Dock", VrLink::connected, std::nullopt),
                                            vrService("Ethernet", VrLink::connected, "10.0.0.2"),
                                            vrService("Wi-Fi", VrLink::connected, "10.0.5.2")};
    EXPECT_EQ(interfaceOnShow("", services), "Ethernet");
    EXPECT_EQ(interfaceOnShow("Removed", services), "Ethernet");
    EXPECT_EQ(interfaceOnShow("Wi-Fi", services), "Wi-Fi");
    EXPECT_EQ(interfaceOnShow("Dock", services), "Dock") << "an existing service stays, offered or not";
    EXPECT_EQ(interfaceOnShow("Removed", {services[0]}), "");

    EXPECT_EQ(interfaceOnCandidateChange("Ethernet", {"Wi-Fi"}), "Wi-Fi");
    EXPECT_EQ(interfaceOnCandidateChange("Ethernet", {"Wi-Fi", "Ethernet"}), "Ethernet");
    EXPECT_EQ(interfaceOnCandidateChange("Dock", {"Ethernet", "Wi-Fi"}), "Ethernet");
    EXPECT_EQ(interfaceOnCandidateChange("Ethernet", {}), "");

    EXPECT_EQ(ownAddress(services, "Wi-Fi"), "10.0.5.2");
    EXPECT_EQ(ownMask(services, "Wi-Fi"), "255.255.255.0");
    EXPECT_EQ(ownAddress(services, "Dock"), std::nullopt);
    EXPECT_EQ(ownAddress(services, "Nothing"), std::nullopt);
}

TEST(DMXViewerRules, RowTextsAgeAndLiveness) {
    Stream console = vrStream(DMXFrame::Proto::sACN, 1, "10.0.0.5", vrNow - 200ms, "Console A", 100);
    console.fps = 39.6;
    EXPECT_EQ(universeTitle(console), "Universe 1");
    EXPECT_EQ(stateText(console, vrNow), "40 fps");
    EXPECT_EQ(detailLine(console), "Console A \u00B7 10.0.0.5 \u00B7 priority 100");
    EXPECT_FALSE(isDimmed(console, vrNow));

    const Stream artNet = vrStream(DMXFrame::Proto::artNet, 18, "10.0.0.7", vrNow);
    EXPECT_EQ(universeTitle(artNet), "Universe 18 (0:1:2)");
    EXPECT_EQ(detailLine(artNet), "10.0.0.7");

    Stream unnamed = console;
    unnamed.sourceName = "";
    EXPECT_EQ(detailLine(unnamed), " \u00B7 10.0.0.5 \u00B7 priority 100");

    const Stream stale = vrStream(DMXFrame::Proto::sACN, 2, "10.0.0.5", vrNow - 3500ms, "Console A", 100);
    EXPECT_EQ(stateText(stale, vrNow), "stale");
    EXPECT_TRUE(isDimmed(stale, vrNow));
    Stream stopped = console;
    stopped.terminated = true;
    EXPECT_EQ(stateText(stopped, vrNow), "stopped");
    EXPECT_TRUE(isDimmed(stopped, vrNow));

    const QString player = QStringLiteral("Vantrel (studio)");
    const Stream own = vrStream(DMXFrame::Proto::sACN, 3, "10.0.0.2", vrNow, "Vantrel (studio)", 100);
    const Stream fromOwnAddress = vrStream(DMXFrame::Proto::artNet, 0, "10.0.0.2", vrNow);
    const Stream exactlyThree = vrStream(DMXFrame::Proto::sACN, 4, "10.0.0.5", vrNow - 3s);

    LiveContext idle{vrNow, player, false, std::string("10.0.0.2")};
    LiveContext playing{vrNow, player, true, std::string("10.0.0.2")};
    LiveContext playingNoAddress{vrNow, player, true, std::nullopt};
    struct Case {
        const Stream* stream;
        bool idle, playing, playingNoAddress;
    };
    for (const Case& c : {Case{&console, true, true, true}, Case{&stale, false, false, false},
                          Case{&stopped, false, false, false}, Case{&own, false, false, false},
                          Case{&fromOwnAddress, true, false, true}, Case{&exactlyThree, false, false, false}}) {
        EXPECT_EQ(isLive(*c.stream, idle), c.idle) << c.stream->id();
        EXPECT_EQ(isLive(*c.stream, playing), c.playing) << c.stream->id();
        EXPECT_EQ(isLive(*c.stream, playingNoAddress), c.playingNoAddress) << c.stream->id();
    }
    EXPECT_FALSE(isDimmed(own, vrNow)) << "the own output is listed undimmed";
    EXPECT_FALSE(isDimmed(exactlyThree, vrNow)) << "stale only past 3 s, live only below";
}

TEST(DMXViewerRules, CaptureTakesLiveStreamsWithTheAddressFirst) {
    const std::vector<Stream> streams{vrStream(DMXFrame::Proto::artNet, 0, "10.0.0.7", vrNow),
                                      vrStream(DMXFrame::Proto::sACN, 1, "10.0.0.5", vrNow, "Console A", 100),
                                      vrStream(DMXFrame::Proto::sACN, 2, "10.0.0.5", vrNow - 5s, "Console A", 100),
                                      vrStream(DMXFrame::Proto::sACN, 3, "10.0.0.6", vrNow, "", 90)};
    const auto live = liveStreams(streams, LiveContext{vrNow, QStringLiteral("Vantrel (x)"), false, std::nullopt});
    const auto entries = captureEntries(live);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].proto, "Art-Net");
    EXPECT_EQ(entries[0].universe, 0);
    EXPECT_EQ(entries[0].priority, std::nullopt);
    EXPECT_EQ(entries[0].source, "10.0.0.7");
    EXPECT_EQ(entries[1].proto, "sACN");
    EXPECT_EQ(entries[1].priority, 100);
    EXPECT_EQ(entries[1].source, "10.0.0.5 \u00B7 Console A");
    EXPECT_EQ(entries[1].slotValues, (std::vector<std::uint8_t>{10, 0, 255}));
    EXPECT_EQ(entries[2].source, "10.0.0.6 \u00B7 ");

    const DMXScene scene = captureScene(live, 1000.0);
    EXPECT_EQ(scene.name, "Scene");
    EXPECT_EQ(scene.captured, 1000.0);
    EXPECT_EQ(scene.universes.size(), 3u);
    EXPECT_TRUE(captureScene({}, 1.0).universes.empty());
}

TEST(DMXViewerRules, TheSelectionRule) {
    struct Case {
        std::optional<std::string> selected;
        std::vector<std::string> ids;
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases{
        {std::nullopt, {"a", "b"}, "a"},
        {"b", {"a", "b", "c"}, "b"},
        {"gone", {"a", "b"}, "a"},
        {"a", {}, std::nullopt},
        {std::nullopt, {}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(selectionAfterChange(c.selected, c.ids), c.expected);

    const std::vector<Stream> streams{vrStream(DMXFrame::Proto::artNet, 0, "10.0.0.7", vrNow),
                                      vrStream(DMXFrame::Proto::sACN, 1, "10.0.0.5", vrNow)};
    EXPECT_EQ(streamIds(streams), (std::vector<std::string>{"Art-Net|0|10.0.0.7", "sACN|1|10.0.0.5"}));
    EXPECT_EQ(shownStream(streams, std::nullopt), &streams[0]);
    EXPECT_EQ(shownStream(streams, std::string("sACN|1|10.0.0.5")), &streams[1]);
    EXPECT_EQ(shownStream(streams, std::string("sACN|9|10.0.0.5")), &streams[0]);
    EXPECT_EQ(shownStream({}, std::nullopt), nullptr);
}

TEST(DMXViewerRules, GridHeaderLevelsShadesAndTooltips) {
    Stream full = vrStream(DMXFrame::Proto::sACN, 1, "10.0.0.5", vrNow);
    full.slotValues.assign(512, 0);
    full.slotValues[4] = 128;
    EXPECT_EQ(gridHeader(full), "sACN universe 1 \u2014 512 channels, 1 above zero");
    Stream short24 = vrStream(DMXFrame::Proto::artNet, 291, "10.0.0.7", vrNow);
    short24.slotValues.assign(24, 0);
    EXPECT_EQ(gridHeader(short24), "Art-Net universe 291 (1:2:3) \u2014 24 channels, 0 above zero");
    Stream empty = short24;
    empty.slotValues.clear();
    EXPECT_EQ(gridHeader(empty), "Art-Net universe 291 (1:2:3) \u2014 0 channels, 0 above zero");
    EXPECT_EQ(level(short24, 23), std::uint8_t{0});
    EXPECT_EQ(level(short24, 24), std::nullopt);
    EXPECT_EQ(tooltip(24, level(short24, 24)), "Channel 25: \u2014");
    EXPECT_EQ(tooltip(511, std::nullopt), "Channel 512: \u2014");

    struct Case {
        int level, percent;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{64, 25}, Case{127, 50}, Case{128, 50},
                          Case{191, 75}, Case{254, 100}, Case{255, 100}}) {
        EXPECT_EQ(percentage(c.level), c.percent) << c.level;
    }
    EXPECT_EQ(levelText(std::nullopt, false), "");
    EXPECT_EQ(levelText(std::nullopt, true), "");
    EXPECT_EQ(levelText(0, false), "0");
    EXPECT_EQ(levelText(0, true), "0");
    EXPECT_EQ(levelText(1, true), "0");
    EXPECT_EQ(levelText(255, false), "255");
    EXPECT_EQ(levelText(255, true), "100");
    EXPECT_EQ(levelText(128, true), "50");

    EXPECT_DOUBLE_EQ(shade(std::nullopt), 0.04);
    EXPECT_DOUBLE_EQ(shade(0), 0.04);
    EXPECT_NEAR(shade(1), 0.1227, 0.0001);
    EXPECT_NEAR(shade(128), 0.4714, 0.0001);
    EXPECT_DOUBLE_EQ(shade(255), 0.82);
    EXPECT_EQ(tooltip(4, 128), "Channel 5: 128 (50%)");
    EXPECT_EQ(tooltip(0, 0), "Channel 1: 0 (0%)");
    EXPECT_EQ(tooltip(9, 255), "Channel 10: 255 (100%)");
}

TEST(DMXViewerRules, PanelTexts) {
    const auto wash = DMXScene::make("Wash", 0, {{"sACN", 1, {1}, std::nullopt}}, DMXScene::Output::sACN, 100);
    auto artNet = DMXScene::make("Chase", 0, {}, DMXScene::Output::artNet);
    auto asCaptured = DMXScene::make("Base", 0, {}, DMXScene::Output::asCaptured);
    const std::vector<DMXScene> stored{wash, artNet, asCaptured};

    EXPECT_EQ(proposedName(0), "Scene 1");
    EXPECT_EQ(proposedName(3), "Scene 4");
    auto fresh = DMXScene::make("Scene", 0, {{"sACN", 1, {}, std::nullopt}, {"sACN", 2, {}, std::nullopt}},
                                DMXScene::Output::sACN);
    EXPECT_EQ(namingMessage(fresh, stored), "2 universes captured.");
    fresh.universes.pop_back();
    EXPECT_EQ(namingMessage(fresh, stored), "1 universe captured.");
    fresh.universes.clear();
    EXPECT_EQ(namingMessage(fresh, stored), "0 universes captured.");
    EXPECT_EQ(namingMessage(wash, stored), std::nullopt) << "a rename shows no message";

    EXPECT_EQ(named(fresh, "  Look  ").name, "  Look  ");
    EXPECT_EQ(named(fresh, " \t ").name, "Scene");
    EXPECT_EQ(named(fresh, "").name, "Scene");
    EXPECT_EQ(named(fresh, "\n").name, "\n") << "only spaces and tabs count as blank";
    EXPECT_EQ(named(fresh, "Look").id, fresh.id);

    EXPECT_EQ(playingLine(wash.id, stored), "Playing \u201CWash\u201D \u00B7 sACN 100");
    EXPECT_EQ(playingLine(artNet.id, stored), "Playing \u201CChase\u201D \u00B7 Art-Net");
    EXPECT_EQ(playingLine(asCaptured.id, stored), "Playing \u201CBase\u201D \u00B7 as captured");
    EXPECT_EQ(playingLine(std::nullopt, stored), std::nullopt);
    EXPECT_EQ(playingLine(fresh.id, stored), std::nullopt) << "a scene no longer listed";
    EXPECT_EQ(deleteTitle(wash), "Delete \u201CWash\u201D?");
}

TEST(DMXViewerRules, RowSummaryOutputLabelAndChoices) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QTimeZone utc = QTimeZone::utc();
    // 2026-12-14 20:30 UTC.
    const double captured = 1797280200.0 - 978307200.0;
    auto scene = DMXScene::make("Wash", captured, {{"sACN", 1, {}, std::nullopt}}, DMXScene::Output::sACN, 100);
    // The time's spacing before "PM" follows the installed locale data.
    EXPECT_EQ(summary(scene, english, utc),
              QStringLiteral("1 universe \u00B7 sACN \u00B7 priority 100 \u00B7 Dec 14, 2026 ") +
                  english.toString(QTime(20, 30), QLocale::ShortFormat));
    scene.universes.resize(3);
    EXPECT_TRUE(summary(scene, english, utc).startsWith(QStringLiteral("3 universes \u00B7 ")));
    scene.universes.clear();
    EXPECT_TRUE(summary(scene, english, utc).startsWith(QStringLiteral("0 universes \u00B7 ")));
    EXPECT_EQ(outputLabel(withOutput(scene, DMXScene::Output::artNet)), "Art-Net");
    EXPECT_EQ(outputLabel(withOutput(scene, DMXScene::Output::asCaptured)), "as captured");
    EXPECT_EQ(outputLabel(withPriority(scene, 150)), "sACN \u00B7 priority 150");

    const auto four = priorityChoices(100);
    ASSERT_EQ(four.size(), 4u);
    EXPECT_EQ(four[0], (Choice{50, "50 \u2014 backup (under the console)"}));
    EXPECT_EQ(four[3], (Choice{200, "200 \u2014 maximum"}));
    const auto five = priorityChoices(120);
    ASSERT_EQ(five.size(), 5u);
    EXPECT_EQ(five[4], (Choice{120, "120"}));

    // An edit changes only its own field.
    auto edited = withPriority(scene, 150);
    edited.priority = scene.priority;
    EXPECT_EQ(edited, scene);
    auto switched = withOutput(scene, DMXScene::Output::asCaptured);
    switched.output = scene.output;
    EXPECT_EQ(switched, scene);
    EXPECT_EQ(outputChoices()[2].second, "As captured");
}

TEST(DMXViewerRules, NumbersIgnoreTheProcessLocale) {
    const char* before = std::setlocale(LC_ALL, nullptr);
    const std::string saved = before ? before : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no de_DE.UTF-8 locale";
    Stream s = vrStream(DMXFrame::Proto::sACN, 12345, "10.0.0.5", vrNow, "Desk", 100);
    s.fps = 1234.4;
    s.slotValues.assign(512, 1);
    EXPECT_EQ(stateText(s, vrNow), "1234 fps");
    EXPECT_EQ(gridHeader(s), "sACN universe 12345 \u2014 512 channels, 512 above zero");
    EXPECT_EQ(proposedName(1233), "Scene 1234");
    std::setlocale(LC_ALL, saved.c_str());
}

}  // namespace DMXViewerRulesTesting
