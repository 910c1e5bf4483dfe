#include <gtest/gtest.h>

#include "Foundation/RenameTracker.h"

namespace {

using RenameTracker::NameMap;
using RenameTracker::RenameMap;

TEST(RenameTracker, RenamesAndRemembered) {
    const struct {
        const char* name;
        NameMap known, current;
        RenameMap renames;
        NameMap remembered;
    } cases[] = {
        {"nothing known", {}, {{"A", "en5"}}, {}, {{"A", "en5"}}},
        {"simple rename", {{"A", "en5"}}, {{"B", "en5"}}, {{"A", "B"}}, {{"B", "en5"}}},
        {"old name still exists", {{"A", "en5"}}, {{"A", "en5"}, {"B", "en5"}}, {}, {{"A", "en5"}, {"B", "en5"}}},
        {"two candidates", {{"A", "en5"}}, {{"B", "en5"}, {"C", "en5"}}, {}, {{"A", "en5"}, {"B", "en5"}, {"C", "en5"}}},
        {"candidate was known with the same identity", {{"A", "en5"}, {"B", "en5"}}, {{"B", "en5"}}, {},
         {{"A", "en5"}, {"B", "en5"}}},
        {"candidate was known with another identity", {{"A", "en5"}, {"B", "en6"}}, {{"B", "en5"}}, {{"A", "B"}},
         {{"B", "en5"}}},
        {"swapped identities, both names exist", {{"A", "en5"}, {"B", "en6"}}, {{"A", "en6"}, {"B", "en5"}}, {},
         {{"A", "en6"}, {"B", "en5"}}},
        {"vanished without a rename stays remembered", {{"A", "en5"}}, {{"C", "en7"}}, {}, {{"A", "en5"}, {"C", "en7"}}},
        {"identities differ in case", {{"A", "aa:bb"}}, {{"B", "AA:BB"}}, {}, {{"A", "aa:bb"}, {"B", "AA:BB"}}},
        {"names differ in case", {{"Wi-Fi", "en0"}}, {{"wi-fi", "en0"}}, {{"Wi-Fi", "wi-fi"}}, {{"wi-fi", "en0"}}},
        {"a new name goes to the first old name only", {{"A", "en5"}, {"B", "en5"}}, {{"C", "en5"}}, {{"A", "C"}},
         {{"B", "en5"}, {"C", "en5"}}},
        {"several renames at once", {{"A", "en5"}, {"B", "en6"}, {"K", "en1"}},
         {{"A2", "en5"}, {"B2", "en6"}, {"K", "en1"}}, {{"A", "A2"}, {"B", "B2"}},
         {{"A2", "en5"}, {"B2", "en6"}, {"K", "en1"}}},
        {"current entry replaces a remembered identity", {{"A", "en5"}}, {{"A", "en9"}}, {}, {{"A", "en9"}}},
        {"nothing current", {{"A", "en5"}}, {}, {}, {{"A", "en5"}}},
    };
    for (const auto& c : cases) {
        const auto renames = RenameTracker::renames(c.known, c.current);
        EXPECT_EQ(renames, c.renames) << c.name;
        EXPECT_EQ(RenameTracker::remembered(c.known, c.current, renames), c.remembered) << c.name;
    }
}

TEST(RenameTracker, ReturningInterfaceIsFollowedLater) {
    NameMap known{{"A", "en5"}};
    NameMap current{{"C", "en7"}};
    auto renames = RenameTracker::renames(known, current);
    EXPECT_TRUE(renames.empty());
    known = RenameTracker::remembered(known, current, renames);
    EXPECT_EQ(known, (NameMap{{"A", "en5"}, {"C", "en7"}}));

    current = {{"D", "en5"}};
    renames = RenameTracker::renames(known, current);
    EXPECT_EQ(renames, (RenameMap{{"A", "D"}}));
    EXPECT_EQ(RenameTracker::remembered(known, current, renames), (NameMap{{"C", "en7"}, {"D", "en5"}}));
}

}  // namespace
