#include <gtest/gtest.h>

#include "Power/PowerCardRules.h"

using namespace PowerCardRules;
using Power::Brand;
using Power::Outlet;

TEST(PowerCardRules, TitlesLabelsAndNotes) {
    EXPECT_EQ(title(Brand::wattbox, ""), "WattBox");
    EXPECT_EQ(title(Brand::wattbox, "WB-800"), "WattBox WB-800");
    EXPECT_EQ(title(Brand::raritan, ""), "Raritan PX");
    EXPECT_EQ(outletLabel(Outlet{4, "", std::nullopt, std::nullopt}), "Outlet 4");
    EXPECT_EQ(outletLabel(Outlet{4, "Amp", std::nullopt, std::nullopt}), "Amp");
    EXPECT_EQ(note(Brand::cyberpower),
              "CyberPower doesn't document its status output, so outlet states aren't shown \u2014 the buttons still work.");
    EXPECT_EQ(note(Brand::apc), std::nullopt);
    EXPECT_FALSE(showsReboot(Brand::panamax));
    EXPECT_TRUE(showsReboot(Brand::apc));
    EXPECT_TRUE(offersHTTPS(Brand::synaccess));
    EXPECT_TRUE(offersHTTPS(Brand::raritan));
    EXPECT_FALSE(offersHTTPS(Brand::wattbox));
}

TEST(PowerCardRules, OutletButtonsAndDots) {
    const Outlet on{1, "", true, std::nullopt}, off{2, "", false, std::nullopt}, unread{3, "", std::nullopt, std::nullopt};
    EXPECT_EQ(outletDot(on), Dot::on);
    EXPECT_EQ(outletDot(off), Dot::off);
    EXPECT_EQ(outletDot(unread), Dot::unknown);
    EXPECT_FALSE(onEnabled(on));
    EXPECT_TRUE(offEnabled(on));
    EXPECT_TRUE(onEnabled(off));
    EXPECT_FALSE(offEnabled(off));
    EXPECT_TRUE(onEnabled(unread));
    EXPECT_TRUE(offEnabled(unread));
}

TEST(PowerCardRules, Confirmations) {
    const auto off = confirmation(Power::Action::off, Outlet{2, "", true, std::nullopt});
    ASSERT_TRUE(off);
    EXPECT_EQ(off->title, "Turn off outlet 2?");
    EXPECT_EQ(off->message, "Whatever is plugged into this outlet will lose power.");
    EXPECT_EQ(off->button, "Turn Off");
    const auto reboot = confirmation(Power::Action::reboot, Outlet{5, "Amp rack", true, std::nullopt});
    ASSERT_TRUE(reboot);
    EXPECT_EQ(reboot->title, "Reboot Amp rack?");
    EXPECT_EQ(reboot->message, "Whatever is plugged into this outlet will lose power briefly and restart.");
    EXPECT_EQ(reboot->button, "Reboot");
    EXPECT_EQ(confirmation(Power::Action::on, Outlet{1, "", false, std::nullopt}), std::nullopt);
}

TEST(PowerCardRules, DraftAddresses) {
    const struct {
        const char* text;
        std::optional<std::string> host;
    } cases[] = {
        {" \t10.0.0.5 ", "10.0.0.5"},
        {"10.0.0.5:2323", "10.0.0.5:2323"},
        {"pdu.local", std::nullopt},
        {"10.0.0.300", std::nullopt},
        {"", std::nullopt},
        {"10.0.0.5\n", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(draftHost(c.text), c.host) << c.text;
}
