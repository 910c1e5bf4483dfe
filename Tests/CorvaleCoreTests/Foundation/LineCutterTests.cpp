#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Foundation/LineCutter.h"

namespace LineCutterTests {

namespace {

using Lines = std::vector<std::string>;

Lines feedAll(LineCutter& cutter, const std::vector<std::string>& chunks) {
    Lines out;
    for (const auto& chunk : chunks)
        for (auto& line : cutter.feed(chunk)) out.push_back(std::move(line));
    return out;
}

TEST(LineCutter, GivesTheSameLinesHoweverTheStreamIsCut) {
    const std::string stream = "VIDEOHUB DEVICE:\r\nModel name: Smart\xFFVideohub\r\n\r\nACK\r\n\r\n\n\npartial";
    const Lines expected{"VIDEOHUB DEVICE:\r", "Model name: Smart\xEF\xBF\xBDVideohub\r", "\r", "ACK\r", "\r", "", ""};
    {
        LineCutter whole;
        EXPECT_EQ(whole.feed(stream), expected);
        EXPECT_EQ(whole.pending(), 7u);
    }
    {
        LineCutter bytes;
        std::vector<std::string> chunks;
        for (char c : stream) chunks.emplace_back(1, c);
        EXPECT_EQ(feedAll(bytes, chunks), expected);
    }
    for (std::size_t at = 0; at <= stream.size(); ++at) {
        LineCutter split;
        EXPECT_EQ(feedAll(split, {stream.substr(0, at), stream.substr(at)}), expected) << "cut at " << at;
    }
}

TEST(LineCutter, KeepsCarriageReturnsAndReplacesInvalidBytes) {
    LineCutter cutter;
    EXPECT_EQ(cutter.feed("ACK\r\n\r\n"), (Lines{"ACK\r", "\r"}));
    EXPECT_EQ(cutter.feed("a\xFF" "b\n"), (Lines{"a\xEF\xBF\xBD" "b"}));
    EXPECT_EQ(cutter.feed("half"), Lines{});
    EXPECT_EQ(cutter.feed(" a line\nnext"), (Lines{"half a line"}));
    cutter.clear();
    EXPECT_EQ(cutter.feed(" one\n"), (Lines{" one"}));
}

TEST(LineCutter, ThrowsAwayALineThatNeverEnds) {
    LineCutter cutter;
    const std::string chunk(4096, 'x');
    for (int i = 0; i < 256; ++i) {  // 1 MiB without a line feed
        EXPECT_TRUE(cutter.feed(chunk).empty());
        EXPECT_LE(cutter.pending(), LineCutter::maxLine);
    }
    // The rest of the overlong line goes with it; the next line comes whole.
    EXPECT_EQ(cutter.feed("tail\nACK\n"), (Lines{"ACK"}));
    EXPECT_EQ(cutter.pending(), 0u);
    // A line that arrives at once but is too long goes as well.
    EXPECT_EQ(cutter.feed(std::string(LineCutter::maxLine + 1, 'y') + "\nok\n"), (Lines{"ok"}));
}

TEST(LineCutter, CutAtCarriageReturnsToo) {
    const std::string stream = "A\r\nB\rC\n\nlogin: ";
    const Lines expected{"A", "", "B", "C", ""};
    for (std::size_t at = 0; at <= stream.size(); ++at) {
        LineCutter split("\r\n");
        EXPECT_EQ(feedAll(split, {stream.substr(0, at), stream.substr(at)}), expected) << "cut at " << at;
        EXPECT_EQ(split.buffered(), "login: ");
    }
    LineCutter cutter("\r\n");
    EXPECT_EQ(cutter.feed("A\r\nB"), (Lines{"A", ""}));
    EXPECT_EQ(cutter.buffered(), "B");
    // An overlong line is given up at the first terminator of either kind.
    EXPECT_EQ(cutter.feed(std::string(LineCutter::maxLine + 1, 'x')), Lines{});
    EXPECT_EQ(cutter.buffered(), "");
    EXPECT_EQ(cutter.feed("tail\rok\r"), (Lines{"ok"}));
}

}  // namespace

}  // namespace LineCutterTests
