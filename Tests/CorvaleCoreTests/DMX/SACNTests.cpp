#include <gtest/gtest.h>

#include <numeric>

#include "DMX/SACN.h"
#include "Support/HexBytes.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The first 126 bytes of a data packet for universe 1 from "Desk", CID 01…10, priority 100, sequence 7,
// written field by field from the E1.31 layout.
const char* const deskHeader =
    "0010 0000 4153432D45312E3137000000"  // preamble, post-amble, ACN packet identifier
    "726E 00000004"                       // root layer: flags and length, vector
    "0102030405060708090A0B0C0D0E0F10"    // CID
    "7258 00000002"                       // framing layer: flags and length, vector
    "4465736B000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "000000000000000000000000"            // source name, 64 bytes
    "64 0000 07 00 0001"                  // priority, sync address, sequence, options, universe
    "720B 02 A1 0000 0001 0201 00";       // DMP layer: flags and length, vector, types, address, increment, count, start code

Bytes deskCid() {
    Bytes cid(16);
    std::iota(cid.begin(), cid.end(), std::uint8_t{1});
    return cid;
}

Bytes rampSlots(size_t count) {
    Bytes slotValues(count);
    for (size_t i = 0; i < count; ++i) slotValues[i] = static_cast<std::uint8_t>(i * 7 + 1);
    return slotValues;
}

// A header with the property value count set, followed by `slotBytes` slot bytes.
Bytes withCount(std::uint16_t count, size_t slotBytes) {
    Bytes bytes = hexBytes(deskHeader);
    bytes[SACN::Layout::propertyValueCount] = static_cast<std::uint8_t>(count >> 8);
    bytes[SACN::Layout::propertyValueCount + 1] = static_cast<std::uint8_t>(count);
    const Bytes slotValues = rampSlots(slotBytes);
    bytes.insert(bytes.end(), slotValues.begin(), slotValues.end());
    return bytes;
}

TEST(SACN, PacketMatchesTheLayout) {
    const Bytes slotValues{0xFF, 0x80, 0x01};
    const Bytes packet = SACN::packet(1, slotValues, "Desk", deskCid(), 100, 7, false);
    ASSERT_EQ(packet.size(), 638u);
    EXPECT_EQ(hexText(Bytes(packet.begin(), packet.begin() + 126)), hexText(hexBytes(deskHeader)));
    EXPECT_EQ(packet[126], 0xFF);
    EXPECT_EQ(packet[127], 0x80);
    EXPECT_EQ(packet[128], 0x01);
    EXPECT_TRUE(std::all_of(packet.begin() + 129, packet.end(), [](std::uint8_t b) { return b == 0; }));

    const Bytes terminated = SACN::packet(1, slotValues, "Desk", deskCid(), 100, 7, true);
    EXPECT_EQ(terminated[SACN::Layout::options], 0x40);
    Bytes same = terminated;
    same[SACN::Layout::options] = 0;
    EXPECT_EQ(same, packet);
}

TEST(SACN, PacketFieldEdges) {
    const Bytes cid = deskCid();
    // Priority is clamped, the universe keeps its low 16 bits.
    const struct {
        std::int64_t priority;
        std::uint8_t written;
    } priorities[] = {{-5, 0}, {0, 0}, {200, 200}, {201, 200}, {250, 200}};
    for (const auto& p : priorities)
        EXPECT_EQ(SACN::packet(1, {}, "", cid, p.priority, 0, false)[SACN::Layout::priority], p.written) << p.priority;
    const Bytes far = SACN::packet(70000, {}, "", cid, 100, 0, false);
    EXPECT_EQ(far[113] * 256 + far[114], 4464);

    // Slots beyond 512 are cut; the lengths and the count never change.
    const Bytes many = SACN::packet(1, rampSlots(600), "", cid, 100, 0, false);
    ASSERT_EQ(many.size(), 638u);
    EXPECT_EQ(Bytes(many.begin() + 126, many.end()), rampSlots(512));
    EXPECT_EQ(hexText(Bytes(many.begin() + 123, many.begin() + 125)), "02 01");

    // A 100-character name keeps 63 bytes and ends in a zero byte; a cut may split a character.
    const Bytes named = SACN::packet(1, {}, std::string(100, 'n'), cid, 100, 0, false);
    EXPECT_EQ(std::string(named.begin() + 44, named.begin() + 107), std::string(63, 'n'));
    EXPECT_EQ(named[107], 0);
    std::string euros(62, 'e');
    euros.append("\xE2\x82\xAC");  // 62 bytes and a three-byte euro sign
    const Bytes split = SACN::packet(1, {}, euros, cid, 100, 0, false);
    EXPECT_EQ(split[106], 0xE2);
    EXPECT_EQ(split[107], 0);

    // A short CID is padded, a long one cut.
    const Bytes shortCid = SACN::packet(1, {}, "", Bytes{0xA, 0xB, 0xC, 0xD}, 100, 0, false);
    EXPECT_EQ(hexText(Bytes(shortCid.begin() + 22, shortCid.begin() + 38)),
              "0A 0B 0C 0D 00 00 00 00 00 00 00 00 00 00 00 00");
    Bytes longCid = rampSlots(20);
    const Bytes cut = SACN::packet(1, {}, "", longCid, 100, 0, false);
    EXPECT_EQ(Bytes(cut.begin() + 22, cut.begin() + 38), Bytes(longCid.begin(), longCid.begin() + 16));
}

TEST(SACN, MulticastGroups) {
    const struct {
        std::int64_t universe;
        const char* group;
    } cases[] = {{0, "239.255.0.0"}, {1, "239.255.0.1"}, {255, "239.255.0.255"}, {256, "239.255.1.0"},
                 {63999, "239.255.249.255"}, {65535, "239.255.255.255"}, {70000, "239.255.17.112"},
                 {-1, "239.255.255.255"}};
    for (const auto& c : cases) EXPECT_EQ(SACN::multicastGroup(c.universe), c.group) << c.universe;
}

TEST(SACN, ParsesItsOwnPacketBack) {
    const Bytes slotValues = rampSlots(512);
    const auto frame = SACN::parse(SACN::packet(70000, slotValues, std::string(100, 'x'), deskCid(), 250, 201, false));
    ASSERT_TRUE(frame);
    const DMXFrame expected{DMXFrame::Proto::sACN, 4464, std::string(63, 'x'), 200, 201, 0, slotValues};
    EXPECT_EQ(*frame, expected);
}

TEST(SACN, ParseBoundaries) {
    struct {
        const char* label;
        Bytes payload;
        std::optional<size_t> slotValues;  // nothing: no frame
    } cases[] = {
        {"125 bytes", withCount(513, 0), std::nullopt},
        {"126 bytes", hexBytes(deskHeader), 0},
        {"count 0 in a full packet", withCount(0, 512), 0},
        {"count 1 in a full packet", withCount(1, 512), 0},
        {"count 2", withCount(2, 512), 1},
        {"count 513 in a 300-byte payload", withCount(513, 174), 174},
        {"count 513 with extra bytes", withCount(513, 600), 512},
        {"count 1000 in a full packet", withCount(1000, 512), 512},
        {"count 1000 with extra bytes", withCount(1000, 600), 512},
        {"count 1000 in a short payload", withCount(1000, 10), 10},
    };
    cases[0].payload.pop_back();
    for (const auto& c : cases) {
        const auto frame = SACN::parse(c.payload);
        ASSERT_EQ(frame.has_value(), c.slotValues.has_value()) << c.label;
        if (frame) {
            EXPECT_EQ(frame->slotValues, rampSlots(*c.slotValues)) << c.label;
        }
    }
}

TEST(SACN, ParseRejectsOtherPackets) {
    const Bytes good = withCount(513, 512);
    const struct {
        const char* label;
        size_t at;
        std::uint8_t value;
    } cases[] = {
        {"preamble high byte", 0, 0x01}, {"preamble low byte", 1, 0x11},   {"identifier", 4, 'B'},
        {"identifier padding", 15, 1},   {"root vector", 21, 8},           {"framing vector", 43, 1},
        {"DMP vector", 117, 0x01},       {"address and data type", 118, 0xA2},
    };
    for (const auto& c : cases) {
        Bytes bytes = good;
        bytes[c.at] = c.value;
        EXPECT_FALSE(SACN::parse(bytes)) << c.label;
    }
    // Fields that are not checked.
    const struct {
        const char* label;
        size_t at;
        std::uint8_t value;
    } ignored[] = {{"post-amble", 2, 9},     {"root flags", 16, 0},  {"CID", 22, 0xEE},       {"options", 112, 0x20},
                   {"sync address", 109, 1}, {"DMP flags", 115, 0}, {"first address", 119, 5}, {"increment", 122, 9}};
    for (const auto& c : ignored) {
        Bytes bytes = good;
        bytes[c.at] = c.value;
        EXPECT_TRUE(SACN::parse(bytes)) << c.label;
    }
}

TEST(SACN, ParseFields) {
    Bytes bytes = withCount(513, 512);
    bytes[SACN::Layout::startCode] = 0xDD;
    bytes[SACN::Layout::priority] = 255;
    bytes[SACN::Layout::universe] = 0xFA;
    bytes[SACN::Layout::universe + 1] = 0x01;
    auto frame = SACN::parse(bytes);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->startCode, 0xDD);
    EXPECT_EQ(frame->priority, 255);
    EXPECT_EQ(frame->universe, 0xFA01);
    EXPECT_EQ(frame->sequence, 7);
    EXPECT_EQ(frame->sourceName, "Desk");

    // A name field without a zero byte gives all 64 bytes; invalid UTF-8 is replaced, not refused.
    std::fill_n(bytes.begin() + 44, 64, 'z');
    EXPECT_EQ(SACN::parse(bytes)->sourceName, std::string(64, 'z'));
    bytes[44] = 0xFF;
    bytes[45] = 0;
    EXPECT_EQ(SACN::parse(bytes)->sourceName, "\xEF\xBF\xBD");
    bytes[44] = 0;
    EXPECT_EQ(SACN::parse(bytes)->sourceName, "");
}

TEST(SACN, Terminated) {
    const Bytes on = SACN::packet(1, {}, "", {}, 100, 0, true);
    const Bytes off = SACN::packet(1, {}, "", {}, 100, 0, false);
    EXPECT_TRUE(SACN::isTerminated(on));
    EXPECT_FALSE(SACN::isTerminated(off));
    EXPECT_TRUE(SACN::isTerminated(Bytes(on.begin(), on.begin() + 113)));
    EXPECT_FALSE(SACN::isTerminated(Bytes(on.begin(), on.begin() + 112)));
    EXPECT_FALSE(SACN::isTerminated(Bytes{}));
    Bytes otherBits(113, 0xBF);  // every bit but Stream_Terminated
    EXPECT_FALSE(SACN::isTerminated(otherBits));
}

TEST(SACN, EveryTruncationOfAFullPacket) {
    const Bytes slotValues = rampSlots(512);
    const Bytes full = SACN::packet(9, slotValues, "Desk", deskCid(), 100, 3, false);
    for (size_t length = 0; length <= full.size(); ++length) {
        const auto frame = SACN::parse(std::span(full).first(length));
        if (length < 126) {
            EXPECT_FALSE(frame) << length;
            continue;
        }
        ASSERT_TRUE(frame) << length;
        EXPECT_EQ(frame->slotValues, Bytes(slotValues.begin(), slotValues.begin() + static_cast<std::ptrdiff_t>(length - 126)))
            << length;
    }
}

TEST(SACN, Be32) {
    const Bytes bytes{0x00, 0x12, 0x34, 0x56, 0x78, 0xFF};
    EXPECT_EQ(SACN::be32(bytes, 1), 0x12345678u);
    EXPECT_EQ(SACN::be32(bytes, 2), 0x345678FFu);
}

}  // namespace
