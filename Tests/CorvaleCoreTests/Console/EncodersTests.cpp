#include <gtest/gtest.h>

#include <clocale>
#include <limits>

#include "Console/OBSAuth.h"
#include "Console/OSC.h"
#include "Console/RackLink.h"
#include "Console/ViscaIP.h"
#include "Support/HexBytes.h"

namespace {

std::vector<std::uint8_t> array(const auto& constant) { return {constant.begin(), constant.end()}; }

TEST(ViscaIP, Header) {
    const struct {
        const char* message;
        std::uint32_t sequence;
        const char* expected;
    } cases[] = {
        {"81 09 04 00 FF", 1, "01 10 00 05 00 00 00 01 81 09 04 00 FF"},        // power inquiry
        {"81 01 04 00 02 FF", 0, "01 00 00 06 00 00 00 00 81 01 04 00 02 FF"},  // power on
        {"88 09", 0x01020304, "01 10 00 02 01 02 03 04 88 09"},  // only the second byte decides
        {"09", 7, "01 00 00 01 00 00 00 07 09"},                  // one byte: too short for an inquiry
        {"", 0xFFFFFFFF, "01 00 00 00 FF FF FF FF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hexText(ViscaIP::wrap(hexBytes(c.message), c.sequence)), c.expected) << c.message;

    const auto long_ = ViscaIP::wrap(std::vector<std::uint8_t>(300, 0x81), 0);
    ASSERT_EQ(long_.size(), 308u);
    EXPECT_EQ(long_[2], 0x01);
    EXPECT_EQ(long_[3], 0x2C);
    EXPECT_EQ(hexText(array(ViscaIP::reset)), "02 00 00 01 00 00 00 00 01");
}

TEST(ViscaIP, SequenceIsFilledInLater) {
    auto wrapped = ViscaIP::wrap(hexBytes("81 01 04 00 02 FF"), 0);
    ViscaIP::setSequence(wrapped, 0xA1B2C3D4);
    EXPECT_EQ(hexText(wrapped), "01 00 00 06 A1 B2 C3 D4 81 01 04 00 02 FF");
    auto tooShort = hexBytes("01 02 03");
    ViscaIP::setSequence(tooShort, 5);
    EXPECT_EQ(hexText(tooShort), "01 02 03");
}

TEST(RackLink, Frames) {
    const struct {
        const char* envelope;
        const char* expected;
    } cases[] = {
        {"00 01 01", "FE 03 00 01 01 03 FF"},
        {"00 01 10", "FE 03 00 01 10 12 FF"},
        {"00 FE", "FE 02 00 FD 01 7E FF"},
        {"81 09 04 00 FF", "FE 05 81 09 04 00 FD 00 10 FF"},
        {"", "FE 00 7E FF"},
        {"01 02 03", "FE 03 01 02 03 07 FF"},
    };
    for (const auto& c : cases) EXPECT_EQ(hexText(RackLink::frame(hexBytes(c.envelope))), c.expected) << c.envelope;
    EXPECT_EQ(RackLink::frame(hexBytes("00 01 01")), array(RackLink::ping));
    EXPECT_EQ(RackLink::frame(hexBytes("00 01 10")), array(RackLink::pong));

    // The length keeps its low eight bits; a length of FD or more is escaped like any other byte.
    const auto full = RackLink::frame(std::vector<std::uint8_t>(256, 0x00));
    EXPECT_EQ(full[1], 0x00);
    EXPECT_EQ(full.size(), 256u + 4u);
    const auto fd = RackLink::frame(std::vector<std::uint8_t>(253, 0x01));
    EXPECT_EQ(fd[1], 0xFD);
    EXPECT_EQ(fd[2], 0x02);
    EXPECT_EQ(fd.size(), 253u + 5u);
    EXPECT_LT(fd[fd.size() - 2], 0x80);  // the checksum never needs escaping
}

TEST(RackLink, Escape) {
    EXPECT_EQ(hexText(RackLink::escape(hexBytes("FD FE FF"))), "FD 02 FD 01 FD 00");
    EXPECT_EQ(hexText(RackLink::escape(hexBytes("FC 00 7F"))), "FC 00 7F");
    EXPECT_EQ(hexText(RackLink::escape({})), "");
}

struct OSCCase {
    const char* line;
    const char* expected;  // nullptr: no value
};

void expectOSC(const OSCCase& c) {
    const auto bytes = OSC::parse(c.line);
    if (!c.expected) {
        EXPECT_EQ(bytes, std::nullopt) << c.line;
        return;
    }
    ASSERT_TRUE(bytes) << c.line;
    EXPECT_EQ(hexText(*bytes), c.expected) << c.line;
    EXPECT_EQ(bytes->size() % 4, 0u) << c.line;
}

TEST(OSC, Lines) {
    const OSCCase cases[] = {
        // The worked example: /cue, the int 1, the float 2.5 and the quoted text "go on"; 32 bytes.
        {"/cue 1 2.5 \"go on\"",
         "2F 63 75 65 00 00 00 00 2C 69 66 73 00 00 00 00 00 00 00 01 40 20 00 00 67 6F 20 6F 6E 00 00 00"},
        {"/a", "2F 61 00 00 2C 00 00 00"},
        {"/a -7", "2F 61 00 00 2C 69 00 00 FF FF FF F9"},
        {"  /a   -7  ", "2F 61 00 00 2C 69 00 00 FF FF FF F9"},  // runs of spaces act as one
        {"", nullptr},
        {"    ", nullptr},
        {"cue 1", nullptr},
        {"\"/a\"", nullptr},  // the address is taken as typed, quote and all
        {"\t/a", nullptr},
        {"/a \"\"", "2F 61 00 00 2C 73 00 00 00 00 00 00"},                 // two quotes: the empty text
        {"/a \"go on", "2F 61 00 00 2C 73 00 00 22 67 6F 20 6F 6E 00 00"},  // unmatched: runs to the end
        {"/a x\ty", "2F 61 00 00 2C 73 00 00 78 09 79 00"},                 // a tab does not split
        {"/a\tb", "2F 61 09 62 00 00 00 00 2C 00 00 00"},
        {"/a \"", "2F 61 00 00 2C 73 00 00 22 00 00 00"},  // one quote alone is no quoted text
        {"/a a\"b c\"d", "2F 61 00 00 2C 73 00 00 61 22 62 20 63 22 64 00"},
        {"/a b \xCC\x81" "c", "2F 61 00 00 2C 73 00 00 62 20 CC 81 63 00 00 00"},  // a space with a mark
        {"/\xCC\x81" "a 1", nullptr},  // "/" with a combining mark is another character
    };
    for (const auto& c : cases) expectOSC(c);
}

TEST(OSC, ArgumentTypes) {
    const struct {
        const char* token;
        char tag;
        const char* value;
    } cases[] = {
        {"1", 'i', "00 00 00 01"},
        {"+5", 'i', "00 00 00 05"},
        {"-0", 'i', "00 00 00 00"},
        {"2147483647", 'i', "7F FF FF FF"},
        {"-2147483648", 'i', "80 00 00 00"},
        {"2147483648", 's', "32 31 34 37 34 38 33 36 34 38 00 00"},
        {"-2147483649", 's', "2D 32 31 34 37 34 38 33 36 34 39 00"},
        {"00000000000000000000042", 'i', "00 00 00 2A"},
        {"1.0", 'f', "3F 80 00 00"},
        {".5", 'f', "3F 00 00 00"},
        {"-2.5", 'f', "C0 20 00 00"},
        {"+0.25", 'f', "3E 80 00 00"},
        {"1.", 'f', "3F 80 00 00"},
        {"1.5e2", 'f', "43 16 00 00"},
        {"0x1.8p1", 'f', "40 40 00 00"},  // hexadecimal with a point
        {"-0X.8", 'f', "BF 00 00 00"},
        {"0x.", 's', "30 78 2E 00"},
        {"1.0e39", 'f', "7F 80 00 00"},   // beyond a float: infinity
        {"1.0e-50", 'f', "00 00 00 00"},  // below the smallest float: zero
        {"1e3", 's', "31 65 33 00"},      // no point: not a float, and not an int either
        {"1.2.3", 's', "31 2E 32 2E 33 00 00 00"},
        {".", 's', "2E 00 00 00"},
        {"-", 's', "2D 00 00 00"},
        {"+-5", 's', "2B 2D 35 00"},
        {"1,5", 's', "31 2C 35 00"},
        {"\t1.5", 's', "09 31 2E 35 00 00 00 00"},  // no white space before a number
        {"1.5\t", 's', "31 2E 35 09 00 00 00 00"},
        {"\"12\"", 's', "31 32 00 00"},
    };
    for (const auto& c : cases) {
        const auto bytes = OSC::parse(std::string("/x ") + c.token);
        ASSERT_TRUE(bytes) << c.token;
        const std::vector<std::uint8_t> tags{0x2C, static_cast<std::uint8_t>(c.tag), 0, 0};
        EXPECT_EQ(hexText({bytes->begin() + 4, bytes->begin() + 8}), hexText(tags)) << c.token;
        EXPECT_EQ(hexText({bytes->begin() + 8, bytes->end()}), c.value) << c.token;
    }
}

TEST(OSC, FloatsAreReadTheSameUnderACommaLocale) {
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the de_DE.UTF-8 locale is not installed";
    const auto point = OSC::parse("/x 2.5");
    const auto comma = OSC::parse("/x 2,5");
    std::setlocale(LC_ALL, "C");
    ASSERT_TRUE(point && comma);
    EXPECT_EQ(hexText(*point), "2F 78 00 00 2C 66 00 00 40 20 00 00");
    EXPECT_EQ(hexText(*comma), "2F 78 00 00 2C 73 00 00 32 2C 35 00");
}

TEST(OSC, MessageAndPadding) {
    EXPECT_EQ(hexText(OSC::padded("abcd")), "61 62 63 64 00 00 00 00");
    EXPECT_EQ(hexText(OSC::padded("abc")), "61 62 63 00");
    EXPECT_EQ(hexText(OSC::padded("")), "00 00 00 00");
    EXPECT_EQ(hexText(OSC::message("/m", {std::int32_t{-1}, 0.0f, std::string("é")})),
              "2F 6D 00 00 2C 69 66 73 00 00 00 00 FF FF FF FF 00 00 00 00 C3 A9 00 00");
    EXPECT_EQ(OSC::Arg(0.0f), OSC::Arg(-0.0f));
    EXPECT_NE(OSC::Arg(std::numeric_limits<float>::quiet_NaN()), OSC::Arg(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_NE(OSC::Arg(std::int32_t{1}), OSC::Arg(1.0f));
}

TEST(OBSAuth, Response) {
    // Expected values from an independent implementation of the published procedure.
    const struct {
        const char* password;
        const char* salt;
        const char* challenge;
        const char* expected;
    } cases[] = {
        {"supersecretpassword", "lM1GncleQOaCu9lT1yeUZhFYnqhsLLP1G5lAGo3ixaI=",
         "+IxH4CnCiqpX1rM9scsNynZzbOe4KhDeYcTNS3PDaeY=", "1Ct943GAT+6YQUUX47Ia/ncufilbe6+oD6lY+5kaCu4="},
        {"", "salt", "challenge", "5fmcrqR0I7snYOpUX/Ac22UdSA81TwCyHqCr6eFQyyI="},
        {"p\xC3\xA4ssw\xC3\xB6rd", "s", "c", "6RRgKsugeM7k4alDu2+9NelL6jJKxLAOo5+hhwosOmI="},  // UTF-8 bytes
    };
    for (const auto& c : cases) {
        const auto response = OBSAuth::response(c.password, c.salt, c.challenge);
        EXPECT_EQ(response, c.expected) << c.password;
    }
}

}  // namespace
