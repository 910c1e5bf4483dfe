// Cutting Shure replies out of the byte stream and reading one message body.
#include <gtest/gtest.h>

#include "Audio/ShureWireless.h"
#include "Audio/ShureExercise.h"

using ShureWireless::Message;
using ShureWireless::Splitter;

namespace {

std::vector<std::string> feedAll(Splitter& s, const std::vector<std::string>& pieces) {
    std::vector<std::string> out;
    for (const auto& piece : pieces)
        for (auto& body : s.feed(piece)) out.push_back(std::move(body));
    return out;
}

struct ParseCase {
    const char* body;
    std::optional<Message> expected;
};

Message rep(std::optional<int> channel, std::string key, std::string value, std::vector<std::string> fields,
            std::string kind = "REP") {
    return {std::move(kind), channel, std::move(key), std::move(value), std::move(fields)};
}

}  // namespace

TEST(ShureCommandStrings, ParsesBodies) {
    const std::vector<ParseCase> cases = {
        {"REP 1 CHAN_NAME {Vocal 1}", rep(1, "CHAN_NAME", "Vocal 1", {"{Vocal", "1}"})},
        {"REP 1 CHAN_NAME {Lead  Vox      }", rep(1, "CHAN_NAME", "Lead  Vox", {"{Lead", "Vox", "}"})},
        {"REP MODEL {ULXD4D}", rep(std::nullopt, "MODEL", "ULXD4D", {"{ULXD4D}"})},
        {"REP 1 AUDIO_GAIN 030", rep(1, "AUDIO_GAIN", "030", {"030"})},
        {"REP ERR", rep(std::nullopt, "ERR", "", {})},
        {"SAMPLE 1 ALL XB 090 035", rep(1, "ALL", "XB 090 035", {"XB", "090", "035"}, "SAMPLE")},
        {"REP NET_SETTINGS SC MANUAL 192.168.001.050 255.255.255.000 192.168.001.001 00:0E:DD:11:22:33",
         rep(std::nullopt, "NET_SETTINGS", "SC MANUAL 192.168.001.050 255.255.255.000 192.168.001.001 00:0E:DD:11:22:33",
             {"SC", "MANUAL", "192.168.001.050", "255.255.255.000", "192.168.001.001", "00:0E:DD:11:22:33"})},
        {"REP  2   AUDIO_MUTE    ON", rep(2, "AUDIO_MUTE", "ON", {"ON"})},
        {"REP 100 X", rep(std::nullopt, "100", "X", {"X"})},
        {"REP 1 2 3", rep(1, "2", "3", {"3"})},
        {"REP +1 X", rep(1, "X", "", {})},
        {"REP -1 X", rep(-1, "X", "", {})},
        {"REP 001 X", rep(std::nullopt, "001", "X", {"X"})},
        {"REP + X", rep(std::nullopt, "+", "X", {"X"})},
        {"REP 1 X } {", rep(1, "X", "} {", {"}", "{"})},
        {"REP 1 X \t{ a\t b }\t", rep(1, "X", "a\t b", {"\t{", "a\t", "b", "}\t"})},
        // Tabs belong to words; the brace search covers the whole body, the kind included.
        {"REP\t1 X", std::nullopt},
        {"REP {a} X", rep(std::nullopt, "{a}", "a", {"X"})},
        {"REP", std::nullopt},
        {"REP 1", std::nullopt},
        {"SAMPLE", std::nullopt},
        {"", std::nullopt},
        {"rep 1 X", std::nullopt},
        {"GET 1 X", std::nullopt},
        {"< REP 1 X >", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ShureWireless::parse(c.body), c.expected) << c.body;
}

TEST(ShureCommandStrings, ReadsIntegers) {
    const std::vector<std::pair<const char*, std::optional<std::int64_t>>> cases = {
        {"030", 30}, {" +7\t", 7}, {"-12", -12}, {"---", std::nullopt}, {"", std::nullopt}, {"+", std::nullopt},
        {"+-1", std::nullopt}, {"1 2", std::nullopt}, {"0x10", std::nullopt}, {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN}, {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt}, {"00000000000000000000000000001", 1},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(ShureWireless::readInteger(text), expected) << text;
    EXPECT_FALSE(ShureWireless::readField(" 1"));
}

TEST(ShureCommandStrings, SplitsMessagesOutOfTheStream) {
    struct Case {
        const char* name;
        std::vector<std::string> pieces;
        std::vector<std::string> bodies;
        std::string left;
    };
    const std::vector<Case> cases = {
        {"two at once", {"< REP 1 A 1 >< REP 2 A 2 >"}, {"REP 1 A 1", "REP 2 A 2"}, ""},
        {"one across two reads", {"< REP 1 ", "A 1 >"}, {"REP 1 A 1"}, ""},
        {"noise before", {"noise< REP X >"}, {"REP X"}, ""},
        {"empty message", {"<>"}, {""}, ""},
        {"second < inside", {"< a < b >"}, {"a < b"}, ""},
        {"> inside braces ends early", {"< REP 1 CHAN_NAME {a>b} >"}, {"REP 1 CHAN_NAME {a"}, "b} >"},
        {"line breaks between and inside", {"< REP 1 A 1 >\r\n< REP\n2 >\r\n"}, {"REP 1 A 1", "REP\n2"}, "\r\n"},
        {"noise stays until a message", {"noise <", " REP X"}, {}, "noise < REP X"},
        {"unicode spaces trimmed, line breaks kept",
         {"<\u00A0\u3000\tREP X\n\u2009>"}, {"REP X\n"}, ""},
        {"text after the last message stays", {"< REP X > < REP"}, {"REP X"}, " < REP"},
    };
    for (const auto& c : cases) {
        Splitter s;
        EXPECT_EQ(feedAll(s, c.pieces), c.bodies) << c.name;
        EXPECT_EQ(s.buffer(), c.left) << c.name;
    }
}

TEST(ShureCommandStrings, SplitsTheSameWhateverTheReads) {
    const std::string stream =
        "junk\r\n< REP MODEL {ULXD4Q} >\r\n< REP 1 CHAN_NAME {Vocal 1} >< SAMPLE 2 ALL AX 102 035 >"
        "<>< REP 3 CHAN_NAME {\xC3\xA9t\xC3\xA9} > trailing < REP 4 AUDIO_GAIN 030 >< unfinished";
    Splitter whole;
    const std::vector<std::string> expected = whole.feed(stream);
    ASSERT_EQ(expected.size(), 6u);
    EXPECT_EQ(whole.buffer(), "< unfinished");

    Splitter bytes;
    std::vector<std::string> got;
    for (char c : stream)
        for (auto& body : bytes.feed(std::string(1, c))) got.push_back(body);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(bytes.buffer(), whole.buffer());

    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        Splitter s;
        EXPECT_EQ(feedAll(s, {stream.substr(0, cut), stream.substr(cut)}), expected) << "cut at " << cut;
        EXPECT_EQ(s.buffer(), whole.buffer()) << "cut at " << cut;
    }
}

TEST(ShureCommandStrings, BoundsTheBuffer) {
    // Up to the limit the text waits for its ">"; at the limit it is dropped.
    Splitter below;
    EXPECT_TRUE(below.feed("<" + std::string(Splitter::characterLimit - 2, 'x')).empty());
    EXPECT_EQ(below.buffer().size(), Splitter::characterLimit - 1);
    EXPECT_EQ(below.feed("x >"), std::vector<std::string>{std::string(Splitter::characterLimit - 1, 'x')});

    Splitter at;
    at.feed("<" + std::string(Splitter::characterLimit - 1, 'x'));
    EXPECT_EQ(at.buffer(), "");

    Splitter s;
    EXPECT_TRUE(s.feed(std::string(9000, 'y')).empty());
    EXPECT_EQ(s.buffer(), "");
    EXPECT_EQ(s.feed("< REP X >"), std::vector<std::string>{"REP X"});

    // Characters, not bytes: 8,192 two-byte letters stay; one more empties the buffer.
    Splitter wide;
    std::string letters;
    for (int i = 0; i < 8191; ++i) letters += "\xC3\xA9";
    wide.feed("<" + letters);
    EXPECT_EQ(wide.buffer().size(), 1 + 2 * 8191u);
    wide.feed("\xC3\xA9");
    EXPECT_EQ(wide.buffer(), "");

    // One "<" followed by endless combining marks is one character; the byte bound still holds.
    Splitter marks;
    marks.feed("<");
    std::size_t largest = 0;
    for (int i = 0; i < 40000; ++i) {
        marks.feed("\xCC\x81");  // U+0301
        largest = std::max(largest, marks.buffer().size());
    }
    EXPECT_LE(largest, Splitter::byteLimit);
    EXPECT_EQ(marks.feed("< REP X >"), std::vector<std::string>{"REP X"});
}

TEST(ShureCommandStrings, ArbitraryInputKeepsItsPromises) {
    for (const char* input : {"<<<<>>>>", "<\xFF\xFE>", "< REP 1 NET_SETTINGS SC AUTO 1.2.3 >", "< SAMPLE 1 ALL >",
                              "< REP 99 RSSI 1 9223372036854775807 >< REP -9 X >< REP 0 MODEL {x} >"}) {
        EXPECT_EQ(exerciseShure(input), std::vector<std::string>{}) << input;
    }
}
