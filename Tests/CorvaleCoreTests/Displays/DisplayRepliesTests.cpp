#include <gtest/gtest.h>

#include "Displays/DisplayReplies.h"
#include "Support/HexBytes.h"

namespace DisplayRepliesTests {

using namespace Displays;

namespace {

State applied(Brand brand, const std::vector<std::uint8_t>& bytes, State state = {}) {
    apply(brand, bytes, state);
    return state;
}

State withReply(std::string reply) {
    State state;
    state.lastReply = std::move(reply);
    return state;
}

// An NEC reply frame around a message: header with the type, STX, message, ETX, a BCC that is not checked.
std::vector<std::uint8_t> necReply(char type, std::string_view message) {
    std::string frame = "\x01" "00A";
    frame += type;
    frame += "00\x02";
    frame += message;
    frame += "\x03\x77\r";
    return {frame.begin(), frame.end()};
}

}  // namespace

TEST(DisplayReplies, Samsung) {
    EXPECT_EQ(applied(Brand::samsung, hexBytes("AA FF 01 03 41 11 01 00")).power, true);
    EXPECT_EQ(applied(Brand::samsung, hexBytes("AA FF 01 03 41 11 01 9C")).power, true);
    EXPECT_EQ(applied(Brand::samsung, hexBytes("AA FF 01 03 4E 14 00 00")).lastReply, "NAK for command 14");
    EXPECT_EQ(applied(Brand::samsung, hexBytes("AA FF 01 03 41 12 2A 00")).volume, 42);
    EXPECT_EQ(applied(Brand::samsung, hexBytes("AA FF 01 03 41 13 00 00")).muted, false);
    EXPECT_EQ(applied(Brand::samsung, hexBytes("AA FF 01 03 41 14 21 00")).input, 0x21);
    // Two replies in one chunk, garbage skipped byte by byte before the header.
    const State both = applied(Brand::samsung, hexBytes("00 AA 13 AA FF 01 03 41 11 00 00 AA FF 01 03 41 12 05 00"));
    EXPECT_EQ(both.power, false);
    EXPECT_EQ(both.volume, 5);
    // L = 1 stops the parse: the valid frame after it is not applied.
    EXPECT_EQ(applied(Brand::samsung, hexBytes("AA FF 01 01 41 11 AA FF 01 03 41 11 01 00")), State{});
    // An "A" without a value, another command, another acknowledgement: nothing.
    EXPECT_EQ(applied(Brand::samsung, hexBytes("AA FF 01 02 41 11 00")), State{});
    EXPECT_EQ(applied(Brand::samsung, hexBytes("AA FF 01 03 41 99 01 00")), State{});
    EXPECT_EQ(applied(Brand::samsung, hexBytes("AA FF 01 03 58 11 01 00")), State{});
    // Fewer than six bytes, or a frame running past the chunk: nothing.
    EXPECT_EQ(applied(Brand::samsung, hexBytes("AA FF 01 03 41")), State{});
    EXPECT_EQ(applied(Brand::samsung, hexBytes("AA FF 01 05 41 11 01")), State{});
}

TEST(DisplayReplies, SamsungReplySplitAcrossChunksIsDropped) {
    const auto whole = hexBytes("AA FF 01 03 41 11 01 00");
    for (std::size_t cut = 1; cut < 7; ++cut) {
        State state;
        apply(Brand::samsung, {whole.begin(), whole.begin() + std::ptrdiff_t(cut)}, state);
        apply(Brand::samsung, {whole.begin() + std::ptrdiff_t(cut), whole.end()}, state);
        EXPECT_EQ(state, State{}) << cut;
    }
}

TEST(DisplayReplies, Nec) {
    EXPECT_EQ(applied(Brand::nec, necReply('D', "0000600000640011")).input, 0x11);
    EXPECT_EQ(applied(Brand::nec, necReply('D', "0100600000640011")), State{});
    EXPECT_EQ(applied(Brand::nec, necReply('F', "0000620000640028")).volume, 0x28);
    State muted;
    muted.muted = true;
    EXPECT_EQ(applied(Brand::nec, necReply('D', "00008D00000200XY"), muted).muted, std::nullopt);
    EXPECT_EQ(applied(Brand::nec, necReply('D', "00008D0000020001")).muted, true);
    EXPECT_EQ(applied(Brand::nec, necReply('D', "00006000006400XY")).input, std::nullopt);
    EXPECT_EQ(applied(Brand::nec, necReply('B', "0200D60000040002")).power, false);
    EXPECT_EQ(applied(Brand::nec, necReply('B', "0200D60000040001")).power, true);
    EXPECT_EQ(applied(Brand::nec, necReply('B', "0200D600000400ZZ")), State{});
    // Short messages, other types and an STX too close to the start match nothing.
    EXPECT_EQ(applied(Brand::nec, necReply('D', "000060000064001")), State{});
    EXPECT_EQ(applied(Brand::nec, necReply('A', "0000600000640011")), State{});
    EXPECT_EQ(applied(Brand::nec, hexBytes("30 30 44 02 30 30 30 30 36 30 30 30 30 30 36 34 30 30 31 31 03")), State{});
    // STX without ETX stops; two replies in one chunk both count.
    auto unfinished = necReply('D', "0000600000640011");
    unfinished.resize(12);
    EXPECT_EQ(applied(Brand::nec, unfinished), State{});
    auto two = necReply('B', "0200D60000040001");
    const auto second = necReply('D', "0000620000640033");
    two.insert(two.end(), second.begin(), second.end());
    const State state = applied(Brand::nec, two);
    EXPECT_EQ(state.power, true);
    EXPECT_EQ(state.volume, 0x33);
    EXPECT_EQ(state.lastReply, std::nullopt);
}

TEST(DisplayReplies, Philips) {
    EXPECT_EQ(applied(Brand::philips, hexBytes("06 01 00 00 06 00"), withReply("x")), withReply("x"));
    EXPECT_EQ(applied(Brand::philips, hexBytes("06 01 00 00 15 00")), withReply("Display refused the command (NACK)"));
    EXPECT_EQ(applied(Brand::philips, hexBytes("06 01 00 00 18 00")), withReply("Not available right now"));
    EXPECT_EQ(applied(Brand::philips, hexBytes("06 01 00 00 07 00"), withReply("x")), State{});
    EXPECT_EQ(applied(Brand::philips, hexBytes("05 01 00 19 00")), State{});
    EXPECT_EQ(applied(Brand::philips, hexBytes("06 01 00 19 02 00")).power, true);
    EXPECT_EQ(applied(Brand::philips, hexBytes("06 01 00 19 01 00")).power, false);
    EXPECT_EQ(applied(Brand::philips, hexBytes("06 01 00 AD 0D 00")).input, 0x0D);
    EXPECT_EQ(applied(Brand::philips, hexBytes("06 01 00 45 1E 00")).volume, 30);
    EXPECT_EQ(applied(Brand::philips, hexBytes("06 01 00 46 01 00")).muted, true);
    // A payload of one byte is skipped and the next reply read; a size below 4 or past the end stops.
    EXPECT_EQ(applied(Brand::philips, hexBytes("05 01 00 19 00 06 01 00 45 07 00")).volume, 7);
    EXPECT_EQ(applied(Brand::philips, hexBytes("03 01 00 06 01 00 45 07 00")), State{});
    EXPECT_EQ(applied(Brand::philips, hexBytes("09 01 00 45 07 00")), State{});
}

TEST(DisplayReplies, LG) {
    EXPECT_EQ(applied(Brand::lg, textBytes("OK\r"), withReply("Display answered NG")), State{});
    EXPECT_EQ(applied(Brand::lg, textBytes("NG OK\r")), withReply("Display answered NG"));
    EXPECT_EQ(applied(Brand::lg, textBytes("hello\r"), withReply("x")), withReply("x"));
    // Replies never change power, input, volume or mute.
    EXPECT_EQ(applied(Brand::lg, hexBytes("AA FF 01 03 41 11 01 00")), State{});
}

}  // namespace DisplayRepliesTests
