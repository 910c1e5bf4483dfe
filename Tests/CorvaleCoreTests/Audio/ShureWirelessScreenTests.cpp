// What the Shure wireless screen, its receiver sections, channel strips, network sheet and mode badge show.
#include <gtest/gtest.h>

#include <clocale>

#include "Audio/ShureWireless.h"
#include "Audio/ShureWirelessScreen.h"

namespace ShureWirelessScreenTests {

using namespace ShureWireless;
using namespace ShureWireless::Screen;
using Interface = NetSettings::Interface;

namespace {

Receiver receiverOf(const std::string& model) {
    Receiver r;
    r.model = model;
    r.family = familyOf(model);
    return r;
}

NetSettings manual(Interface interface, std::string ip, std::string mask = "255.255.255.0",
                   std::optional<std::string> gateway = std::nullopt) {
    return NetSettings{interface, false, std::move(ip), std::move(mask), std::move(gateway), "00:0e:dd:01:02:03"};
}

}  // namespace

TEST(ShureWirelessScreen, CountFoundAndAdd) {
    EXPECT_EQ(countLine(0), "0 receivers");
    EXPECT_EQ(countLine(1), "1 receiver");
    EXPECT_EQ(countLine(2), "2 receivers");

    const std::vector<FoundEntry> found = {{"10.0.0.7", "ULXD4Q"}, {"10.0.0.5", "QLXD4"}, {"10.0.0.9", "AD4Q"}};
    EXPECT_EQ(freshFound(found, {"10.0.0.5"}), (std::vector<FoundEntry>{{"10.0.0.7", "ULXD4Q"}, {"10.0.0.9", "AD4Q"}}));
    EXPECT_TRUE(freshFound(found, {"10.0.0.9", "10.0.0.5", "10.0.0.7"}).empty());
    // Exact text: a saved host written another way does not hide the entry.
    EXPECT_EQ(freshFound(found, {"10.0.0.05", " 10.0.0.7"}).size(), 3u);

    EXPECT_EQ(addTarget(" \t10.0.0.5 "), "10.0.0.5");
    EXPECT_EQ(addTarget("010.0.0.5"), "010.0.0.5");  // as typed, not reformatted
    EXPECT_EQ(addTarget("10.0.0"), std::nullopt);
    EXPECT_EQ(addTarget(""), std::nullopt);
    EXPECT_EQ(addTarget("10.0.0.5\n"), std::nullopt);  // line breaks are not trimmed
}

TEST(ShureWirelessScreen, SectionHeaderAndChannels) {
    Receiver empty;
    auto h = sectionHeader(Link::connected, "", empty, "10.0.0.5");
    EXPECT_EQ(h.model, "Receiver");
    EXPECT_EQ(h.deviceID, std::nullopt);
    EXPECT_EQ(h.firmware, std::nullopt);
    EXPECT_EQ(h.failure, std::nullopt);
    EXPECT_FALSE(h.hasNetworkItem);
    EXPECT_TRUE(h.identifyEnabled);

    auto ulxd = receiverOf("ULXD4D");
    ulxd.deviceID = "Stage Left";
    ulxd.firmware = "2.4.15";
    h = sectionHeader(Link::failed, "Connection refused", ulxd, "10.0.0.6");
    EXPECT_EQ(h.model, "ULXD4D");
    EXPECT_EQ(h.deviceID, "Stage Left");
    EXPECT_EQ(h.firmware, "fw 2.4.15");
    EXPECT_EQ(h.failure, "Connection refused");
    EXPECT_TRUE(h.hasNetworkItem);
    EXPECT_FALSE(h.networkEnabled);
    EXPECT_FALSE(h.identifyEnabled);
    EXPECT_TRUE(sectionHeader(Link::connected, "", ulxd, "x").networkEnabled);
    EXPECT_FALSE(sectionHeader(Link::connected, "", receiverOf("QLXD4"), "x").hasNetworkItem);
    EXPECT_FALSE(sectionHeader(Link::connected, "", receiverOf("SLXD4D"), "x").hasNetworkItem);
    EXPECT_TRUE(sectionHeader(Link::connected, "", receiverOf("AD4Q"), "x").hasNetworkItem);

    struct Case {
        Link link;
        std::string model;
        bool key;
    };
    for (const auto& c : std::vector<Case>{{Link::connected, "ULXD4Q", true}, {Link::connected, "AD4D", true},
                                           {Link::connecting, "ULXD4Q", false}, {Link::failed, "ULXD4Q", false},
                                           {Link::connected, "QLXD4", false}, {Link::connected, "", false}})
        EXPECT_EQ(probeKey(c.link, receiverOf(c.model)), c.key) << c.model;

    auto two = receiverOf("ULXD4D");
    EXPECT_EQ(channelArea(Link::connected, two), (ChannelArea{ChannelArea::Kind::strips, 2}));
    EXPECT_EQ(channelArea(Link::connecting, two).kind, ChannelArea::Kind::spinner);
    EXPECT_EQ(channelArea(Link::failed, two).kind, ChannelArea::Kind::nothing);
    EXPECT_EQ(channelArea(Link::connected, Receiver()).kind, ChannelArea::Kind::nothing);
    EXPECT_EQ(channelRecord(two, 2), Channel());
}

TEST(ShureWirelessScreen, StripTexts) {
    // The empty record of a channel the receiver has not reported.
    auto s = strip(3, Channel(), Family::ulxd);
    EXPECT_EQ(s.name, "Channel 3");
    EXPECT_EQ(s.number, "3");
    EXPECT_EQ(s.transmitter, "No transmitter");
    EXPECT_EQ(s.frequency, "\u2014");
    EXPECT_EQ(s.gain, "\u2014");
    EXPECT_EQ(s.rf, Meter());
    EXPECT_EQ(s.audio, Meter());
    EXPECT_EQ(s.litSegments, std::nullopt);
    EXPECT_EQ(s.groupChannel, std::nullopt);
    EXPECT_TRUE(s.showsMute);
    EXPECT_FALSE(s.muted);
    EXPECT_FALSE(strip(1, Channel(), Family::qlxd).showsMute);
    EXPECT_FALSE(strip(1, Channel(), Family::slxd).showsMute);
    EXPECT_TRUE(strip(1, Channel(), Family::axient).showsMute);

    Channel c;
    c.name = "Lead Vox";
    c.txModel = "ULXD2";
    c.batteryBars = 1;
    c.batteryMinutes = 125;
    c.txMuted = true;
    c.frequencyKHz = 518125;
    c.groupChannel = "1,01";
    c.interference = true;
    c.muted = true;
    c.gainDB = 6;
    c.rfDBm = -70;
    c.audioDBFS = -30;
    c.antennas = "AX";
    s = strip(1, c, Family::qlxd);
    EXPECT_EQ(s.name, "Lead Vox");
    EXPECT_EQ(s.transmitter, "ULXD2");
    EXPECT_TRUE(s.txMuted);
    EXPECT_EQ(s.litSegments, 1);
    EXPECT_TRUE(s.batteryLow);
    EXPECT_EQ(s.battery, "2h 5m");
    EXPECT_EQ(s.frequency, "518.125 MHz");
    EXPECT_EQ(s.groupChannel, "G/C 1,01");
    EXPECT_TRUE(s.interference);
    EXPECT_FALSE(s.encryption);
    EXPECT_EQ(s.rf, (Meter{0.5, "-70 dBm"}));
    EXPECT_EQ(s.audio, (Meter{0.5, "-30 dBFS"}));
    EXPECT_EQ(s.antennas, (std::vector<Antenna>{{'A', Tone::blue}, {'B', Tone::secondary}}));
    EXPECT_EQ(s.gain, "+6 dB");
    EXPECT_TRUE(s.muted);  // the red border, on every family

    // Transmitter unknown: nothing of the battery shows, whatever the fields hold.
    for (const char* model : {"UNKN", "UNKNOWN"}) {
        c.txModel = model;
        s = strip(1, c, Family::ulxd);
        EXPECT_FALSE(s.hasTransmitter);
        EXPECT_EQ(s.transmitter, "No transmitter");
        EXPECT_EQ(s.litSegments, std::nullopt);
        EXPECT_EQ(s.battery, "");
        EXPECT_FALSE(s.txMuted);
    }

    // The stored fraction wins; the value text comes from the level alone.
    Channel q;
    q.rfFraction = 0.8;
    q.audioFraction = 0.25;
    q.audioDBFS = -3;
    s = strip(1, q, Family::qlxd);
    EXPECT_EQ(s.rf, (Meter{0.8, ""}));
    EXPECT_EQ(s.audio, (Meter{0.25, "-3 dBFS"}));
    q = Channel();
    q.rfDBm = -100;
    q.audioDBFS = 0;
    EXPECT_EQ(strip(1, q, Family::ulxd).rf.fraction, 0.0);
    EXPECT_EQ(strip(1, q, Family::ulxd).audio.fraction, 1.0);
    q.rfDBm = -40;
    EXPECT_EQ(strip(1, q, Family::ulxd).rf.fraction, 1.0);
    q.groupChannel = "--,--";
    EXPECT_EQ(strip(1, q, Family::ulxd).groupChannel, std::nullopt);

    struct Battery {
        std::optional<std::int64_t> bars;
        std::optional<int> lit;
        bool low;
    };
    for (const auto& b : std::vector<Battery>{{1, 1, true}, {2, 2, false}, {0, 0, true}, {5, 5, false}, {std::nullopt, std::nullopt, false}}) {
        Channel t;
        t.txModel = "QLXD2";
        t.batteryBars = b.bars;
        EXPECT_EQ(strip(1, t, Family::qlxd).litSegments, b.lit);
        EXPECT_EQ(strip(1, t, Family::qlxd).batteryLow, b.low);
    }
    EXPECT_EQ(batteryText(125, std::nullopt), "2h 5m");
    EXPECT_EQ(batteryText(59, 80), "0h 59m");
    EXPECT_EQ(batteryText(std::nullopt, 80), "80%");
    EXPECT_EQ(batteryText(std::nullopt, std::nullopt), "");

    EXPECT_EQ(gainText(0), "0 dB");
    EXPECT_EQ(gainText(-12), "-12 dB");
    EXPECT_EQ(gainStep(std::nullopt, +1), 1);
    EXPECT_EQ(gainStep(std::nullopt, -1), -1);
    EXPECT_EQ(gainStep(42, +1), std::nullopt);
    EXPECT_EQ(gainStep(-18, -1), std::nullopt);
    EXPECT_EQ(gainStep(41, +1), 42);

    EXPECT_EQ(antennas("RB"), (std::vector<Antenna>{{'A', Tone::red}, {'B', Tone::blue}}));
    EXPECT_TRUE(antennas("").empty());
    const auto many = antennas(std::string(30, 'X'));
    ASSERT_EQ(many.size(), 26u);
    EXPECT_EQ(many.back().letter, 'Z');
}

TEST(ShureWirelessScreen, StripTextsWhateverTheLocale) {
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the de_DE.UTF-8 locale is not installed";
    Channel c;
    c.frequencyKHz = 518125;
    c.gainDB = 1234567;
    const auto s = strip(1, c, Family::ulxd);
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(s.frequency, "518.125 MHz");
    EXPECT_EQ(s.gain, "+1234567 dB");
}

TEST(ShureWirelessScreen, SheetBlocks) {
    std::map<Interface, NetSettings> network;
    EXPECT_EQ(sheetSubtitle("", "10.0.0.5"), "Receiver at 10.0.0.5");
    EXPECT_EQ(sheetSubtitle("AD4Q", "10.0.0.5"), "AD4Q at 10.0.0.5");
    using K = Block::Kind;
    EXPECT_EQ(blocks("", network), (std::vector<Block>{{Interface::control, K::reading},
                                                        {Interface::dantePrimary, K::reading},
                                                        {Interface::danteSecondary, K::nothing}}));
    EXPECT_TRUE(showsSecondaryNote("", network));
    EXPECT_EQ(blocks("ULXD4", network), (std::vector<Block>{{Interface::control, K::reading}}));
    EXPECT_FALSE(showsSecondaryNote("ULXD4", network));
    network[Interface::control] = manual(Interface::control, "10.0.0.5");
    network[Interface::dantePrimary] = manual(Interface::dantePrimary, "10.0.1.5");
    EXPECT_EQ(blocks("ULXD4Q", network), (std::vector<Block>{{Interface::control, K::editor},
                                                              {Interface::dantePrimary, K::editor},
                                                              {Interface::danteSecondary, K::nothing}}));
    EXPECT_TRUE(showsSecondaryNote("ULXD4Q", network));
    network[Interface::danteSecondary] = manual(Interface::danteSecondary, "10.0.2.5");
    EXPECT_EQ(blocks("ULXD4Q", network).back().kind, K::editor);
    EXPECT_FALSE(showsSecondaryNote("ULXD4Q", network));
    EXPECT_EQ(readingText(Interface::control), "Reading Shure Control\u2026");

    EXPECT_EQ(modeBox(std::nullopt), std::nullopt);
    EXPECT_EQ(modeBox(ShureNetworkMode::switched),
              (ModeBox{"Switched", false, "Both ports carry Shure Control and Dante"}));
    for (auto mode : {ShureNetworkMode::redundant, ShureNetworkMode::split, ShureNetworkMode::splitOrRedundant})
        EXPECT_TRUE(modeBox(mode)->inferred);
}

TEST(ShureWirelessScreen, EditorRules) {
    const auto current = manual(Interface::control, "10.0.0.5", "255.255.255.0");
    auto dhcpCurrent = current;
    dhcpCurrent.dhcp = true;
    auto withGateway = current;
    withGateway.gateway = "10.0.0.1";
    EXPECT_EQ(load(withGateway), (EditorFields{false, "10.0.0.5", "255.255.255.0", "10.0.0.1"}));
    EXPECT_EQ(load(current).gateway, "");

    struct Case {
        const char* name;
        EditorFields fields;
        NetSettings current;
        bool changed;
    };
    const std::vector<Case> cases = {
        {"as loaded", load(current), current, false},
        {"DHCP unchanged whatever the fields", {true, "junk", "junk", "junk"}, dhcpCurrent, false},
        {"manual to DHCP", {true, "10.0.0.5", "255.255.255.0", ""}, current, true},
        {"DHCP to manual", {false, "10.0.0.5", "255.255.255.0", ""}, dhcpCurrent, true},
        {"address with a blank", {false, " 10.0.0.5", "255.255.255.0", ""}, current, true},
        {"new address", {false, "10.0.0.6", "255.255.255.0", ""}, current, true},
        {"mask as /24", {false, "10.0.0.5", "/24", ""}, current, false},
        {"mask as 24", {false, "10.0.0.5", "24", ""}, current, false},
        {"mask that does not read", {false, "10.0.0.5", "255.0.255.0", ""}, current, true},
        {"other mask", {false, "10.0.0.5", "/16", ""}, current, true},
        {"gateway added", {false, "10.0.0.5", "255.255.255.0", "10.0.0.1"}, current, true},
        {"gateway kept", {false, "10.0.0.5", "255.255.255.0", "10.0.0.1"}, withGateway, false},
        {"gateway removed", {false, "10.0.0.5", "255.255.255.0", ""}, withGateway, true},
    };
    for (const auto& c : cases) EXPECT_EQ(changed(c.fields, c.current), c.changed) << c.name;

    EXPECT_EQ(confirmTitle(Interface::danteSecondary), "Change Dante Secondary settings?");
    EXPECT_EQ(warning(Interface::dantePrimary, {}),
              "The receiver reboots to apply Dante network settings. Audio stops until it's back up.");
    EXPECT_EQ(warning(Interface::danteSecondary, {true, "", "", ""}), warning(Interface::dantePrimary, {}));
    EXPECT_EQ(warning(Interface::control, {true, "", "", ""}),
              "The receiver will take an address from DHCP and drop this connection. Use Find on Network to "
              "reconnect at its new address.");
    EXPECT_EQ(warning(Interface::control, {false, " 10.0.0.9", "", ""}),
              "The receiver moves to  10.0.0.9 straight away. Vantrel reconnects there \u2014 this Mac needs a route "
              "to that address.");

    EXPECT_EQ(moveTarget({false, " 010.000.000.009 ", "", ""}), "10.0.0.9");
    EXPECT_EQ(moveTarget({true, "10.0.0.9", "", ""}), std::nullopt);
    EXPECT_EQ(moveTarget({false, "10.0.0", "", ""}), std::nullopt);
    EXPECT_EQ(reportedAddress("10.0.0.9", "10.0.0.5", true), "10.0.0.9");
    EXPECT_EQ(reportedAddress("10.0.0.5", "10.0.0.5", true), std::nullopt);
    EXPECT_EQ(reportedAddress(std::nullopt, "10.0.0.5", true), std::nullopt);
    // A change that never left (no connected link) moves nothing.
    EXPECT_EQ(reportedAddress("10.0.0.9", "10.0.0.5", false), std::nullopt);
}

TEST(ShureWirelessScreen, ModeBadge) {
    EXPECT_EQ(badgeTitle(ShureNetworkMode::switched), "Switched");
    EXPECT_EQ(badgeTitle(ShureNetworkMode::redundant), "Redundant");
    EXPECT_EQ(badgeTitle(ShureNetworkMode::split), "Split");
    EXPECT_EQ(badgeTitle(ShureNetworkMode::splitOrRedundant), "Split or Redundant");

    EXPECT_EQ(badgeHelp(ShureNetworkMode::switched, std::nullopt, std::nullopt, std::nullopt),
              "Network mode: Switched\nBoth ports carry Shure Control and Dante\n"
              "Change it on the receiver: DEVICE UTILITIES \u25B8 NETWORK \u25B8 CONFIGURATION, then power-cycle.");
    auto control = manual(Interface::control, "192.168.1.20");
    control.dhcp = true;
    const auto primary = manual(Interface::dantePrimary, "192.168.1.21", "255.255.0.0");
    EXPECT_EQ(badgeHelp(ShureNetworkMode::redundant, control, primary, std::nullopt),
              "Network mode: Redundant Audio (worked out from its IP settings)\n"
              "Primary: Shure Control + Dante \u00B7 Secondary: backup Dante\n"
              "Shure Control: 192.168.1.20 / 255.255.255.0 (DHCP)\n"
              "Dante Primary: 192.168.1.21 / 255.255.0.0\n"
              "Change it on the receiver: DEVICE UTILITIES \u25B8 NETWORK \u25B8 CONFIGURATION, then power-cycle.");
    const auto secondary = manual(Interface::danteSecondary, "10.1.0.2");
    const auto help = badgeHelp(ShureNetworkMode::split, std::nullopt, std::nullopt, secondary);
    EXPECT_NE(help.find("(worked out from its IP settings)\nPrimary: Shure Control \u00B7 Secondary: Dante\n"
                        "Dante Secondary: 10.1.0.2 / 255.255.255.0\n"),
              std::string::npos);
}

}  // namespace ShureWirelessScreenTests
