#include <gtest/gtest.h>

#include "Displays/PJLink.h"
#include "Displays/PJLinkState.h"

namespace PJLinkTests {

using namespace PJLink;

namespace {

State applied(std::initializer_list<const char*> lines, State state = {}) {
    for (const char* line : lines) {
        const auto reply = parse(line);
        EXPECT_TRUE(reply) << line;
        if (reply) state.apply(*reply);
    }
    return state;
}

State withError(std::string text) {
    State state;
    state.lastError = std::move(text);
    return state;
}

}  // namespace

TEST(PJLink, Commands) {
    EXPECT_EQ(command("POWR ?", 1), "%1POWR ?\r");
    EXPECT_EQ(command("INPT 31", 1), "%1INPT 31\r");
    EXPECT_EQ(command("powr 1", 2), "%2powr 1\r");
    EXPECT_EQ(search, "%2SRCH\r");
    EXPECT_EQ(search.size(), 7u);
}

TEST(PJLink, ParsesReplyLines) {
    struct Case {
        const char* line;
        std::optional<Reply> reply;
    };
    const Case cases[] = {
        {" %1POWR=1\r\n", Reply{1, "POWR", "1"}},
        {"%1powr=1", Reply{1, "POWR", "1"}},
        {"%1POWR", std::nullopt},
        {"%1A=12", std::nullopt},
        {"%2ACKN=00:11:22:33:44:55", Reply{2, "ACKN", "00:11:22:33:44:55"}},
        {"%X POWR=1", std::nullopt},
        {"PJLINK ERRA", std::nullopt},
        {"PJLINK 0", std::nullopt},
        {"%1NAME=", Reply{1, "NAME", ""}},
        {"%1NAME=a=b ok", Reply{1, "NAME", "a=b ok"}},
        {"%1=value", Reply{1, "", "value"}},
        {"%1LAMP=800 1 300 0", Reply{1, "LAMP", "800 1 300 0"}},
        {"%2SRCH", std::nullopt},
        {"", std::nullopt},
        {"#1POWR=1", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parse(c.line), c.reply) << c.line;
    EXPECT_TRUE(parse("%1POWR=ERR3")->isError());
    EXPECT_FALSE(parse("%1POWR=OK")->isError());
}

TEST(PJLink, InputNamesAndLamps) {
    EXPECT_EQ(inputName("31"), "Digital 1");
    EXPECT_EQ(inputName("11"), "RGB 1");
    EXPECT_EQ(inputName("2A"), "Video A");
    EXPECT_EQ(inputName("45"), "Storage 5");
    EXPECT_EQ(inputName("52"), "Network 2");
    EXPECT_EQ(inputName("6A"), "Input A");
    EXPECT_EQ(inputName("3"), "3");
    EXPECT_EQ(inputName("HDMI1"), "HDMI1");
    EXPECT_EQ(lamps("800 1 300 0"), (std::vector<Lamp>{{800, true}, {300, false}}));
    EXPECT_EQ(lamps("800"), std::vector<Lamp>{});
    EXPECT_EQ(lamps("800 1 300"), (std::vector<Lamp>{{800, true}}));
    EXPECT_EQ(lamps("  +12  x 1 "), (std::vector<Lamp>{{12, true}}));
    EXPECT_EQ(lamps(""), std::vector<Lamp>{});
}

TEST(PJLink, SearchTargets) {
    EXPECT_EQ(searchTargets({}), std::vector<std::string>{"255.255.255.255"});
    EXPECT_EQ(searchTargets({"10.0.255.255", "192.168.1.255", "10.0.255.255", "255.255.255.255"}),
              (std::vector<std::string>{"255.255.255.255", "10.0.255.255", "192.168.1.255"}));
}

TEST(PJLinkState, Power) {
    EXPECT_EQ(applied({"%1POWR=3"}).power, Power::warming);
    EXPECT_EQ(applied({"%1POWR=0"}).power, Power::off);
    State on;
    on.power = Power::on;
    EXPECT_EQ(applied({"%1POWR=7"}, on), on);
    EXPECT_EQ(applied({"%1POWR=-1"}, on), on);
    State failing = withError("POWR: projector failure");
    failing.power = Power::on;
    EXPECT_EQ(applied({"%1POWR=OK"}, failing), on);
    EXPECT_EQ(label(Power::off), "Standby");
    EXPECT_EQ(label(Power::cooling), "Cooling down");
}

TEST(PJLinkState, ErrorReplies) {
    EXPECT_EQ(applied({"%1INPT=ERR3"}), State{});
    EXPECT_EQ(applied({"%1LAMP=ERR3"}), State{});
    EXPECT_EQ(applied({"%1AVMT=ERR3", "%1INST=ERR3"}), State{});
    EXPECT_EQ(applied({"%1POWR=ERR3"}), withError("POWR: not available right now"));
    EXPECT_EQ(applied({"%1ERST=ERR3"}), withError("ERST: not available right now"));
    EXPECT_EQ(applied({"%1POWR=ERR4"}), withError("POWR: projector failure"));
    EXPECT_EQ(applied({"%1INPT=ERR2"}), withError("INPT: out of range"));
    EXPECT_EQ(applied({"%1NAME=ERRZ"}), withError("NAME: ERRZ"));
    State lamps;
    lamps.lampHours = {1200};
    EXPECT_EQ(applied({"%1LAMP=ERR1"}, lamps), withError("LAMP: not supported"));
    // Only POWR=OK clears the error; other successful replies leave it.
    EXPECT_EQ(applied({"%1INPT=OK", "%1AVMT=OK"}, withError("x")), withError("x"));
}

TEST(PJLinkState, MutesInputsErrorsLamps) {
    State both = applied({"%1AVMT=31"});
    EXPECT_EQ(both.videoMuted, true);
    EXPECT_EQ(both.audioMuted, true);
    both = applied({"%1AVMT=30"}, both);
    EXPECT_EQ(both.videoMuted, false);
    EXPECT_EQ(both.audioMuted, false);
    const State audio = applied({"%1AVMT=21"});
    EXPECT_EQ(audio.audioMuted, true);
    EXPECT_EQ(audio.videoMuted, std::nullopt);
    EXPECT_EQ(applied({"%1AVMT=11"}).videoMuted, true);
    EXPECT_EQ(applied({"%1AVMT=OK", "%1AVMT=1", "%1AVMT=111"}), State{});

    EXPECT_EQ(applied({"%1ERST=000000"}).errors->problems(), std::vector<Errors::Problem>{});
    EXPECT_EQ(applied({"%1ERST=020100"}).errors->problems(),
              (std::vector<Errors::Problem>{{"Lamp", 2}, {"Cover open", 1}}));
    State known = applied({"%1ERST=000000"});
    EXPECT_EQ(applied({"%1ERST=0000"}, known).errors, std::nullopt);

    EXPECT_EQ(applied({"%1LAMP=800 1 300 0"}).lampHours, (std::vector<long long>{800, 300}));
    EXPECT_EQ(applied({"%1LAMP=800 1", "%1LAMP=800"}).lampHours, std::vector<long long>{});
    EXPECT_EQ(applied({"%1INST=11 31  32"}).inputs, (std::vector<std::string>{"11", "31", "32"}));
    EXPECT_EQ(applied({"%1INPT=31", "%1INPT=OK"}).input, "31");

    const State info = applied({"%1NAME=Hall A", "%1INF1=Alpha", "%1INF2=PX-100", "%1XYZW=1"});
    EXPECT_EQ(info.name, "Hall A");
    EXPECT_EQ(info.manufacturer, "Alpha");
    EXPECT_EQ(info.product, "PX-100");
    EXPECT_EQ(applied({"%1NAME="}, info).name, "");
    // The class is not consulted.
    EXPECT_EQ(applied({"%2POWR=1"}).power, Power::on);
}

}  // namespace PJLinkTests
