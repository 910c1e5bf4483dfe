#include <gtest/gtest.h>

#include "Foundation/RecentHosts.h"

namespace {

using Hosts = std::vector<std::string>;

TEST(RecentHosts, ReadsTheNonEmptyPiecesAsStored) {
    EXPECT_EQ(RecentHosts::read(""), Hosts{});
    EXPECT_EQ(RecentHosts::read(",a,,b,"), (Hosts{"a", "b"}));
    EXPECT_EQ(RecentHosts::read(" 10.0.0.5 ,atem.local"), (Hosts{" 10.0.0.5 ", "atem.local"}));
}

TEST(RecentHosts, CleansATypedAddress) {
    EXPECT_EQ(RecentHosts::cleaned(" \t10.0.0.5 \t"), "10.0.0.5");
    EXPECT_EQ(RecentHosts::cleaned(" \t "), "");
    EXPECT_EQ(RecentHosts::cleaned("10.0.0.5\n"), "10.0.0.5\n");  // line breaks are not trimmed
}

TEST(RecentHosts, PutsTheNewHostFirstWithoutDuplicatesAndKeepsEight) {
    const struct {
        const char* name;
        const char* stored;
        const char* host;
        const char* expected;
    } cases[] = {
        {"empty list", "", "10.0.0.5", "10.0.0.5"},
        {"moves to the front", "10.0.0.7,10.0.0.5", "10.0.0.5", "10.0.0.5,10.0.0.7"},
        {"already first", "10.0.0.5,10.0.0.7", "10.0.0.5", "10.0.0.5,10.0.0.7"},
        {"case matters", "Atem.local", "atem.local", "atem.local,Atem.local"},
        {"stray commas go", ",a,,b,", "c", "c,a,b"},
        {"ninth drops the oldest", "2,3,4,5,6,7,8,9", "1", "1,2,3,4,5,6,7,8"},
        {"a long stored list is cut", "2,3,4,5,6,7,8,9,10,11", "3", "3,2,4,5,6,7,8,9"},
        {"repeated entries go", "a,b,a,b", "a", "a,b,b"},
    };
    for (const auto& c : cases) EXPECT_EQ(RecentHosts::adding(c.stored, c.host), c.expected) << c.name;
}

}  // namespace
