#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "Foundation/LineCutter.h"
#include "Video/Videohub.h"

namespace {

using Videohub::Block;
using Videohub::Lock;
using Videohub::State;

// Feeds whole text through the line cutter and parser and applies every block.
State applied(const std::string& text, State state = {}) {
    LineCutter cutter;
    Videohub::Parser parser;
    for (const auto& line : cutter.feed(text))
        if (auto block = parser.feed(line)) state.apply(*block);
    return state;
}

TEST(VideohubParser, GroupsLinesIntoBlocks) {
    Videohub::Parser parser;
    EXPECT_FALSE(parser.feed(""));  // a blank line with no block open
    EXPECT_FALSE(parser.feed("INPUT LABELS:\r"));
    EXPECT_FALSE(parser.feed("0 Cam 1 "));
    EXPECT_EQ(parser.feed("\r"), (Block{"INPUT LABELS", {"0 Cam 1 "}}));
    EXPECT_FALSE(parser.feed("ACK"));
    EXPECT_EQ(parser.feed(""), (Block{"ACK", {}}));
    EXPECT_FALSE(parser.feed("PRELUDE::"));
    EXPECT_EQ(parser.feed(""), (Block{"PRELUDE:", {}}));
}

TEST(VideohubParser, GivesUpABlockWhoseBlankLineNeverComes) {
    Videohub::Parser parser;
    EXPECT_FALSE(parser.feed("INPUT LABELS:"));
    const std::string line(1024, 'x');
    for (int i = 0; i < 4 * 1024 + 1; ++i) EXPECT_FALSE(parser.feed(line));
    // The parser starts afresh: the next header opens a new block.
    EXPECT_FALSE(parser.feed("ACK"));
    EXPECT_EQ(parser.feed(""), (Block{"ACK", {}}));
}

TEST(VideohubState, AppliesTheRoutersBlocks) {
    const State state = applied(
        "PROTOCOL PREAMBLE:\nVersion: 2.8\n\n"
        "VIDEOHUB DEVICE:\r\nDevice present: true\r\nModel name: Blackmagic Smart Videohub 12 x 12\r\n"
        "Video inputs: 12\r\nVideo outputs: 8\r\nModel name: Smart Videohub: Desk\r\n\r\n"
        "INPUT LABELS:\n0 Camera 1\n4\n15 Far\n 3 leading space\n\n"
        "OUTPUT LABELS:\n1 CAM 2\n\n"
        "VIDEO OUTPUT ROUTING:\n0 5\n1 x\n2 7\n3 5 \n4\n\n"
        "VIDEO OUTPUT LOCKS:\n3 L\n4 F\n5\n6 Owned\n7 U\n\n"
        "NAK\n\n");
    EXPECT_EQ(state.present, "true");
    EXPECT_EQ(state.model, "Smart Videohub: Desk");
    EXPECT_EQ(state.inputCount, 12);
    EXPECT_EQ(state.outputCount, 8);
    EXPECT_EQ(state.inputLabels, (std::map<long long, std::string>{{0, "Camera 1"}, {4, ""}, {15, "Far"}}));
    EXPECT_EQ(state.inputName(4), "Input 5");
    EXPECT_EQ(state.inputName(0), "Camera 1");
    EXPECT_EQ(state.outputName(0), "Output 1");
    EXPECT_EQ(state.routing, (std::map<long long, long long>{{0, 5}, {2, 7}}));
    EXPECT_EQ(state.locks, (std::map<long long, Lock>{{3, Lock::lockedByOther}, {6, Lock::owned}, {7, Lock::unlocked}}));
    EXPECT_EQ(state.inputs().size(), 16u);
    EXPECT_EQ(state.outputs().size(), 8u);
    EXPECT_EQ(state.lastReply, "NAK");
    EXPECT_EQ(applied("ACK\n\r\n", state).lastReply, "ACK");
    EXPECT_TRUE(State{}.inputs().empty());
}

TEST(VideohubState, ReadsDeviceFieldsByTheirRules) {
    State state = applied("VIDEOHUB DEVICE:\nVideo inputs: 12\nDevice present: false\n\n");
    EXPECT_EQ(state.present, "false");
    state = applied("VIDEOHUB DEVICE:\nModel name:\nVideo inputs: twelve\nVideo outputs: \n\n", state);
    EXPECT_EQ(state.present, std::nullopt);  // the block lacks the key
    EXPECT_EQ(state.model, "");              // "Model name:" without a space is no field
    EXPECT_EQ(state.inputCount, 12);
    EXPECT_EQ(state.outputCount, 0);
}

TEST(VideohubState, TakesNoPortsBeyondTheLargestRouter) {
    const State state = applied(
        "VIDEOHUB DEVICE:\nVideo inputs: 100000000\nVideo outputs: 1024\n\n"
        "INPUT LABELS:\n9223372036854775807 Huge\n1024 Past\n1023 Last\n-1 Negative\n\n"
        "VIDEO OUTPUT ROUTING:\n5 9223372036854775807\n6 1023\n-2 0\n\n");
    EXPECT_EQ(state.inputCount, 0);
    EXPECT_EQ(state.outputCount, 1024);
    EXPECT_EQ(state.inputLabels, (std::map<long long, std::string>{{1023, "Last"}}));
    EXPECT_EQ(state.inputs().size(), 1024u);
    EXPECT_EQ(state.routing, (std::map<long long, long long>{{6, 1023}}));
}

TEST(VideohubIntegers, FollowTheWireRules) {
    struct Case {
        const char* text;
        std::optional<long long> value;
    };
    for (const Case& c : std::vector<Case>{{"0", 0},
                                           {"+7", 7},
                                           {"-12", -12},
                                           {"9223372036854775807", LLONG_MAX},
                                           {"9223372036854775808", std::nullopt},
                                           {"", std::nullopt},
                                           {"+", std::nullopt},
                                           {"+-1", std::nullopt},
                                           {" 1", std::nullopt},
                                           {"1 ", std::nullopt},
                                           {"0x1", std::nullopt}})
        EXPECT_EQ(Videohub::integer(c.text), c.value) << c.text;
}

TEST(VideohubBuilders, WriteWholeBlocks) {
    EXPECT_EQ(Videohub::route(3, 11), "VIDEO OUTPUT ROUTING:\n3 11\n\n");
    EXPECT_EQ(Videohub::lock(0, 'F'), "VIDEO OUTPUT LOCKS:\n0 F\n\n");
    EXPECT_EQ(Videohub::labelInput(4, ""), "INPUT LABELS:\n4 \n\n");
    EXPECT_EQ(Videohub::labelOutput(2, "Two\nlines\r"), "OUTPUT LABELS:\n2 Two lines \n\n");
    EXPECT_EQ(Videohub::ping, "PING:\n\n");
}

}  // namespace

#include "Video/VideohubPanel.h"

namespace VideohubTests {

namespace {

namespace Panel = Videohub::Panel;

TEST(VideohubPanel, HeaderTextsFollowTheConnection) {
    State state;
    EXPECT_EQ(Panel::title(state), "Videohub");
    state.model = "Smart Videohub 12G";
    state.inputCount = 12;
    state.outputCount = 8;
    EXPECT_EQ(Panel::title(state), "Smart Videohub 12G");
    EXPECT_EQ(Panel::subtitle(LineStatus::connected(), "192.0.2.20", state), "192.0.2.20 \u00B7 12\u00D78");
    EXPECT_EQ(Panel::subtitle(LineStatus::failure("x"), "192.0.2.20", state), "Blackmagic Videohub \u00B7 TCP 9990");
    EXPECT_TRUE(Panel::offersDisconnect(LineStatus::connecting()));
    EXPECT_TRUE(Panel::offersDisconnect(LineStatus::connected()));
    EXPECT_FALSE(Panel::offersDisconnect(LineStatus::failure("x")));
    EXPECT_FALSE(Panel::offersDisconnect(LineStatus::idle()));
}

TEST(VideohubPanel, TheBodyShowsTheRouterOnlyOnceItHasOutputs) {
    const std::string idle(Panel::idleText);
    const std::string icon(Panel::symbol);
    struct Case {
        LineStatus status;
        std::optional<std::string> present;
        long long outputs;
        Panel::Body expected;
    };
    const LineStatus on = LineStatus::connected();
    for (const Case& c : std::vector<Case>{
             {LineStatus::idle(), std::nullopt, 8, {false, LineStatus::idle(), idle, icon}},
             {LineStatus::connecting(), std::nullopt, 0, {false, LineStatus::connecting(), idle, icon}},
             {on, std::nullopt, 0, {false, on, idle, icon}},
             {on, "true", 0, {false, on, idle, icon}},
             {on, "false", 0, {false, LineStatus::failure("The Videohub Server has no router connected."), "", ""}},
             {on, "True", 0, {false, LineStatus::failure("The router needs a firmware update (True)."), "", ""}},
             {on, "false", 4, {true, on, "", ""}},
         }) {
        State state;
        state.present = c.present;
        state.outputCount = c.outputs;
        EXPECT_EQ(Panel::body(c.status, state), c.expected) << c.present.value_or("none") << " " << c.outputs;
    }
}

TEST(VideohubPanel, SearchFindsOutputsByTheirNameOrTheirSource) {
    State state = applied(
        "VIDEOHUB DEVICE:\nVideo inputs: 4\nVideo outputs: 5\n\n"
        "INPUT LABELS:\n0 Camera 1\n1 Graphics\n\n"
        "OUTPUT LABELS:\n0 Monitor\n1 CAM 2\n2 Record\n3 Stream\n\n"
        "VIDEO OUTPUT ROUTING:\n0 0\n2 1\n3 0\n\n");
    EXPECT_EQ(Panel::matchingOutputs(state, "cam"), (std::vector<long long>{0, 1, 3}));
    EXPECT_EQ(Panel::matchingOutputs(state, "CAM"), (std::vector<long long>{0, 1, 3}));
    EXPECT_EQ(Panel::matchingOutputs(state, ""), (std::vector<long long>{0, 1, 2, 3, 4}));
    EXPECT_EQ(Panel::matchingOutputs(state, " "), (std::vector<long long>{0, 1, 3, 4}));  // "Output 5"
    EXPECT_EQ(Panel::sourceLine(state, 0), "\u2190 Camera 1");
    EXPECT_EQ(Panel::sourceLine(state, 1), "\u2190 \u2014");
}

TEST(VideohubPanel, LockMarksAndEntries) {
    EXPECT_EQ(Panel::lockMark(Lock::owned), (Panel::LockMark{"orange", "Locked by this Mac"}));
    EXPECT_EQ(Panel::lockMark(Lock::lockedByOther), (Panel::LockMark{"red", "Locked by another client"}));
    EXPECT_EQ(Panel::lockMark(Lock::unlocked), Panel::LockMark{});
    EXPECT_EQ(Panel::lockMark(std::nullopt), Panel::LockMark{});
    EXPECT_EQ(Panel::lockEntry(Lock::owned), (Panel::LockEntry{"Unlock", 'U'}));
    EXPECT_EQ(Panel::lockEntry(Lock::lockedByOther), (Panel::LockEntry{"Force Unlock", 'F'}));
    EXPECT_EQ(Panel::lockEntry(Lock::unlocked), (Panel::LockEntry{"Lock", 'O'}));
    EXPECT_EQ(Panel::lockEntry(std::nullopt), (Panel::LockEntry{"Lock", 'O'}));
    State state;
    state.lastReply = "NAK";
    EXPECT_TRUE(Panel::showsRefusal(state, 0));
    EXPECT_FALSE(Panel::showsRefusal(state, std::nullopt));
    state.lastReply = "ACK";
    EXPECT_FALSE(Panel::showsRefusal(state, 0));
}

}  // namespace

}  // namespace VideohubTests
