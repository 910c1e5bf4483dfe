#include <gtest/gtest.h>

#include <unordered_map>
#include <unordered_set>

#include "Shell/DeviceRequests.h"
#include "Shell/SidebarItem.h"

namespace {

using K = SidebarItem::Kind;

TEST(SidebarItem, ServiceAndRemoteOfTheSameTextDifferAndKeyOneTable) {
    const auto wifi = SidebarItem::service("Wi-Fi");
    EXPECT_EQ(wifi, SidebarItem::service("Wi-Fi"));
    EXPECT_NE(wifi, SidebarItem::remote("Wi-Fi"));
    EXPECT_NE(wifi, SidebarItem::service("wi-fi"));  // texts compare exactly

    std::unordered_map<SidebarItem, int> table;
    table[wifi] = 1;
    table[SidebarItem::remote("Wi-Fi")] = 2;
    table[SidebarItem::service("Wi-Fi")] = 3;  // same key as the first
    EXPECT_EQ(table.size(), 2u);
    EXPECT_EQ(table.at(wifi), 3);
    EXPECT_EQ(table.at(SidebarItem::remote("Wi-Fi")), 2);
    EXPECT_EQ(std::hash<SidebarItem>()(wifi), std::hash<SidebarItem>()(SidebarItem::service("Wi-Fi")));
}

TEST(SidebarItem, IdentifiersCompareAsValuesWhateverTheirSpelling) {
    const Uuid id = *Uuid::parse("1b4e28ba-2fa1-11d2-883f-0016d3cca427");
    const Uuid same = *Uuid::parse("1B4E28BA-2FA1-11D2-883F-0016D3CCA427");
    EXPECT_EQ(SidebarItem::global(id), SidebarItem::global(same));
    EXPECT_EQ(std::hash<SidebarItem>()(SidebarItem::global(id)), std::hash<SidebarItem>()(SidebarItem::global(same)));
    EXPECT_NE(SidebarItem::global(id), SidebarItem::plannedVLAN(id));
    EXPECT_NE(SidebarItem::global(id), SidebarItem::global(Uuid::random()));
    EXPECT_EQ(SidebarItem::global(id).identifier(), id);
    EXPECT_EQ(SidebarItem::global(id).text(), std::nullopt);
    EXPECT_EQ(SidebarItem::remote("win:A:Ethernet").text(), "win:A:Ethernet");
}

TEST(SidebarItem, TwentyEightCasesInDeclarationOrder) {
    const std::vector<std::string_view> expected = {
        "service", "global", "plannedVLAN", "serviceOrder", "danteDevices", "dmx", "console",
        "ndi", "unifi", "netgear", "luminex", "remote", "atem", "videohub",
        "hyperdeck", "kumo", "panasonicPTZ", "birddog", "sonyPTZ", "shureWireless", "projectors",
        "qsys", "tesira", "displays", "shureAudio", "power", "matrix", "ledWalls"};
    ASSERT_EQ(expected.size(), static_cast<size_t>(SidebarItem::caseCount));
    std::unordered_set<SidebarItem> all;
    for (int i = 0; i < SidebarItem::caseCount; ++i) {
        const auto kind = static_cast<K>(i);
        EXPECT_EQ(SidebarItem::caseName(kind), expected[i]);
        EXPECT_EQ(SidebarItem::kindFromCaseName(expected[i]), kind);
        const SidebarItem item = SidebarItem::plain(kind);
        EXPECT_EQ(item.position(), i);
        EXPECT_EQ(item.kind(), kind);
        all.insert(item);
    }
    EXPECT_EQ(all.size(), 28u);  // every case is its own key
    EXPECT_EQ(SidebarItem::remote("x").position(), 11);  // between luminex and atem
    EXPECT_FALSE(SidebarItem::plain(K::atem).hasPayload());
    EXPECT_EQ(SidebarItem::kindFromCaseName("Atem"), std::nullopt);
    EXPECT_EQ(SidebarItem::kindFromCaseName(""), std::nullopt);
}

TEST(DeviceRequests, RecordsCompareByEveryField) {
    enum class Brand { first, second };
    using Display = DisplayRequestFor<Brand>;
    using Power = BrandedHostRequest<Brand>;
    EXPECT_EQ((Display{"10.0.0.5", Brand::first, "aa:bb"}), (Display{"10.0.0.5", Brand::first, "aa:bb"}));
    EXPECT_NE((Display{"10.0.0.5", Brand::first, "aa:bb"}), (Display{"10.0.0.5", Brand::first, std::nullopt}));
    EXPECT_NE((Power{"10.0.0.5", Brand::first}), (Power{"10.0.0.5", Brand::second}));
    EXPECT_EQ((ScanRequest{"Ethernet", true}), (ScanRequest{"Ethernet", true}));
    EXPECT_NE((ScanRequest{"Ethernet", true}), (ScanRequest{"Ethernet", false}));
    std::optional<BridgeCheckRequest> pending = BridgeCheckRequest{"Wi-Fi", false};
    pending = BridgeCheckRequest{"Ethernet", true};  // a new request replaces a pending one
    EXPECT_EQ(pending->id, "Ethernet");
}

}  // namespace
