// JSON from devices and peers nested past the depth limit: unreadable, as malformed JSON is, and never a
// crash however deep. Each decoder's reply carries its usual value beside a deeply nested member, so the
// same reply reads at the limit and does not one level past it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Audio/QSYSFramer.h"
#include "Feedback/Feedback.h"
#include "Foundation/JsonRead.h"
#include "LEDWalls/Brompton.h"
#include "Matrix/AJAKumo.h"
#include "Power/PowerReplies.h"
#include "Relay/WindowsRelay.h"
#include "Switches/SwitchJSON.h"
#include "Updates/UpdateFeed.h"

namespace {

std::string nested(int depth) { return std::string(size_t(depth), '[') + std::string(size_t(depth), ']'); }

}  // namespace

TEST(JsonDepth, TheLimitCountsContainersOutsideStrings) {
    EXPECT_EQ(JsonRead::maxDepth, 512);
    EXPECT_TRUE(JsonRead::parseLimited(nested(512)));
    EXPECT_FALSE(JsonRead::parseLimited(nested(513)));
    EXPECT_TRUE(JsonRead::parseLimited("[\"" + std::string(600, '[') + "\"]"));
    // An escaped quote does not end the string, so the brackets after it are still inside.
    EXPECT_TRUE(JsonRead::parseLimited("[\"\\\"" + std::string(600, '{') + "\"]"));
    EXPECT_FALSE(JsonRead::parseLimited("{\"a\":" + nested(512) + "}"));
    EXPECT_FALSE(JsonRead::parseLimited("[1,]"));
}

TEST(JsonDepth, DeviceRepliesNestedPastTheLimitAreUnreadable) {
    using Read = std::function<bool(const std::string&)>;
    const struct {
        const char* decoder;
        std::string before;  // the reply up to the nested member, `depth` levels deep there
        int depth;
        std::string after;
        Read reads;
    } cases[] = {
        {"Tessera value", R"({"data":)", 1, "}", [](const std::string& r) { return Brompton::value(r).has_value(); }},
        {"Tessera error", R"({"response-code":"busy","x":)", 1, "}",
         [](const std::string& r) { return Brompton::error(r) == "busy"; }},
        {"Raritan name", R"({"result":{"_ret_":{"name":"Amp","x":)", 3, "}}}",
         [](const std::string& r) { return Power::raritanName(r) == "Amp"; }},
        {"Raritan outlets", R"({"result":{"_ret_":[{"rid":"/outlet/1","x":)", 4, "}]}}",
         [](const std::string& r) { return Power::raritanRIDs(r) == std::vector<std::string>{"/outlet/1"}; }},
        {"Raritan state", R"({"result":{"_ret_":{"powerState":1,"x":)", 3, "}}}",
         [](const std::string& r) { return Power::raritanState(r) == true; }},
        {"KUMO value", R"({"value":"7","x":)", 1, "}", [](const std::string& r) { return AJAKumo::value(r) == "7"; }},
        {"Q-SYS message", R"({"jsonrpc":"2.0","x":)", 1, std::string("}\0", 2),
         [](const std::string& r) { return QSYS::Framer().feed(r).size() == 1; }},
        {"relay reply", R"({"error":"busy","x":)", 1, "}",
         [](const std::string& r) { return WindowsRelay::decode<WindowsRelay::ErrorReply>(r).has_value(); }},
        {"update feed", R"({"version":"2","url":"u","length":0,"signature":"","x":)", 1, "}",
         [](const std::string& r) { return UpdateFeed::parse(r).has_value(); }},
        {"feedback reply", R"({"error":"Busy","x":)", 1, "}",
         [](const std::string& r) { return Feedback::replyError(500, r) == "Busy"; }},
        {"switch reply", R"({"data":)", 1, "}", [](const std::string& r) { return SwitchJSON::parse(r).has_value(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.decoder);
        EXPECT_TRUE(c.reads(c.before + nested(JsonRead::maxDepth - c.depth) + c.after));
        EXPECT_FALSE(c.reads(c.before + nested(JsonRead::maxDepth - c.depth + 1) + c.after));
        EXPECT_FALSE(c.reads(c.before + nested(100'000) + c.after));
    }
}
