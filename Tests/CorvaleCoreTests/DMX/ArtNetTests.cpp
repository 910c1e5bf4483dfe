#include <gtest/gtest.h>

#include "DMX/ArtNet.h"
#include "Support/HexBytes.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// An ArtDmx header for port address 0x0123, sequence 5, written from the Art-Net layout; the length
// field is given.
Bytes header(const char* length) { return hexBytes(std::string("41 72 74 2D 4E 65 74 00 0050 000E 05 00 23 01 ") + length); }

Bytes ramp(size_t count) {
    Bytes slotValues(count);
    for (size_t i = 0; i < count; ++i) slotValues[i] = static_cast<std::uint8_t>(i * 3 + 2);
    return slotValues;
}

Bytes withData(const char* length, size_t dataBytes) {
    Bytes bytes = header(length);
    const Bytes data = ramp(dataBytes);
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

TEST(ArtNet, PacketMatchesTheLayout) {
    const Bytes packet = ArtNet::packet(0x0123, Bytes{9, 8, 7}, 5);
    ASSERT_EQ(packet.size(), 530u);
    EXPECT_EQ(hexText(Bytes(packet.begin(), packet.begin() + 18)), hexText(header("0200")));
    EXPECT_EQ(hexText(Bytes(packet.begin() + 18, packet.begin() + 21)), "09 08 07");
    EXPECT_TRUE(std::all_of(packet.begin() + 21, packet.end(), [](std::uint8_t b) { return b == 0; }));

    const struct {
        std::int64_t portAddress;
        std::uint8_t subUni, net;
    } addresses[] = {{0x1234, 0x34, 0x12}, {0x8001, 0x01, 0x00}, {32767, 0xFF, 0x7F}, {0, 0, 0}};
    for (const auto& a : addresses) {
        const Bytes bytes = ArtNet::packet(a.portAddress, {}, 0);
        EXPECT_EQ(bytes[14], a.subUni) << a.portAddress;
        EXPECT_EQ(bytes[15], a.net) << a.portAddress;
    }

    const Bytes none = ArtNet::packet(1, {}, 0);
    ASSERT_EQ(none.size(), 530u);
    EXPECT_TRUE(std::all_of(none.begin() + 18, none.end(), [](std::uint8_t b) { return b == 0; }));
    const Bytes many = ArtNet::packet(1, ramp(513), 0);
    ASSERT_EQ(many.size(), 530u);
    EXPECT_EQ(Bytes(many.begin() + 18, many.end()), ramp(512));
}

TEST(ArtNet, ParseBoundaries) {
    Bytes seventeen = header("0000");
    seventeen.pop_back();
    const struct {
        const char* label;
        Bytes payload;
        std::optional<size_t> slotValues;
    } cases[] = {
        {"17 bytes", seventeen, std::nullopt},
        {"18-byte header, length 0", header("0000"), 0},
        {"length 600 in a full packet", withData("0258", 512), 512},
        {"length 600 with extra bytes", withData("0258", 600), 512},
        {"length 24 in a full packet", withData("0018", 512), 24},
        {"length 512 in a 100-byte payload", withData("0200", 82), 82},
        {"odd length", withData("0007", 512), 7},
    };
    for (const auto& c : cases) {
        const auto frame = ArtNet::parse(c.payload);
        ASSERT_EQ(frame.has_value(), c.slotValues.has_value()) << c.label;
        if (frame) {
            EXPECT_EQ(frame->slotValues, ramp(*c.slotValues)) << c.label;
        }
    }
}

TEST(ArtNet, ParseChecksIdAndOpcodeOnly) {
    const Bytes good = withData("0200", 512);
    const struct {
        const char* label;
        size_t at;
        std::uint8_t value;
        bool frame;
    } cases[] = {
        {"ArtPoll", 9, 0x20, false},       {"opcode byte order", 8, 0x50, false}, {"id", 0, 'a', false},
        {"id terminator", 7, '!', false},  {"version 0", 11, 0x00, true},         {"physical", 13, 3, true},
    };
    for (const auto& c : cases) {
        Bytes bytes = good;
        bytes[c.at] = c.value;
        EXPECT_EQ(ArtNet::parse(bytes).has_value(), c.frame) << c.label;
    }
}

TEST(ArtNet, ParseFields) {
    Bytes bytes = withData("0200", 512);
    bytes[14] = 0x34;
    bytes[15] = 0xFF;  // the top bit of Net is dropped
    const auto frame = ArtNet::parse(bytes);
    ASSERT_TRUE(frame);
    const DMXFrame expected{DMXFrame::Proto::artNet, 0x7F34, std::nullopt, std::nullopt, 5, 0, ramp(512)};
    EXPECT_EQ(*frame, expected);
}

TEST(ArtNet, ParsesItsOwnPacketBack) {
    for (const std::int64_t address : {0LL, 1LL, 0x1234LL, 32767LL, 0x8001LL}) {
        const auto frame = ArtNet::parse(ArtNet::packet(address, ramp(512), 200));
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->universe, address & 0x7FFF);
        EXPECT_EQ(frame->sequence, 200);
        EXPECT_EQ(frame->startCode, 0);
        EXPECT_EQ(frame->slotValues, ramp(512));
    }
}

TEST(ArtNet, EveryTruncationOfAFullPacket) {
    const Bytes full = ArtNet::packet(5, ramp(512), 1);
    for (size_t length = 0; length <= full.size(); ++length) {
        const auto frame = ArtNet::parse(std::span(full).first(length));
        if (length < 18) {
            EXPECT_FALSE(frame) << length;
            continue;
        }
        ASSERT_TRUE(frame) << length;
        EXPECT_EQ(frame->slotValues.size(), length - 18) << length;
    }
}

TEST(ArtNet, Labels) {
    const struct {
        std::int64_t address;
        const char* label;
    } cases[] = {{0, "0:0:0"}, {0x123, "1:2:3"}, {18, "0:1:2"}, {32767, "127:15:15"}, {0x10000, "256:0:0"}};
    for (const auto& c : cases) EXPECT_EQ(ArtNet::label(c.address), c.label) << c.address;
}

}  // namespace
