// The wireless receiver model fed with replies, and the commands built for a receiver.
#include <gtest/gtest.h>

#include <clocale>
#include <functional>

#include "Audio/ShureWireless.h"

using namespace ShureWireless;

namespace {

Receiver fed(const std::vector<std::string>& bodies, Receiver r = {}) {
    for (const auto& body : bodies) {
        const auto m = parse(body);
        EXPECT_TRUE(m) << body;
        if (m) r.apply(*m);
    }
    return r;
}

Receiver ofModel(const std::string& model) { return fed({"REP MODEL {" + model + "}"}); }

}  // namespace

TEST(ShureReceiverModel, FamiliesAndChannelCounts) {
    struct Case {
        std::vector<std::string> bodies;
        Family family;
        int count;
    };
    const std::vector<Case> cases = {
        {{}, Family::other, 0},
        {{"REP MODEL {ULXD4Q}"}, Family::ulxd, 4},
        {{"REP MODEL {ULXD4}", "REP 1 CHAN_NAME {a}"}, Family::ulxd, 1},
        {{"REP MODEL {ULXD4}"}, Family::ulxd, 1},
        {{"REP MODEL {ad4d}"}, Family::axient, 2},
        {{"REP MODEL {AD4Q}"}, Family::axient, 4},
        {{"REP MODEL {SLXD4D}"}, Family::slxd, 2},
        {{"REP MODEL {SLXD4Q}"}, Family::slxd, 4},
        {{"REP MODEL {QLXD4}", "REP 3 X y"}, Family::qlxd, 3},
        {{"REP MODEL {P300}"}, Family::other, 1},
        {{"REP 3 ANYTHING x"}, Family::other, 3},
        {{"REP MODEL {ULXD4Q}", "REP MODEL {MXA910}"}, Family::other, 1},
    };
    for (const auto& c : cases) {
        const Receiver r = fed(c.bodies);
        EXPECT_EQ(r.family, c.family) << testing::PrintToString(c.bodies);
        EXPECT_EQ(r.channelCount(), c.count) << testing::PrintToString(c.bodies);
    }
    EXPECT_EQ(toRaw(Family::axient), "Axient Digital");
    EXPECT_EQ(fromRaw<Family>("ULX-D"), Family::ulxd);
    EXPECT_FALSE(fromRaw<Family>("ulx-d"));
    for (Family f : allCases<Family>()) {
        EXPECT_EQ(isWirelessReceiver(f), f != Family::other);
        EXPECT_EQ(hasNetSettings(f), f == Family::ulxd || f == Family::axient);
        EXPECT_EQ(hasMute(f), hasNetSettings(f));
    }
}

TEST(ShureReceiverModel, ReceiverLevelReplies) {
    Receiver r = fed({"REP MODEL {ULXD4D}", "REP DEVICE_ID {Stage Left}", "REP 0 FW_VER {2.7.6}",
                      "REP NET_SETTINGS SC MANUAL 192.168.001.050 255.255.255.000 192.168.001.001 00:0E:DD:11:22:33",
                      "REP NET_SETTINGS D1 BOGUS 1.2.3.4 1.2.3.4 1.2.3.4", "REP 0 CHAN_NAME {x}", "REP -1 CHAN_NAME {x}"});
    EXPECT_EQ(r.model, "ULXD4D");
    EXPECT_EQ(r.deviceID, "Stage Left");
    EXPECT_EQ(r.firmware, "2.7.6");
    ASSERT_EQ(r.network.size(), 1u);
    EXPECT_EQ(r.network.at(NetSettings::Interface::control).gateway, "192.168.1.1");
    EXPECT_TRUE(r.channels.empty());
    // A model reply on a channel only creates the channel.
    r = fed({"REP 1 MODEL {x}"}, r);
    EXPECT_EQ(r.model, "ULXD4D");
    EXPECT_EQ(r.channels.size(), 1u);
    EXPECT_EQ(r.channels.at(1), Channel());
}

TEST(ShureReceiverModel, ChannelReplies) {
    using Check = std::function<void(const Channel&)>;
    struct Case {
        const char* model;
        std::vector<std::string> bodies;
        Check check;
    };
    const std::vector<Case> cases = {
        {"ULXD4", {"REP 1 AUDIO_GAIN 030"}, [](const Channel& c) { EXPECT_EQ(c.gainDB, 12); }},
        {"ULXD4", {"REP 1 AUDIO_GAIN 030", "REP 1 AUDIO_GAIN ---"}, [](const Channel& c) { EXPECT_FALSE(c.gainDB); }},
        // A reading whose result does not fit is unreadable, not a wrapped number.
        {"ULXD4", {"REP 1 AUDIO_GAIN 030", "REP 1 AUDIO_GAIN -9223372036854775808"},
         [](const Channel& c) { EXPECT_FALSE(c.gainDB); }},
        {"ULXD4", {"REP 1 RX_RF_LVL -9223372036854775807"}, [](const Channel& c) { EXPECT_FALSE(c.rfDBm); }},
        {"ULXD4", {"REP 1 RX_RF_LVL -9223372036854775680"},
         [](const Channel& c) { EXPECT_EQ(c.rfDBm, INT64_MIN); }},
        {"ULXD4", {"REP 1 BATT_BARS 255"}, [](const Channel& c) { EXPECT_FALSE(c.batteryBars); }},
        {"ULXD4", {"REP 1 BATT_BARS 5"}, [](const Channel& c) { EXPECT_EQ(c.batteryBars, 5); }},
        {"AD4Q", {"REP 1 TX_BATT_BARS 005"}, [](const Channel& c) { EXPECT_EQ(c.batteryBars, 5); }},
        {"AD4Q", {"REP 1 TX_BATT_MINS 65535"}, [](const Channel& c) { EXPECT_FALSE(c.batteryMinutes); }},
        {"ULXD4", {"REP 1 BATT_RUN_TIME 65532"}, [](const Channel& c) { EXPECT_EQ(c.batteryMinutes, 65532); }},
        {"ULXD4", {"REP 1 BATT_CHARGE 100"}, [](const Channel& c) { EXPECT_EQ(c.batteryPercent, 100); }},
        {"ULXD4", {"REP 1 BATT_CHARGE 100", "REP 1 TX_BATT_CHARGE_PERCENT 101"},
         [](const Channel& c) { EXPECT_FALSE(c.batteryPercent); }},
        {"AD4Q", {"REP 1 TX_MUTE_MODE_STATUS ON"}, [](const Channel& c) { EXPECT_EQ(c.txMuted, false); }},
        {"AD4Q", {"REP 1 TX_MUTE_MODE_STATUS MUTE"}, [](const Channel& c) { EXPECT_EQ(c.txMuted, true); }},
        {"ULXD4", {"REP 1 TX_MUTE_STATUS ON"}, [](const Channel& c) { EXPECT_EQ(c.txMuted, true); }},
        {"ULXD4", {"REP 1 TX_MUTE_STATUS ON", "REP 1 TX_MUTE_STATUS UNKN"}, [](const Channel& c) { EXPECT_FALSE(c.txMuted); }},
        {"AD4Q", {"REP 1 RSSI 1 080", "REP 1 RSSI 2 060"}, [](const Channel& c) { EXPECT_EQ(c.rfDBm, -40); }},
        {"AD4Q", {"REP 1 RSSI 1 080", "REP 1 RSSI 2 060", "REP 1 RX_RF_LVL 070"},
         [](const Channel& c) { EXPECT_EQ(c.rfDBm, -58); }},
        {"AD4Q", {"REP 1 RSSI 1 010"}, [](const Channel& c) { EXPECT_EQ(c.rfDBm, -110); }},
        {"AD4Q", {"REP 1 RSSI 1 070", "REP 1 RSSI", "REP 1 RSSI 1 ---"}, [](const Channel& c) { EXPECT_EQ(c.rfDBm, -50); }},
        {"QLXD4", {"REP 1 AUDIO_LVL 25"}, [](const Channel& c) {
             EXPECT_EQ(c.audioFraction, 0.5);
             EXPECT_FALSE(c.audioDBFS);
         }},
        {"ULXD4", {"REP 1 AUDIO_LVL 25"}, [](const Channel& c) {
             EXPECT_EQ(c.audioDBFS, -25);
             EXPECT_FALSE(c.audioFraction);
         }},
        {"QLXD4", {"REP 1 AUDIO_LVL 80"}, [](const Channel& c) { EXPECT_EQ(c.audioFraction, 1.0); }},
        {"AD4Q", {"REP 1 AUDIO_LEVEL_RMS 100"}, [](const Channel& c) { EXPECT_EQ(c.audioDBFS, -20); }},
        {"ULXD4", {"REP 1 CHAN_NAME {Lead  Vox      }"}, [](const Channel& c) { EXPECT_EQ(c.name, "Lead  Vox"); }},
        {"ULXD4", {"REP 1 GROUP_CHAN {1, 5}"}, [](const Channel& c) { EXPECT_EQ(c.groupChannel, "1,5"); }},
        {"AD4Q", {"REP 1 GROUP_CHANNEL { 2 , 10 }"}, [](const Channel& c) { EXPECT_EQ(c.groupChannel, "2,10"); }},
        {"ULXD4", {"REP 1 TX_TYPE UNKN"}, [](const Channel& c) {
             EXPECT_EQ(c.txModel, "UNKN");
             EXPECT_FALSE(c.hasTransmitter());
         }},
        {"AD4Q", {"REP 1 TX_MODEL AD2"}, [](const Channel& c) { EXPECT_TRUE(c.hasTransmitter()); }},
        {"ULXD4", {"REP 1 RF_INT_DET CRITICAL"}, [](const Channel& c) { EXPECT_TRUE(c.interference); }},
        {"ULXD4", {"REP 1 RF_INT_DET CRITICAL", "REP 1 RF_INT_DET NONE"}, [](const Channel& c) { EXPECT_FALSE(c.interference); }},
        {"AD4Q", {"REP 1 INTERFERENCE_STATUS DETECTED"}, [](const Channel& c) { EXPECT_TRUE(c.interference); }},
        {"AD4Q", {"REP 1 ENCRYPTION_WARNING ON"}, [](const Channel& c) { EXPECT_TRUE(c.encryptionWarning); }},
        {"AD4Q", {"REP 1 ANTENNA_STATUS {XB}"}, [](const Channel& c) { EXPECT_EQ(c.antennas, "XB"); }},
        {"ULXD4", {"REP 1 AUDIO_MUTE ON"}, [](const Channel& c) { EXPECT_EQ(c.muted, true); }},
        {"ULXD4", {"REP 1 AUDIO_MUTE on"}, [](const Channel& c) { EXPECT_EQ(c.muted, false); }},
        {"ULXD4", {"REP 1 METER_RATE 00200"}, [](const Channel& c) { EXPECT_EQ(c.meterRateMS, 200); }},
        {"ULXD4", {"REP 1 FREQUENCY 0470125"}, [](const Channel& c) {
             EXPECT_EQ(c.frequencyKHz, 470125);
             EXPECT_EQ(c.frequencyMHz(), "470.125");
         }},
        // Samples, family by family.
        {"ULXD4", {"SAMPLE 1 ALL AX 102 035"}, [](const Channel& c) {
             EXPECT_EQ(c.antennas, "AX");
             EXPECT_EQ(c.rfDBm, -26);
             EXPECT_EQ(c.audioDBFS, -15);
         }},
        {"ULXD4", {"SAMPLE 1 ALL AX 102 035", "SAMPLE 1 ALL"}, [](const Channel& c) {
             EXPECT_FALSE(c.antennas);
             EXPECT_FALSE(c.rfDBm);
             EXPECT_FALSE(c.audioDBFS);
         }},
        {"QLXD4", {"SAMPLE 1 ALL AX 230 025"}, [](const Channel& c) {
             EXPECT_EQ(c.antennas, "AX");
             EXPECT_EQ(c.rfFraction, 1.0);
             EXPECT_EQ(c.audioFraction, 0.5);
             EXPECT_FALSE(c.rfDBm);
         }},
        {"SLXD4D", {"REP 1 RF_ANTENNA AB", "SAMPLE 1 ALL 000 100 070"}, [](const Channel& c) {
             EXPECT_EQ(c.antennas, "AB");
             EXPECT_EQ(c.audioDBFS, -20);
             EXPECT_EQ(c.rfDBm, -50);
         }},
        {"AD4Q", {"SAMPLE 1 ALL 0 0 0 100 AX 0 070 0 085 0 x"}, [](const Channel& c) {
             EXPECT_EQ(c.audioDBFS, -20);
             EXPECT_EQ(c.antennas, "AX");
             EXPECT_EQ(c.rfDBm, -35);
         }},
        {"AD4Q", {"REP 1 RX_RF_LVL 100", "SAMPLE 1 ALL 0 0 0 100 AX 0"}, [](const Channel& c) { EXPECT_FALSE(c.rfDBm); }},
        {"AD4Q", {"SAMPLE 1 ALL 0 0 0 100"}, [](const Channel& c) { EXPECT_FALSE(c.antennas); }},
        {"MXA910", {"REP 1 CHAN_NAME {x}", "SAMPLE 1 ALL AX 102 035"}, [](const Channel& c) {
             EXPECT_EQ(c.name, "x");
             EXPECT_FALSE(c.antennas);
         }},
        // A sample for a channel, whatever its key.
        {"ULXD4", {"SAMPLE 1 CHAN_NAME AX 102 035"}, [](const Channel& c) {
             EXPECT_EQ(c.name, "");
             EXPECT_EQ(c.rfDBm, -26);
         }},
    };
    for (const auto& c : cases) {
        const Receiver r = fed(c.bodies, ofModel(c.model));
        ASSERT_TRUE(r.channels.count(1)) << testing::PrintToString(c.bodies);
        SCOPED_TRACE(std::string(c.model) + " " + testing::PrintToString(c.bodies));
        c.check(r.channels.at(1));
    }
}

TEST(ShureReceiverModel, BuildsCommands) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {std::string(getAll), "< GET 0 ALL >"},
        {std::string(getModel), "< GET MODEL >"},
        {setGain(1, 12), "< SET 1 AUDIO_GAIN 030 >"},
        {setGain(1, -25), "< SET 1 AUDIO_GAIN 000 >"},
        {setGain(4, 50), "< SET 4 AUDIO_GAIN 060 >"},
        {setGain(2, INT64_MAX), "< SET 2 AUDIO_GAIN 060 >"},
        {setGain(2, INT64_MIN), "< SET 2 AUDIO_GAIN 000 >"},
        {setMute(3, true), "< SET 3 AUDIO_MUTE ON >"},
        {setMute(3, false), "< SET 3 AUDIO_MUTE OFF >"},
        {setName(2, "Lead {Vox} Left"), "< SET 2 CHAN_NAME {Lead Vox} >"},
        {setName(2, "<A>"), "< SET 2 CHAN_NAME {A} >"},
        {setName(2, ""), "< SET 2 CHAN_NAME {} >"},
        {setName(1, "\xC3\xA9t\xC3\xA9 ens\xC3\xA9mble"), "< SET 1 CHAN_NAME {\xC3\xA9t\xC3\xA9 ens\xC3\xA9} >"},
        {setName(1, "e\xCC\x81" "1234567890"), "< SET 1 CHAN_NAME {e\xCC\x81" "1234567} >"},
        {flash(std::nullopt), "< SET FLASH ON >"},
        {flash(2), "< SET 2 FLASH ON >"},
        {meterRate(2, 200), "< SET 2 METER_RATE 00200 >"},
        {meterRate(1, 0), "< SET 1 METER_RATE 00000 >"},
        {meterRate(1, 1234567), "< SET 1 METER_RATE 1234567 >"},
        {meterRate(12, -5), "< SET 12 METER_RATE -0005 >"},
    };
    for (const auto& [built, expected] : cases) EXPECT_EQ(built, expected);
}

TEST(ShureReceiverModel, MeterScalesAndFrequencyIgnoreTheLocale) {
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the de_DE.UTF-8 locale is not installed";
    Channel c;
    c.frequencyKHz = 518000;
    EXPECT_EQ(c.frequencyMHz(), "518.000");
    c.frequencyKHz = 470125;
    EXPECT_EQ(c.frequencyMHz(), "470.125");
    c.frequencyKHz = -5;
    EXPECT_EQ(c.frequencyMHz(), "-0.005");
    EXPECT_EQ(meterRate(1, 50), "< SET 1 METER_RATE 00050 >");
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(Channel().frequencyMHz(), std::nullopt);

    EXPECT_EQ(audioFraction(-61), 0.0);
    EXPECT_EQ(audioFraction(-60), 0.0);
    EXPECT_EQ(audioFraction(-30), 0.5);
    EXPECT_EQ(audioFraction(3), 1.0);
    EXPECT_EQ(rfFraction(-70), 0.5);
    EXPECT_EQ(rfFraction(-100), 0.0);
    EXPECT_EQ(rfFraction(-40), 1.0);
    EXPECT_EQ(rfFraction(INT64_MIN), 0.0);
}
