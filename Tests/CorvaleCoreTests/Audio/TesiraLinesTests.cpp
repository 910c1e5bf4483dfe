// Cutting the text of a Tesira connection into reply lines, and the receive path on arbitrary bytes.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "Audio/DSPPrinters.h"
#include "Audio/Tesira.h"
#include "Audio/TesiraExercise.h"

namespace tesira_lines_tests {

// The replies of each read, as the client takes them: lines that are no reply are dropped.
std::vector<std::vector<Tesira::Reply>> repliesOfEach(LineCutter& cutter, const std::vector<std::string>& reads) {
    std::vector<std::vector<Tesira::Reply>> out;
    for (const auto& read : reads) {
        std::vector<Tesira::Reply> replies;
        for (const auto& line : cutter.feed(read))
            if (auto reply = Tesira::parse(line)) replies.push_back(std::move(*reply));
        out.push_back(std::move(replies));
    }
    return out;
}

std::vector<std::string> linesOf(LineCutter& cutter, const std::vector<std::string>& reads) {
    std::vector<std::string> all;
    for (const auto& read : reads)
        for (auto& line : cutter.feed(read)) all.push_back(std::move(line));
    return all;
}

}  // namespace tesira_lines_tests

TEST(TesiraLines, EndAtACarriageReturnOrALineFeed) {
    using tesira_lines_tests::linesOf;
    struct Case {
        const char* name;
        std::vector<std::string> reads;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"line feeds", {"+OK\n-ERR x\n"}, {"+OK", "-ERR x"}},
        {"carriage returns", {"+OK\r-ERR x\r"}, {"+OK", "-ERR x"}},
        {"CR LF gives its line and an empty one", {"+OK\r\n"}, {"+OK", ""}},
        {"a CR ending one read, the LF starting the next", {"+OK\r", "\n+OK\n"}, {"+OK", "", "+OK"}},
        {"a line split over reads", {"+OK \"va", "lue\":1", "2\r\n"}, {"+OK \"value\":12", ""}},
        {"nothing is trimmed", {"  +OK  \t\n"}, {"  +OK  \t"}},
        {"invalid UTF-8 is replaced", {"+OK \xFF\n"}, {"+OK \xEF\xBF\xBD"}},
        {"a character split over reads", {"\xC3", "\xA9\n"}, {"\xC3\xA9"}},
        {"an unfinished line waits", {"+OK", "\"value\":1"}, {}},
    };
    for (const auto& c : cases) {
        LineCutter cutter = Tesira::lineCutter();
        EXPECT_EQ(linesOf(cutter, c.reads), c.lines) << c.name;
    }
}

TEST(TesiraLines, RepliesComeInOrderHoweverTheReadsFall) {
    using Tesira::Reply;
    using tesira_lines_tests::repliesOfEach;
    const std::string stream =
        "Welcome to the Tesira Text Protocol Server...\r\n+OK \"list\":[\"Level1\" \"Mute 2\"]\r\n+OK \"value\":2\n"
        "! \"publishToken\":\"x\" \"value\":1\r-ERR address not found\r\n\r\n+OK";
    const std::vector<Reply> expected = {Reply::ok("\"list\":[\"Level1\" \"Mute 2\"]"), Reply::ok("\"value\":2"),
                                         Reply::publish("x", "1"), Reply::error("address not found")};
    LineCutter whole = Tesira::lineCutter();
    EXPECT_EQ(repliesOfEach(whole, {stream}), std::vector<std::vector<Reply>>{expected});
    EXPECT_EQ(whole.pending(), 3u);
    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        LineCutter split = Tesira::lineCutter();
        std::vector<Reply> replies;
        for (auto& some : repliesOfEach(split, {stream.substr(0, cut), stream.substr(cut)}))
            for (auto& reply : some) replies.push_back(std::move(reply));
        EXPECT_EQ(replies, expected) << "cut at " << cut;
    }
}

TEST(TesiraLines, ALinePastAMebibyteIsDroppedUpToItsEnd) {
    using tesira_lines_tests::linesOf;
    const std::string atLimit = "+OK \"value\":" + std::string(Tesira::maxLine - 12, '1');
    const std::string pastLimit = atLimit + "1";
    LineCutter cutter = Tesira::lineCutter();
    EXPECT_EQ(linesOf(cutter, {atLimit + "\n" + pastLimit + "\n+OK\n"}), (std::vector<std::string>{atLimit, "+OK"}));
    EXPECT_EQ(linesOf(cutter, {atLimit.substr(0, 10), atLimit.substr(10) + "\r"}), std::vector<std::string>{atLimit});
    EXPECT_EQ(linesOf(cutter, {pastLimit.substr(0, 10), pastLimit.substr(10), "\r+OK\r"}), std::vector<std::string>{"+OK"});

    // 32 MiB without a line break never take more than the limit, and the line after them is whole.
    const std::string mebibyte(1024 * 1024, 'x');
    for (int i = 0; i < 32; ++i) {
        EXPECT_TRUE(cutter.feed(mebibyte).empty());
        EXPECT_LE(cutter.pending(), Tesira::maxLine);
    }
    EXPECT_EQ(linesOf(cutter, {"tail\r\n+OK\r"}), (std::vector<std::string>{"", "+OK"}));
    EXPECT_EQ(cutter.pending(), 0u);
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
