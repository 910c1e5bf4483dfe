#include <gtest/gtest.h>

#include "Console/Console.h"
#include "Console/ConsolePayload.h"
#include "Support/HexBytes.h"

namespace {

using ConsolePayload::Checksum;
using ConsolePayload::Format;
using ConsolePayload::LineEnding;

std::string hexOf(const std::optional<std::vector<std::uint8_t>>& bytes) {
    return bytes ? hexText(*bytes) : std::string("(no value)");
}

TEST(ConsolePayload, ChecksumsOfTheWorkedPayload) {
    const auto payload = hexBytes("01 02 03");
    const struct {
        Checksum checksum;
        const char* expected;
    } cases[] = {
        {Checksum::none, "01 02 03"},
        {Checksum::samsungMDC, "01 02 03 05"},
        {Checksum::necBCC, "01 02 03 01 0D"},
        {Checksum::sumAll, "01 02 03 06"},
        {Checksum::novastar, "01 02 03 58 55"},
        {Checksum::xorAll, "01 02 03 00"},
        {Checksum::viscaIP, "01 00 00 03 00 00 00 00 01 02 03"},
        {Checksum::rackLink, "FE 03 01 02 03 07 FF"},
        {Checksum::lengthPrefix, "00 00 00 03 01 02 03"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hexText(ConsolePayload::apply(c.checksum, payload)), c.expected) << toRaw(c.checksum);
        EXPECT_EQ(hexOf(ConsolePayload::encode("010203", Format::hex, LineEnding::none, c.checksum)), c.expected)
            << toRaw(c.checksum);
    }
}

TEST(ConsolePayload, ChecksumEdges) {
    const struct {
        Checksum checksum;
        const char* payload;
        const char* expected;
    } cases[] = {
        {Checksum::samsungMDC, "AA 11 01 01 01", "AA 11 01 01 01 14"},  // the header byte is not summed
        {Checksum::samsungMDC, "AA", "AA"},                             // too short: unchanged
        {Checksum::samsungMDC, "", ""},
        {Checksum::necBCC, "02", "02"},  // too short: no BCC and no CR either
        {Checksum::necBCC, "FF 80 7F", "FF 80 7F FF 0D"},
        {Checksum::novastar, "55 AA", "55 AA"},
        {Checksum::novastar, "55 AA FF FF", "55 AA FF FF 53 57"},  // 5555 + 1FE = 5753, low byte first
        {Checksum::sumAll, "", "00"},
        {Checksum::xorAll, "", "00"},
        {Checksum::sumAll, "80 80 01", "80 80 01 01"},  // modulo 256
        {Checksum::lengthPrefix, "", "00 00 00 00"},
        {Checksum::viscaIP, "", "01 00 00 00 00 00 00 00"},
        {Checksum::rackLink, "", "FE 00 7E FF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hexText(ConsolePayload::apply(c.checksum, hexBytes(c.payload))), c.expected)
            << toRaw(c.checksum) << " of " << c.payload;
    }
    std::vector<std::uint8_t> wraps(2, 0);
    wraps.insert(wraps.end(), 200, 0xFF);  // 5555 + C738 = 11C8D: the carry out of 16 bits is dropped
    const auto wrapped = ConsolePayload::apply(Checksum::novastar, wraps);
    ASSERT_EQ(wrapped.size(), wraps.size() + 2);
    EXPECT_EQ(wrapped[wrapped.size() - 2], 0x8D);
    EXPECT_EQ(wrapped.back(), 0x1C);
}

TEST(ConsolePayload, LineEndingComesAfterTheChecksum) {
    const struct {
        const char* payload;
        Format format;
        LineEnding ending;
        Checksum checksum;
        const char* expected;
    } cases[] = {
        {"010203", Format::hex, LineEnding::crlf, Checksum::sumAll, "01 02 03 06 0D 0A"},
        {"\\r", Format::text, LineEnding::cr, Checksum::sumAll, "0D 0D 0D"},
        {"0102", Format::hex, LineEnding::cr, Checksum::necBCC, "01 02 02 0D 0D"},  // two CRs
        {"", Format::text, LineEnding::cr, Checksum::none, "0D"},
        {"", Format::text, LineEnding::none, Checksum::sumAll, "00"},
        {"AB", Format::hex, LineEnding::null, Checksum::lengthPrefix, "00 00 00 01 AB 00"},
        {"AB", Format::hex, LineEnding::lf, Checksum::rackLink, "FE 01 AB 2A FF 0A"},
        {"%1POWR 1", Format::text, LineEnding::cr, Checksum::none, "25 31 50 4F 57 52 20 31 0D"},
        {"/a", Format::osc, LineEnding::none, Checksum::lengthPrefix, "00 00 00 08 2F 61 00 00 2C 00 00 00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hexOf(ConsolePayload::encode(c.payload, c.format, c.ending, c.checksum)), c.expected) << c.payload;
}

TEST(ConsolePayload, EncodeGivesNothingForWhatDoesNotParse) {
    EXPECT_EQ(ConsolePayload::encode("AG", Format::hex, LineEnding::cr, Checksum::none), std::nullopt);
    EXPECT_EQ(ConsolePayload::encode("1 2", Format::hex, LineEnding::none, Checksum::sumAll), std::nullopt);
    EXPECT_EQ(ConsolePayload::encode("cue 1", Format::osc, LineEnding::none, Checksum::none), std::nullopt);
    EXPECT_EQ(ConsolePayload::encode("   ", Format::osc, LineEnding::none, Checksum::none), std::nullopt);
    // A VISCA message longer than its 16-bit length field is refused rather than sent with a wrong length.
    const std::string big(0x10000, 'A');
    EXPECT_EQ(ConsolePayload::encode(big, Format::text, LineEnding::none, Checksum::viscaIP), std::nullopt);
    const auto largest = ConsolePayload::encode(big.substr(1), Format::text, LineEnding::none, Checksum::viscaIP);
    ASSERT_TRUE(largest);
    EXPECT_EQ((*largest)[2], 0xFF);
    EXPECT_EQ((*largest)[3], 0xFF);
}

TEST(ConsolePayload, ParseText) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"", ""},
        {"\\", "5C"},
        {"ab\\", "61 62 5C"},
        {"\\q", "5C 71"},
        {"\\x4", "5C 78 34"},
        {"\\xG1", "5C 78 47 31"},
        {"\\x41", "41"},
        {"\\x+A", "0A"},
        {"\\x-0", "00"},
        {"\\x-1", "5C 78 2D 31"},
        {"\\x++", "5C 78 2B 2B"},
        {"\\x--", "5C 78 2D 2D"},
        {"\\xff\\xFF", "FF FF"},
        {"\\x123", "12 33"},      // exactly two digits
        {"\\\\n", "5C 6E"},       // the first escape eats the second backslash
        {"\\\\", "5C"},
        {"\\n\\r\\t\\0", "0A 0D 09 00"},
        {"\\N", "5C 4E"},         // escapes are case-sensitive
        {"\\01", "00 31"},        // no octal
        {"\\u0041", "5C 75 30 30 34 31"},
        {"\\xE9", "E9"},          // an x escape is the byte itself
        {"\xC3\xA9", "C3 A9"},    // a typed é is its UTF-8
        {"\\\xC3\xA9", "5C C3 A9"},
        {"\\x\xC3\xA9", "5C 78 C3 A9"},
        {"\\x4\xCC\x81", "5C 78 34 CC 81"},  // a digit with a combining mark is no digit
        {"%1POWR ?\\r", "25 31 50 4F 57 52 20 3F 0D"},
    };
    for (const auto& c : cases) EXPECT_EQ(hexText(ConsolePayload::parseText(c.text)), c.expected) << c.text;
}

TEST(ConsolePayload, ParseHex) {
    const struct {
        const char* text;
        const char* expected;  // nullptr: no value
    } cases[] = {
        {"0xAB,0xCD", "AB CD"},
        {"AB:CD", "AB CD"},
        {"ABCD", "AB CD"},
        {"ab cd", "AB CD"},
        {"0XAB 0Xcd", "AB CD"},
        {"AABB CC", "AA BB CC"},
        {"100x20", "10 20"},  // "0x" splits a group
        {"AB;CD\tEF\n01", "AB CD EF 01"},
        {" ,;:\t\n", ""},
        {"", ""},
        {"0x", ""},
        {"+A", "0A"},
        {"-0 +F", "00 0F"},
        {"-1", nullptr},
        {"1 2", nullptr},
        {"ABC", nullptr},
        {"AG", nullptr},
        {"AB\r\nCD", nullptr},  // a carriage return is no separator, with or without a line feed after it
        {"AB\rCD", nullptr},
        {"AB\r", nullptr},
        {"\xEF\xBC\xA1\xEF\xBC\xA2", nullptr},  // full-width letters are not hex digits
        {"A\xCC\x81" "B", nullptr},
        {"AB,\xCC\x81" "CD", nullptr},
        {"++", nullptr},
    };
    for (const auto& c : cases) {
        const auto bytes = ConsolePayload::parseHex(c.text);
        if (c.expected)
            EXPECT_EQ(hexOf(bytes), c.expected) << c.text;
        else
            EXPECT_EQ(bytes, std::nullopt) << c.text;
    }
}

TEST(ConsolePayload, DisplayAndHexReadBack) {
    EXPECT_EQ(ConsolePayload::display(hexBytes("00 41 5C FF")), "\\x00A\\\\\\xFF");
    EXPECT_EQ(ConsolePayload::display(hexBytes("09 0A 0D 20 7E 7F 1F 80")), "\\t\\n\\r ~\\x7F\\x1F\\x80");
    EXPECT_EQ(ConsolePayload::display({}), "");
    EXPECT_EQ(ConsolePayload::hex(hexBytes("01 0a ff")), "01 0A FF");
    EXPECT_EQ(ConsolePayload::hex({}), "");

    // Every byte value, alone and next to its neighbours, reads back through the text and hex readers.
    std::vector<std::uint8_t> all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<std::uint8_t>(b));
    for (int b = 255; b >= 0; --b) all.push_back(static_cast<std::uint8_t>(b));
    EXPECT_EQ(ConsolePayload::parseText(ConsolePayload::display(all)), all);
    EXPECT_EQ(ConsolePayload::parseHex(ConsolePayload::hex(all)), all);
}

TEST(ConsolePayload, Labels) {
    std::vector<std::string> endings;
    for (auto e : allCases<LineEnding>()) {
        endings.emplace_back(ConsolePayload::label(e));
        endings.back() += "=" + hexText(ConsolePayload::bytes(e));
    }
    EXPECT_EQ(endings, (std::vector<std::string>{"None=", "CR=0D", "LF=0A", "CR LF=0D 0A", "NUL=00"}));
    std::vector<std::string> checksums;
    for (auto c : allCases<Checksum>()) checksums.emplace_back(ConsolePayload::label(c));
    EXPECT_EQ(checksums, (std::vector<std::string>{"None", "Samsung MDC sum", "NEC BCC + CR", "Sum of all bytes",
                                                   "NovaStar", "XOR of all bytes", "VISCA over IP header",
                                                   "RackLink frame", "Length prefix (OSC/TCP)"}));
}

TEST(ConsoleCommand, BytesFollowTheFormat) {
    ConsoleCommand command;
    command.payload = "%1POWR 1";
    command.ending = LineEnding::cr;
    EXPECT_EQ(hexOf(command.bytes()), "25 31 50 4F 57 52 20 31 0D");

    command.format = Format::hex;
    command.payload = "81 01 04 00 02 FF";
    command.ending = LineEnding::none;
    command.checksum = Checksum::viscaIP;
    EXPECT_EQ(hexOf(command.bytes()), "01 00 00 06 00 00 00 00 81 01 04 00 02 FF");

    // No checksum and "none" give the same bytes.
    command.checksum = std::nullopt;
    const auto absent = command.bytes();
    command.checksum = Checksum::none;
    EXPECT_EQ(command.bytes(), absent);

    command.payload = "81 0G";
    EXPECT_EQ(command.bytes(), std::nullopt);
    command.format = Format::text;
    EXPECT_EQ(hexOf(command.bytes()), "38 31 20 30 47");
}

}  // namespace
