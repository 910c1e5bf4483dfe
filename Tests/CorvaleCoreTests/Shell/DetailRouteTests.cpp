#include <gtest/gtest.h>

#include "Shell/DetailRoute.h"
#include "Shell/Tool.h"
#include "Support/PresetBuilders.h"

namespace {

using P = DetailRoute::Pane;

TEST(DetailRouteTest, EachSelectionHasItsPaneAndKey) {
    const auto known = SidebarItem::service("Wi-Fi");
    const auto gone = SidebarItem::service("USB LAN");
    const auto global = SidebarItem::global(TestPresets::uuid(1));
    const auto goneGlobal = SidebarItem::global(TestPresets::uuid(2));
    const auto plan = SidebarItem::plannedVLAN(TestPresets::uuid(3));
    const auto gonePlan = SidebarItem::plannedVLAN(TestPresets::uuid(4));
    const auto remote = SidebarItem::remote("win:PC1:Ethernet");
    const auto exists = [&](const SidebarItem& item) { return item == known || item == global || item == plan; };

    struct Case {
        const char* name;
        std::optional<SidebarItem> selection;
        DetailRoute route;
    };
    const std::vector<Case> cases = {
        {"nothing", std::nullopt, {}},
        {"service", known, {P::service, known}},
        {"service gone", gone, {}},
        {"global preset", global, {P::global, global}},
        {"global preset gone", goneGlobal, {}},
        {"planned VLAN", plan, {P::plannedVLAN, plan}},
        {"planned VLAN gone", gonePlan, {}},
        {"remote adapter, never looked up", remote, {P::remote, remote}},
        {"tool", Tool(Tool::atem).sidebarItem(), {P::tool, Tool(Tool::atem).sidebarItem()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DetailRoute::of(c.selection, exists), c.route);
    }
}

TEST(DetailRouteTest, RoutesDifferExactlyWhenAPaneMustBeMadeAnew) {
    const auto all = [](const SidebarItem&) { return true; };
    const auto route = [&](const SidebarItem& item) { return DetailRoute::of(item, all); };
    EXPECT_EQ(route(SidebarItem::service("A")), route(SidebarItem::service("A")));
    EXPECT_NE(route(SidebarItem::service("A")), route(SidebarItem::service("B")));
    // The two camera tools show one pane type, but never one pane.
    EXPECT_NE(route(Tool(Tool::birddog).sidebarItem()), route(Tool(Tool::sonyPTZ).sidebarItem()));
    EXPECT_NE(route(SidebarItem::global(TestPresets::uuid(1))), route(SidebarItem::plannedVLAN(TestPresets::uuid(1))));
}

}  // namespace
