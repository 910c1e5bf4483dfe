#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Video/HyperDeck.h"
#include "Video/HyperDeckPanel.h"

namespace HyperDeckTests {

namespace {

using HyperDeck::Clip;
using HyperDeck::Response;
using HyperDeck::State;

// Feeds lines through a parser and applies every response.
State applied(const std::vector<std::string>& lines, State state = {}) {
    HyperDeck::Parser parser;
    for (const auto& line : lines)
        if (auto response = parser.feed(line)) state.apply(*response);
    return state;
}

TEST(HyperDeckParser, TurnsLinesIntoResponses) {
    HyperDeck::Parser parser;
    EXPECT_EQ(parser.feed("200 ok\r"), (Response{200, "ok", {}, {}}));
    EXPECT_EQ(parser.feed("200"), (Response{200, "", {}, {}}));
    EXPECT_FALSE(parser.feed("20"));
    EXPECT_FALSE(parser.feed("abc def"));
    EXPECT_FALSE(parser.feed(""));
    EXPECT_FALSE(parser.feed("208 transport info:\r"));
    EXPECT_FALSE(parser.feed("status: play"));
    EXPECT_FALSE(parser.feed("no colon here"));
    EXPECT_FALSE(parser.feed("500 connection info:"));  // before the blank line: a body line
    EXPECT_EQ(parser.feed("\r"), (Response{208, "transport info", {{"status", "play"}},
                                           {"status: play", "no colon here", "500 connection info:"}}));
}

TEST(HyperDeckParser, GivesUpAResponseWhoseBlankLineNeverComes) {
    HyperDeck::Parser parser;
    EXPECT_FALSE(parser.feed("205 clips info:"));
    const std::string line = "1: " + std::string(1021, 'x');
    for (int i = 0; i < 4 * 1024 + 1; ++i) EXPECT_FALSE(parser.feed(line));
    EXPECT_EQ(parser.feed("200 ok"), (Response{200, "ok", {}, {}}));
}

TEST(HyperDeckState, AppliesTransportDeviceSlotAndRemoteResponses) {
    State state = applied({"500 connection info:", "protocol version: 1.11", "model: HyperDeck Studio HD Plus",
                           "name: ignored", "", "208 transport info:", "status: play", "speed: 100",
                           "clip id: 3", "slot id: 1", "loop: false", "single clip: yes", "", "210 remote info:",
                           "enabled: false", ""});
    EXPECT_EQ(state.model, "HyperDeck Studio HD Plus");
    EXPECT_EQ(state.protocolVersion, "1.11");
    EXPECT_EQ(state.name, "");  // 500 never sets the name
    EXPECT_EQ(state.status, "play");
    EXPECT_EQ(state.speed, 100);
    EXPECT_EQ(state.clipID, 3);
    EXPECT_EQ(state.slotID, "1");
    EXPECT_FALSE(state.loop);
    EXPECT_FALSE(state.singleClip);
    EXPECT_EQ(state.remoteEnabled, false);
    EXPECT_TRUE(state.isPlaying());

    state = applied({"508 transport info:", "clip id: none", "speed: fast", "", "204 device info:",
                     "model: HyperDeck Extreme 8K HDR", "name: Deck A", "protocol version: 1.12", "",
                     "120 connection rejected", "202 slot info:", "slot id: 1", "status: mounted",
                     "volume name: Media", "recording time: 3599", "", "502 slot info:", "slot id: 1",
                     "recording time: 10", ""},
                    state);
    EXPECT_EQ(state.clipID, std::nullopt);
    EXPECT_EQ(state.speed, 100);
    EXPECT_EQ(state.name, "Deck A");
    EXPECT_EQ(state.lastError, "120 connection rejected");
    EXPECT_EQ(state.mediaSlots.at("1"), (std::map<std::string, std::string>{
                                       {"slot id", "1"}, {"status", "mounted"}, {"volume name", "Media"},
                                       {"recording time", "10"}}));
    EXPECT_EQ(applied({"200 ok"}, state).lastError, std::nullopt);
}

TEST(HyperDeckState, ReadsClipLines) {
    EXPECT_EQ(State::parseClip("7:  My   Clip 00:00:01:00   00:00:10:00 "),
              (Clip{7, "My Clip", "00:00:01:00", "00:00:10:00"}));
    EXPECT_EQ(State::parseClip("7: Clip 00:00:01:00"), std::nullopt);
    EXPECT_EQ(State::parseClip("clip count: 2"), std::nullopt);
    EXPECT_EQ(State::parseClip(": a b c"), std::nullopt);
    const State state = applied({"205 clips info:", "clip count: 2", "1: Intro.mov 00:00:00:00 00:01:00:00",
                                 "2: Talk 2.mov 00:01:00:00 00:30:00:00", ""});
    ASSERT_EQ(state.clips.size(), 2u);
    EXPECT_EQ(state.clips[1].name, "Talk 2.mov");
}

TEST(HyperDeckCommands, HaveTheirExactTexts) {
    EXPECT_EQ(HyperDeck::playWith(true, false), "play: loop: true single clip: false");
    EXPECT_EQ(HyperDeck::gotoClip(12), "goto: clip id: 12");
    EXPECT_EQ(HyperDeck::preview(true), "preview: enable: true");
    EXPECT_EQ(HyperDeck::selectSlot(2), "slot select: slot id: 2");
    EXPECT_EQ(HyperDeck::recordNamed("Take 1"), "record: name: Take 1");
    EXPECT_EQ(HyperDeck::Panel::loopCommand(true), "play: loop: true");
    EXPECT_EQ(HyperDeck::Panel::singleClipCommand(false), "play: single clip: false");
    EXPECT_EQ(HyperDeck::Panel::playClip(4), "play: clip id: 4");
}

namespace Panel = HyperDeck::Panel;

TEST(HyperDeckPanel, HeaderTimecodeAndBadge) {
    State state;
    EXPECT_EQ(Panel::title(state), "HyperDeck");
    EXPECT_EQ(Panel::subtitle(LineStatus::connected(), "192.0.2.30", state), "192.0.2.30 \u00B7 ");
    EXPECT_EQ(Panel::subtitle(LineStatus::connecting(), "192.0.2.30", state), "Blackmagic HyperDeck \u00B7 TCP 9993");
    state.model = "HyperDeck Studio";
    EXPECT_EQ(Panel::title(state), "HyperDeck Studio");
    state.name = "Deck A";
    EXPECT_EQ(Panel::title(state), "Deck A");

    EXPECT_EQ(Panel::timecode(state), "--:--:--:--");
    state.timecode = "01:00:00:00";
    EXPECT_EQ(Panel::timecode(state), "01:00:00:00");
    state.displayTimecode = "00:59:59:00";
    EXPECT_EQ(Panel::timecode(state), "00:59:59:00");

    struct Case {
        const char* status;
        long long speed;
        Panel::Badge badge;
        const char* speedText;
    };
    for (const Case& c : std::vector<Case>{{"", 50, {"\u2014", "secondary"}, ""},
                                           {"record", 100, {"RECORD", "red"}, ""},
                                           {"shuttle", -200, {"SHUTTLE", "green"}, "-200%"},
                                           {"play", 100, {"PLAY", "green"}, ""},
                                           {"stopped", 50, {"STOPPED", "secondary"}, ""}}) {
        state.status = c.status;
        state.speed = c.speed;
        EXPECT_EQ(Panel::badge(state), c.badge) << c.status;
        EXPECT_EQ(Panel::speedText(state), c.speedText) << c.status;
    }
}

TEST(HyperDeckPanel, ClipTextAndSlotRows) {
    State state;
    state.clips = {{1, "Intro", "a", "b"}, {3, "Talk", "c", "d"}};
    state.clipID = 2;
    EXPECT_EQ(Panel::clipText(state), "");
    EXPECT_FALSE(Panel::isCurrent(state, state.clips[0]));
    state.clipID = 3;
    EXPECT_EQ(Panel::clipText(state), "Clip 3: Talk");
    EXPECT_TRUE(Panel::isCurrent(state, state.clips[1]));

    state.mediaSlots = {{"2", {{"status", "mounted"}, {"volume name", ""}, {"recording time", "3599"}}},
                   {"10", {{"recording time", "-90"}}},
                   {"3", {{"status", "empty"}, {"recording time", "soon"}}},
                   {"4", {}}};
    state.slotID = "2";
    EXPECT_EQ(Panel::slotRows(state), (std::vector<Panel::SlotRow>{{"Slot 10", "-1 min free"},
                                                                   {"Slot 2 \u25CF", "mounted \u00B7  \u00B7 59 min free"},
                                                                   {"Slot 3", "empty"},
                                                                   {"Slot 4", ""}}));
    EXPECT_FALSE(Panel::showsRemoteWarning(state));
    state.remoteEnabled = true;
    EXPECT_FALSE(Panel::showsRemoteWarning(state));
    state.remoteEnabled = false;
    EXPECT_TRUE(Panel::showsRemoteWarning(state));
    EXPECT_EQ(Panel::previewTitle(state), "Show Input");
    state.status = "preview";
    EXPECT_EQ(Panel::previewTitle(state), "Show Output");
}

}  // namespace

}  // namespace HyperDeckTests
