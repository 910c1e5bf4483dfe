#include <gtest/gtest.h>

#include "BridgeCheck/DanteTable.h"

namespace {

using Reach = DanteTable::Reach;

DanteRow row(std::string id, std::optional<std::string> ip, std::optional<std::string> name = {},
             std::optional<std::string> vendor = {}) {
    DanteRow r;
    r.id = std::move(id);
    r.ip = std::move(ip);
    r.name = std::move(name);
    r.vendor = std::move(vendor);
    return r;
}

const std::vector<Ping::NamedSubnet> subnets{{"Stage", "10.0.1.5", "255.255.255.0"},
                                             {"Office", "192.168.1.20", "255.255.255.0"}};

TEST(DanteTable, Reach) {
    const struct {
        DanteRow row;
        Reach reach;
    } cases[] = {
        {row("n:a", "10.0.1.77"), {Reach::Kind::reachable, "Stage"}},
        {row("n:b", "192.168.5.7"), {Reach::Kind::offSubnet, "Off your subnet \u00B7 192.168.5.0/24"}},
        {row("n:c", "169.254.10.20"), {Reach::Kind::offSubnet, "Off your subnet \u00B7 169.254.0.0/16"}},
        {row("p:x", "fe80::1"), {Reach::Kind::offSubnet, "Off your subnet \u00B7 fe80::1"}},
        {row("n:d", std::nullopt), {Reach::Kind::noAddress, ""}},
    };
    for (const auto& c : cases) EXPECT_EQ(DanteTable::reach(c.row, subnets), c.reach) << c.row.id;

    // A temporary address in the device's subnet makes it reachable through that address's service.
    auto withAlias = subnets;
    withAlias.push_back({"Stage", "169.254.10.250", "255.255.0.0"});
    EXPECT_EQ(DanteTable::reach(row("n:c", "169.254.10.20"), withAlias), (Reach{Reach::Kind::reachable, "Stage"}));
}

TEST(DanteTable, CountText) {
    const std::vector<DanteRow> five{row("1", "10.0.1.2"), row("2", "192.168.5.7"), row("3", std::nullopt),
                                     row("4", "169.254.1.1"), row("5", "192.168.1.9")};
    EXPECT_EQ(DanteTable::countText({}, subnets), "0 devices");
    EXPECT_EQ(DanteTable::countText({row("1", "10.0.1.2")}, subnets), "1 device");
    EXPECT_EQ(DanteTable::countText(five, subnets), "5 devices \u00B7 2 outside your subnets");
    EXPECT_EQ(DanteTable::countText({row("2", "192.168.5.7")}, subnets), "1 device \u00B7 1 outside your subnets");
}

TEST(DanteTable, MenusAndTargets) {
    const std::vector<DanteRow> rows{row("n:a", "10.0.1.2", "Console"), row("n:b", std::nullopt, "Amp"),
                                     row("p:10.0.1.9", "10.0.1.9", std::nullopt, "Audinate"),
                                     row("p:10.0.1.8", "10.0.1.8")};
    EXPECT_EQ(DanteTable::footerMenuTitle(0), "Add All to Ping List");
    EXPECT_EQ(DanteTable::footerMenuTitle(3), "Add 3 Selected to Ping List");

    const auto ids = [](const std::vector<DanteRow>& list) {
        std::vector<std::string> out;
        for (const auto& r : list) out.push_back(r.id);
        return out;
    };
    EXPECT_EQ(ids(DanteTable::footerRows(rows, {})), (std::vector<std::string>{"n:a", "p:10.0.1.9", "p:10.0.1.8"}));
    EXPECT_EQ(ids(DanteTable::footerRows(rows, {"n:a", "n:b", "p:10.0.1.8"})),
              (std::vector<std::string>{"n:a", "p:10.0.1.8"}));  // three selected, two with an address
    EXPECT_EQ(ids(DanteTable::chosenRows(rows, {"p:10.0.1.8", "n:a"})), (std::vector<std::string>{"n:a", "p:10.0.1.8"}));
    EXPECT_TRUE(DanteTable::chosenRows(rows, {"n:b"}).empty());
    EXPECT_TRUE(DanteTable::chosenRows(rows, {}).empty());

    EXPECT_EQ(DanteTable::pingTargetName(rows[0]), "Console");
    EXPECT_EQ(DanteTable::pingTargetName(rows[2]), "Audinate");
    EXPECT_EQ(DanteTable::pingTargetName(rows[3]), "10.0.1.8");
}

TEST(DanteTable, AliasLine) {
    EXPECT_EQ(DanteTable::aliasLine("10.1.2.250", "255.255.255.0"), "10.1.2.250 / 24");
    EXPECT_EQ(DanteTable::aliasLine("10.1.2.250", "255.0.255.0"), "10.1.2.250 / 255.0.255.0");
    EXPECT_EQ(DanteTable::aliasLine("169.254.7.250", "255.255.0.0"), "169.254.7.250 / 16");
}

}  // namespace
