#include <gtest/gtest.h>

#include "Console/CommandEditorRules.h"

namespace {

using F = ConsolePayload::Format;
using E = ConsolePayload::LineEnding;
using S = ConsolePayload::Checksum;

ConsoleCommand make(const char* name, const char* payload, F format, E ending, std::optional<S> checksum = {}) {
    ConsoleCommand c;
    c.name = name;
    c.payload = payload;
    c.format = format;
    c.ending = ending;
    c.checksum = checksum;
    return c;
}

TEST(CommandEditorPreview, ShowsTheBytesOrInvalidHex) {
    using P = CommandEditorRules::Preview;
    const struct {
        const char* what;
        ConsoleCommand command;
        P preview;
        bool canSave;
    } cases[] = {
        {"text with CR", make("On", "PWR", F::text, E::cr), {"50 57 52 0D", false}, true},
        {"hex with a sum", make("On", "aa 11 01 01 01", F::hex, E::none, S::samsungMDC), {"AA 11 01 01 01 14", false}, true},
        {"odd hex group", make("On", "AA 1", F::hex, E::none), {"Invalid hex", true}, false},
        {"not a hex number", make("On", "AA GG", F::hex, E::none), {"Invalid hex", true}, false},
        {"OSC without a slash", make("Go", "eos/go", F::osc, E::none), {"Invalid hex", true}, false},
        {"nothing at all", make("Empty", "", F::text, E::none), {"", false}, true},
        {"no name", make("", "PWR", F::text, E::cr), {"50 57 52 0D", false}, false},
        {"a name of one space", make(" ", "PWR", F::text, E::none), {"50 57 52", false}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CommandEditorRules::preview(c.command), c.preview) << c.what;
        EXPECT_EQ(CommandEditorRules::canSave(c.command), c.canSave) << c.what;
    }
}

TEST(CommandEditorPreview, AFramingChosenBeforeOSCStillApplies) {
    const auto framed = CommandEditorRules::preview(make("Go", "/go", F::osc, E::none, S::lengthPrefix));
    const auto bare = CommandEditorRules::preview(make("Go", "/go", F::osc, E::none));
    EXPECT_FALSE(framed.invalid);
    EXPECT_EQ(framed.text, "00 00 00 08 " + bare.text);
    EXPECT_FALSE(CommandEditorRules::showsChecksum(F::osc));
    EXPECT_TRUE(CommandEditorRules::showsChecksum(F::hex));
}

TEST(CommandEditorFields, EmptyPathAndNoneChecksumStoreNothing) {
    EXPECT_EQ(CommandEditorRules::storedPath(""), std::nullopt);
    EXPECT_EQ(CommandEditorRules::storedPath(" "), " ");
    EXPECT_EQ(CommandEditorRules::storedChecksum(S::none), std::nullopt);
    EXPECT_EQ(CommandEditorRules::storedChecksum(S::rackLink), S::rackLink);
}

}  // namespace
