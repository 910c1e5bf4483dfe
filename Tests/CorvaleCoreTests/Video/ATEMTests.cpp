#include <gtest/gtest.h>

#include <random>

#include "Support/HexBytes.h"
#include "Video/ATEM.h"
#include "Video/ATEMCommands.h"
#include "Video/ATEMExercise.h"

namespace {

using ATEM::Bytes;
using ATEM::Flags;

TEST(ATEMHeader, ReadsTheWorkedExamples) {
    const auto header = ATEM::parseHeader(hexBytes("88 0C 80 01 00 05 00 00 00 00 00 07"));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->flags, (Flags{Flags::ackRequest, Flags::ackReply}));
    EXPECT_EQ(header->length, 12);
    EXPECT_EQ(header->sessionID, 0x8001);
    EXPECT_EQ(header->ackedID, 5);
    EXPECT_EQ(header->retransmitFrom, 0);
    EXPECT_EQ(header->packetID, 7);

    // Bytes 8–9 carry nothing the header keeps.
    EXPECT_EQ(ATEM::parseHeader(hexBytes("88 0C 80 01 00 05 00 00 12 34 00 07")), header);

    const Bytes hello(ATEM::hello.begin(), ATEM::hello.end());
    EXPECT_EQ(hexText(hello), "10 14 53 AB 00 00 00 00 00 3A 00 00 01 00 00 00 00 00 00 00");
    const auto opening = ATEM::parseHeader(hello);
    ASSERT_TRUE(opening);
    EXPECT_EQ(*opening, (ATEM::Header{Flags::newSessionID, 20, 0x53AB, 0, 0, 0}));
}

TEST(ATEMHeader, RejectsADatagramWhoseSizeIsNotItsLength) {
    const struct {
        const char* name;
        Bytes datagram;
    } cases[] = {
        {"11 bytes", hexBytes("88 0B 80 01 00 05 00 00 00 00 00")},
        {"20 bytes saying 12", hexBytes("88 0C 80 01 00 05 00 00 00 00 00 07 01 02 03 04 05 06 07 08")},
        {"12 bytes saying 13", hexBytes("88 0D 80 01 00 05 00 00 00 00 00 07")},
        {"empty", {}},
    };
    for (const auto& c : cases) EXPECT_FALSE(ATEM::parseHeader(c.datagram)) << c.name;

    // The length's high bits are byte 0's low three: 0C F0 is ackRequest and 0x4F0 bytes.
    Bytes large = hexBytes("0C F0 80 01 00 00 00 00 00 00 00 01");
    large.resize(0x4F0);
    const auto header = ATEM::parseHeader(large);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->length, 0x4F0);
    EXPECT_EQ(header->flags, Flags::ackRequest);
}

TEST(ATEMDatagrams, BuildsAcknowledgementsAndDataDatagrams) {
    EXPECT_EQ(hexText(ATEM::ack(0x8001, 5)), "80 0C 80 01 00 05 00 00 00 00 00 00");
    const Bytes payload = hexBytes("00 0C 00 00 44 43 75 74 00 00 00 00");
    EXPECT_EQ(hexText(ATEM::packet(0x8001, 1, payload)),
              "08 18 80 01 00 00 00 00 00 00 00 01 00 0C 00 00 44 43 75 74 00 00 00 00");

    // The largest payload fills the 11-bit length; one more byte cannot be stated and builds nothing.
    const Bytes largest(ATEM::maxPayload, 0xAA);
    const Bytes datagram = ATEM::packet(0x1234, 0x7FFF, largest);
    ASSERT_EQ(datagram.size(), 2047u);
    const auto header = ATEM::parseHeader(datagram);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->flags, Flags::ackRequest);
    EXPECT_EQ(header->packetID, 0x7FFF);
    EXPECT_TRUE(ATEM::packet(0x1234, 1, Bytes(ATEM::maxPayload + 1, 0)).empty());
}

TEST(ATEMDatagrams, FlagsBehaveAsASet) {
    Flags flags{Flags::ackRequest, Flags::retransmitRequest};
    EXPECT_EQ(flags.rawValue, 0x09);
    EXPECT_TRUE(flags.contains(Flags::ackRequest));
    EXPECT_FALSE(flags.contains(Flags::ackReply));
    flags.insert(Flags::ackReply);
    flags.remove(Flags::ackRequest);
    EXPECT_EQ(flags, (Flags::retransmitRequest | Flags::ackReply));
    EXPECT_TRUE((flags & Flags::newSessionID).empty());
}

TEST(ATEMBlocks, BuildsTheTenCommands) {
    const struct {
        const char* name;
        Bytes block;
        const char* expected;
    } cases[] = {
        {"cut M/E 1", ATEM::cut(0), "00 0C 00 00 44 43 75 74 00 00 00 00"},
        {"cut M/E 3", ATEM::cut(2), "00 0C 00 00 44 43 75 74 02 00 00 00"},
        {"auto", ATEM::autoTransition(1), "00 0C 00 00 44 41 75 74 01 00 00 00"},
        {"program 3010", ATEM::program(0, 3010), "00 0C 00 00 43 50 67 49 00 00 0B C2"},
        {"preview 1000", ATEM::preview(3, 1000), "00 0C 00 00 43 50 76 49 03 00 03 E8"},
        {"aux 2", ATEM::aux(2, 10010), "00 0C 00 00 43 41 75 53 01 02 27 1A"},
        {"fade to black", ATEM::fadeToBlack(1), "00 0C 00 00 46 74 62 41 01 00 00 00"},
        {"macro 5", ATEM::runMacro(5), "00 0C 00 00 4D 41 63 74 00 05 00 00"},
        {"macro 300", ATEM::runMacro(300), "00 0C 00 00 4D 41 63 74 01 2C 00 00"},
        {"stop macro", ATEM::stopMacro(), "00 0C 00 00 4D 41 63 74 FF FF 01 00"},
        {"record", ATEM::recording(true), "00 0C 00 00 52 63 54 4D 01 00 00 00"},
        {"stop recording", ATEM::recording(false), "00 0C 00 00 52 63 54 4D 00 00 00 00"},
        {"stream", ATEM::streaming(true), "00 0C 00 00 53 74 72 52 01 00 00 00"},
        {"stop streaming", ATEM::streaming(false), "00 0C 00 00 53 74 72 52 00 00 00 00"},
    };
    for (const auto& c : cases) EXPECT_EQ(hexText(c.block), c.expected) << c.name;
    EXPECT_EQ(hexText(ATEM::command("InCm", {})), "00 08 00 00 49 6E 43 6D");
}

TEST(ATEMBlocks, SplitsAPayloadIntoItsBlocks) {
    const auto tags = [](const Bytes& payload) {
        std::vector<std::string> out;
        for (const auto& block : ATEM::commands(payload)) out.push_back(block.tag + "/" + hexText(block.body));
        return out;
    };
    using Tags = std::vector<std::string>;
    EXPECT_EQ(tags({}), Tags{});
    EXPECT_EQ(tags(hexBytes("00 08 00 00 49 6E 43 6D")), Tags{"InCm/"});
    // A zero length ends the split, even before valid blocks.
    EXPECT_EQ(tags(hexBytes("00 00 00 00 41 41 41 41 00 08 00 00 49 6E 43 6D")), Tags{});
    EXPECT_EQ(tags(hexBytes("00 07 00 00 41 41 41 41 00 08 00 00 49 6E 43 6D")), Tags{});
    // The second block claims more than remains.
    EXPECT_EQ(tags(hexBytes("00 0C 00 00 50 72 67 49 00 00 00 01 00 10 00 00 50 72 76 49 00 00 00 02")),
              Tags{"PrgI/00 00 00 01"});
    // Back to back, in the order they stand; the spare bytes are not read; trailing bytes are dropped.
    EXPECT_EQ(tags(hexBytes("00 0C 12 34 50 72 67 49 00 00 00 01 00 0C 00 00 50 72 76 49 00 00 00 02 00 08 00")),
              (Tags{"PrgI/00 00 00 01", "PrvI/00 00 00 02"}));
    // A tag that is not UTF-8 is read with U+FFFD and matches nothing.
    EXPECT_EQ(tags(hexBytes("00 08 00 00 49 FF 43 6D")), Tags{"I\xEF\xBF\xBD" "Cm/"});
}

TEST(ATEMBlocks, ASplitPayloadGivesTheBlocksWhollyBeforeTheCut) {
    Bytes payload;
    std::vector<std::size_t> ends;
    for (const Bytes& block : {ATEM::command("_pin", textBytes("ATEM Mini")), ATEM::program(0, 3010),
                               ATEM::command("InCm", {}), ATEM::command("RTMS", hexBytes("00 01 00 00"))}) {
        payload.insert(payload.end(), block.begin(), block.end());
        ends.push_back(payload.size());
    }
    const auto whole = ATEM::commands(payload);
    ASSERT_EQ(whole.size(), 4u);
    for (std::size_t cut = 0; cut <= payload.size(); ++cut) {
        const auto part = ATEM::commands(Bytes(payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(cut)));
        const auto expected = static_cast<std::size_t>(std::count_if(ends.begin(), ends.end(), [&](auto end) { return end <= cut; }));
        ASSERT_EQ(part.size(), expected) << "cut at " << cut;
        EXPECT_TRUE(std::equal(part.begin(), part.end(), whole.begin())) << "cut at " << cut;
    }
}

TEST(ATEMPacketIDs, CoveredLooksBackHalfTheCircle) {
    const struct {
        std::uint16_t a, b;
        bool covered;
    } cases[] = {
        {5, 5, true},     {5, 3, true},         {5, 6, false},        {0, 32767, true},   {0, 32766, true},
        {1, 0, true},     {100, 20000, true},   {20000, 3616, false}, {3616, 20000, false},
        {20000, 3617, true}, {32767, 0, false}, {16384, 0, false},    {16383, 0, true},
    };
    for (const auto& c : cases) EXPECT_EQ(ATEM::covered(c.a, c.b), c.covered) << c.a << " " << c.b;
}

TEST(ATEMRobustness, RandomDatagramsKeepTheInvariants) {
    std::mt19937 random(37);
    ATEM::State state;
    for (int round = 0; round < 3000; ++round) {
        Bytes bytes(random() % 120);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(random() % 4 == 0 ? 0 : random());
        if (bytes.size() >= 2 && round % 3 == 0) {
            // A valid length field now and then, so the header's reading is reached too.
            bytes[0] = static_cast<std::uint8_t>((bytes[0] & 0xF8) | (bytes.size() >> 8));
            bytes[1] = static_cast<std::uint8_t>(bytes.size());
        }
        const auto broken = exerciseATEM(bytes.data(), bytes.size(), state);
        ASSERT_TRUE(broken.empty()) << broken.front() << " for " << hexText(bytes);
    }
}

}  // namespace
