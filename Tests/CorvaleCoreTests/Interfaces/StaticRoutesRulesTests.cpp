#include <gtest/gtest.h>

#include "Interfaces/StaticRoutesRules.h"
#include "Support/PresetBuilders.h"

namespace StaticRoutesRulesTests {

using namespace StaticRoutesRules;
using TestPresets::uuid;

namespace {

StaticRoute route(std::string destination, std::string mask, std::string gateway, int id = 1) {
    return {uuid(id), std::move(destination), std::move(mask), std::move(gateway)};
}

const Routes saved{route("10.20.0.0", "255.255.0.0", "192.168.1.254", 1), route("10.30.0.0", "/24", "192.168.1.1", 2)};

}  // namespace

TEST(StaticRoutesRules, NothingCanBeSavedBeforeTheRoutesHaveLoaded) {
    Draft draft;  // just shown: empty, nothing loaded, while routes of an earlier visit are known
    EXPECT_FALSE(draft.changed(saved));
    EXPECT_FALSE(draft.canSave(saved, false));
    draft.loaded(saved);
    EXPECT_EQ(draft.routes, saved);
    EXPECT_FALSE(draft.changed(saved));
    draft.routes.clear();  // removing every route is a change that may be saved
    EXPECT_TRUE(draft.changed(saved));
    EXPECT_TRUE(draft.canSave(saved, false));
    EXPECT_FALSE(draft.canSave(saved, true));
}

TEST(StaticRoutesRules, ReloadReplacesTheDraftOnlyWithoutEdits) {
    Draft draft;
    draft.loaded(saved);
    const Routes fresh{route("10.20.0.0", "255.255.0.0", "192.168.1.254", 7), route("10.30.0.0", "/24", "192.168.1.1", 8)};
    draft.loaded(fresh);  // same routes, new identifiers: taken
    EXPECT_EQ(draft.routes, fresh);

    draft.routes[0].gateway = "192.168.1.253";
    const Routes after{route("10.40.0.0", "/16", "192.168.1.1", 9)};
    draft.loaded(after);  // edits pending: kept, and judged against what was just read
    EXPECT_EQ(draft.routes[0].gateway, "192.168.1.253");
    EXPECT_EQ(draft.loadedFor, after);
    EXPECT_TRUE(draft.changed(after));

    // After a save the system holds the draft: unchanged, and the next load takes the routes as read.
    Draft saving;
    saving.loaded(saved);
    saving.routes.push_back(route("10.50.0.0", "/16", "192.168.1.1", 3));
    Routes written = saving.routes;
    saving.loaded(written);
    EXPECT_FALSE(saving.changed(written));
}

TEST(StaticRoutesRules, ChangesCompareMasksNormalised) {
    const Routes one{route("10.20.0.0", "255.255.0.0", "192.168.1.254")};
    Draft draft;
    draft.loaded(one);
    const struct {
        const char* what;
        std::string destination, mask;
        bool changed;
    } cases[] = {
        {"/16 for 255.255.0.0", "10.20.0.0", "/16", false},
        {"16 for 255.255.0.0", "10.20.0.0", "16", false},
        {" /16 with a space", "10.20.0.0", " /16", false},
        {"another mask", "10.20.0.0", "/24", true},
        {"a trailing space after the destination", "10.20.0.0 ", "255.255.0.0", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        draft.routes[0].destination = c.destination;
        draft.routes[0].mask = c.mask;
        EXPECT_EQ(draft.changed(one), c.changed);
    }
    Draft swapped;
    swapped.loaded(saved);
    std::swap(swapped.routes[0], swapped.routes[1]);
    EXPECT_TRUE(swapped.changed(saved));
}

TEST(StaticRoutesRules, FooterAndSummary) {
    EXPECT_EQ(summary({}), "None");
    EXPECT_EQ(summary(saved), "10.20.0.0/16 via 192.168.1.254, 10.30.0.0/24 via 192.168.1.1");
    EXPECT_EQ(summary({route("10.0.0.0", "255.0.255.0", "10.0.0.1")}), "10.0.0.0 255.0.255.0 via 10.0.0.1");

    const Routes draft{route("x", "y", "z"), route("10.20.0.0", "/16", "bad"), route("10.20.1.0", "255.255.0.0", "10.0.0.1"),
                       route("10.30.1.0", "/24", "10.0.0.1"), route("10.20.1.5", "/16", "10.0.0.1")};
    EXPECT_EQ(footerErrors(draft), (std::vector<std::string>{"Destination isn't a valid IPv4 address.",
                                                             "Gateway isn't a valid IPv4 address.",
                                                             "Mask isn't valid (use 255.255.0.0 or /16)."}));
    EXPECT_EQ(footerWarnings(draft), (std::vector<std::string>{"Destination has host bits set \u2014 did you mean 10.20.0.0?"}));
    EXPECT_EQ((Draft{draft, {}}.errors().size()), 4u);  // repeats kept until the footer merges them

    CurrentConfig config;
    config.router = "192.168.1.1";
    const StaticRoute added = newRoute(config, uuid(5));
    EXPECT_EQ(added, route("", "255.255.255.0", "192.168.1.1", 5));
    EXPECT_EQ(newRoute(std::nullopt, uuid(5)).gateway, "");
    EXPECT_EQ(footerErrors({newRoute(std::nullopt, uuid(5))}),
              (std::vector<std::string>{"Destination isn't a valid IPv4 address.", "Gateway isn't a valid IPv4 address."}));
    EXPECT_FALSE(destinationFlagged(""));
    EXPECT_TRUE(destinationFlagged("10.0.0"));
    EXPECT_FALSE(maskFlagged("/16"));
    EXPECT_TRUE(maskFlagged("255.0.255.0"));
    EXPECT_TRUE(gatewayFlagged("x"));
}

}  // namespace StaticRoutesRulesTests
