// Cutting the text of a Tesira connection into reply lines, and the receive path on arbitrary bytes.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "Audio/Tesira.h"
#include "Audio/TesiraExercise.h"

namespace tesira_lines_tests {

std::vector<std::vector<std::string>> feedEach(Tesira::LineSplitter& splitter, const std::vector<std::string>& reads) {
    std::vector<std::vector<std::string>> out;
    for (const auto& read : reads) out.push_back(splitter.feed(read));
    return out;
}

std::vector<std::string> feedAll(Tesira::LineSplitter& splitter, const std::vector<std::string>& reads) {
    std::vector<std::string> all;
    for (auto& lines : feedEach(splitter, reads))
        for (auto& line : lines) all.push_back(std::move(line));
    return all;
}

}  // namespace tesira_lines_tests

TEST(TesiraLines, CutAtEachKindOfLineBreak) {
    using tesira_lines_tests::feedEach;
    const std::string replacement = "\xEF\xBF\xBD";
    struct Case {
        const char* name;
        std::vector<std::string> reads;
        std::vector<std::vector<std::string>> perRead;
    };
    const std::vector<Case> cases = {
        {"line feeds", {"+OK\n-ERR x\n"}, {{"+OK", "-ERR x"}}},
        {"carriage returns", {"+OK\r-ERR x\r"}, {{"+OK", "-ERR x"}}},
        {"CR LF is one break", {"+OK\r\n-ERR x\r\n"}, {{"+OK", "-ERR x"}}},
        {"LF CR is two", {"+OK\n\r"}, {{"+OK", ""}}},
        {"blank lines", {"\n\n+OK\r\n\r\n"}, {{"", "", "+OK", ""}}},
        {"a line split over reads", {"+OK \"va", "lue\":1", "2\r\n"}, {{}, {}, {"+OK \"value\":12"}}},
        {"CR ending one read, LF starting the next", {"+OK\r", "\n+OK\n"}, {{"+OK"}, {"", "+OK"}}},
        {"CR LF in the middle of a read", {"+OK", "\r\n", "x\n"}, {{}, {"+OK"}, {"x"}}},
        {"several lines in one read", {"a\nb\r\nc\rd"}, {{"a", "b", "c"}}},
        {"nothing is trimmed", {"  +OK  \t\n"}, {{"  +OK  \t"}}},
        {"invalid UTF-8 is replaced", {"+OK \xFF\n"}, {{"+OK " + replacement}}},
        {"each read is decoded on its own", {"\xC3", "\xA9\n"}, {{}, {replacement + replacement}}},
        {"a whole character in one read", {"\xC3\xA9\n"}, {{"\xC3\xA9"}}},
        {"nothing", {""}, {{}}},
    };
    for (const auto& c : cases) {
        Tesira::LineSplitter splitter;
        EXPECT_EQ(feedEach(splitter, c.reads), c.perRead) << c.name;
    }
}

TEST(TesiraLines, ReadsFallingAnywhereGiveTheSameLines) {
    using tesira_lines_tests::feedAll;
    // Line feeds and lone carriage returns only: a CR LF cut between its two bytes gives an extra empty line.
    const std::string stream =
        "Welcome to the Tesira Text Protocol Server...\n+OK \"list\":[\"Level1\" \"Mute 2\"]\r+OK \"value\":2\n"
        "! \"publishToken\":\"x\" \"value\":1\n-ERR address not found\rpartial";
    const std::vector<std::string> expected = {"Welcome to the Tesira Text Protocol Server...",
                                               "+OK \"list\":[\"Level1\" \"Mute 2\"]", "+OK \"value\":2",
                                               "! \"publishToken\":\"x\" \"value\":1", "-ERR address not found"};
    Tesira::LineSplitter whole;
    EXPECT_EQ(feedAll(whole, {stream}), expected);
    EXPECT_EQ(whole.pending(), 7u);
    Tesira::LineSplitter bytes;
    std::vector<std::string> oneByOne;
    for (const char c : stream) oneByOne.emplace_back(1, c);
    EXPECT_EQ(feedAll(bytes, oneByOne), expected);
    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        Tesira::LineSplitter split;
        EXPECT_EQ(feedAll(split, {stream.substr(0, cut), stream.substr(cut)}), expected) << "cut at " << cut;
    }
}

TEST(TesiraLines, ALinePastTheLimitIsDroppedUpToTheNextBreak) {
    using tesira_lines_tests::feedAll;
    const std::size_t limit = 16;
    const std::string atLimit(limit, 'a'), pastLimit(limit + 1, 'b');
    const std::string stream = atLimit + "\n" + pastLimit + "\r\n+OK\n";
    const std::vector<std::string> expected = {atLimit, "+OK"};
    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        if (cut > 0 && stream[cut - 1] == '\r') continue;  // that cut makes an empty line of the LF
        Tesira::LineSplitter split(limit);
        EXPECT_EQ(feedAll(split, {stream.substr(0, cut), stream.substr(cut)}), expected) << "cut at " << cut;
        EXPECT_LE(split.pending(), limit);
    }
    Tesira::LineSplitter bytes(limit);
    std::vector<std::string> lines;
    for (const char c : stream) {
        for (auto& line : bytes.feed(std::string(1, c))) lines.push_back(std::move(line));
        EXPECT_LE(bytes.pending(), limit);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{atLimit, "", "+OK"}));
}

TEST(TesiraLines, ThirtyTwoMebibytesWithoutALineBreakAreNotKept) {
    Tesira::LineSplitter splitter;
    const std::string mebibyte(1024 * 1024, 'x');
    for (int i = 0; i < 32; ++i) {
        EXPECT_TRUE(splitter.feed(mebibyte).empty());
        EXPECT_LE(splitter.pending(), Tesira::LineSplitter::defaultLimit);
    }
    EXPECT_EQ(splitter.feed("tail\n+OK\n"), std::vector<std::string>{"+OK"});
    EXPECT_EQ(splitter.pending(), 0u);
}

TEST(TesiraLines, ClearForgetsTheUnfinishedLine) {
    Tesira::LineSplitter splitter(4);
    EXPECT_TRUE(splitter.feed("+OK \"va").empty());
    splitter.clear();
    EXPECT_EQ(splitter.feed("+OK\n"), std::vector<std::string>{"+OK"});
    Tesira::LineSplitter fresh;
    EXPECT_TRUE(fresh.feed("half").empty());
    fresh.clear();
    EXPECT_EQ(fresh.feed("+OK\n"), std::vector<std::string>{"+OK"});
}

TEST(TesiraLines, ArbitraryInputKeepsItsPromises) {
    for (const std::string& input :
         {std::string("\xFF\xFD\x01\xFF\xFB\x03Welcome to the Tesira Text Protocol Server...\r\n+OK\r\n"),
          std::string("+OK \"value\":\"\n-ERR\n!\n! \"publishToken\":\"\"\"\"\n+OK \"list\":[\"\" \"\n"),
          std::string(3000, 'x') + "\n+OK \"value\":1e400\n+OK \"value\":-nan\n", std::string("\xFF\xFA\x18\x01\xFF\xF0+OK\n"),
          std::string("+OK \"value\":9223372036854775807\n+OK \"value\":\xC3\n\r\r\n\n"), std::string("\"\"\"")}) {
        EXPECT_EQ(exerciseTesira(input), std::vector<std::string>{}) << input.substr(0, 200);
    }
}
