#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>

#include "Platform/Defaults.h"
#include "Platform/ToolVisibility.h"
#include "Shell/ToolsMenu.h"

namespace {

class ToolVisibilityTest : public ::testing::Test {
protected:
    void SetUp() override { Defaults::setFolder(dir.path()); }
    QVariantMap stored() const { return Defaults::value("toolChoices").toMap(); }
    QTemporaryDir dir;
};

QStringList titles(const std::vector<Tool>& tools) {
    QStringList out;
    for (Tool t : tools) out << QString::fromUtf8(t.title().data(), static_cast<qsizetype>(t.title().size()));
    return out;
}

TEST_F(ToolVisibilityTest, NothingStoredGivesTheDefaultsAndWritesNothing) {
    ToolVisibility tools;
    EXPECT_EQ(titles(tools.visible()), (QStringList{"Service Order", "UniFi", "NETGEAR AV", "Luminex GigaCore",
                                                    "Projectors", "Displays", "Power", "Matrix", "sACN / Art-Net",
                                                    "Command Console"}));
    EXPECT_EQ(tools.hidden(), (QSet<QString>{"dante", "ndi", "atem", "videohub", "hyperdeck", "kumo", "panasonicPTZ",
                                             "birddog", "sonyPTZ", "shureWireless", "qsys", "tesira", "shureAudio",
                                             "ledWalls"}));
    EXPECT_TRUE(tools.isDefault());
    EXPECT_FALSE(Defaults::contains("toolChoices"));

    ToolsMenu menu(tools);
    EXPECT_FALSE(menu.resetAction()->isEnabled());
    EXPECT_TRUE(menu.showAllAction()->isEnabled());
}

TEST_F(ToolVisibilityTest, LegacyListIsMergedOnceAndRemoved) {
    Defaults::set("hiddenTools", QStringList{"unifi"});
    ToolVisibility tools;
    EXPECT_FALSE(tools.isShown(Tool::unifi));
    EXPECT_FALSE(Defaults::contains("hiddenTools"));
    EXPECT_EQ(stored(), (QVariantMap{{"unifi", false}}));
    EXPECT_EQ(Defaults::value("toolChoices").toMap().value("unifi").typeId(), QMetaType::Bool);
    EXPECT_FALSE(titles(tools.visible()).contains("UniFi"));
}

TEST_F(ToolVisibilityTest, LegacyNamesNeverOverrideAndUnknownNamesAreKept) {
    Defaults::set("toolChoices", QVariantMap{{"unifi", true}, {"atem", true}});
    Defaults::set("hiddenTools", QStringList{"unifi", "oldTool"});
    ToolVisibility tools;
    EXPECT_TRUE(tools.isShown(Tool::unifi));
    EXPECT_EQ(stored(), (QVariantMap{{"unifi", true}, {"atem", true}, {"oldTool", false}}));

    // The unknown entry is written back with every later change.
    tools.set(Tool::atem, false);
    EXPECT_EQ(stored(), (QVariantMap{{"unifi", true}, {"atem", false}, {"oldTool", false}}));
}

TEST_F(ToolVisibilityTest, AnEmptyLegacyListStillWritesTheChoices) {
    Defaults::set("hiddenTools", QStringList{});
    ToolVisibility tools;
    EXPECT_FALSE(Defaults::contains("hiddenTools"));
    ASSERT_TRUE(Defaults::contains("toolChoices"));
    EXPECT_TRUE(stored().isEmpty());
}

TEST_F(ToolVisibilityTest, StoredChoicesCountOnlyWhenEveryValueIsABoolean) {
    Defaults::set("toolChoices", QVariantMap{{"atem", true}, {"unifi", QStringLiteral("false")}});
    ToolVisibility mixed;
    EXPECT_TRUE(mixed.isDefault());
    EXPECT_TRUE(mixed.choices().choices.empty());

    Defaults::set("toolChoices", QStringList{"atem"});
    ToolVisibility wrongType;
    EXPECT_TRUE(wrongType.isDefault());

    Defaults::set("toolChoices", QVariantMap{{"atem", true}});
    ToolVisibility good;
    EXPECT_TRUE(good.isShown(Tool::atem));
    // Read once: changes made by anything else later are not picked up.
    Defaults::set("toolChoices", QVariantMap{{"atem", false}});
    EXPECT_TRUE(good.isShown(Tool::atem));
}

TEST_F(ToolVisibilityTest, EveryOperationWritesTheWholeDictionaryAndPublishes) {
    ToolVisibility tools;
    QSignalSpy published(&tools, &ToolVisibility::hiddenChanged);

    tools.showAll();
    EXPECT_EQ(stored().size(), 24);
    for (auto it = stored().cbegin(); it != stored().cend(); ++it) EXPECT_EQ(it.value(), QVariant(true)) << it.key().toStdString();
    EXPECT_TRUE(tools.hidden().isEmpty());
    EXPECT_FALSE(tools.isDefault());
    EXPECT_EQ(published.count(), 1);

    tools.showAll();  // the same set again still publishes
    EXPECT_EQ(published.count(), 2);

    tools.resetToDefaults();
    EXPECT_TRUE(Defaults::contains("toolChoices"));
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_TRUE(tools.isDefault());
    EXPECT_EQ(published.count(), 3);
    EXPECT_EQ(published.last().at(0).value<QSet<QString>>(), tools.hidden());

    tools.set(Tool::ndi, true);
    tools.set(Tool::ndi, false);
    EXPECT_EQ(stored(), (QVariantMap{{"ndi", false}}));
    EXPECT_TRUE(tools.isDefault());
    EXPECT_EQ(published.count(), 5);

    ToolVisibility reread;  // the next start reads the same
    EXPECT_EQ(reread.hidden(), tools.hidden());
}

TEST_F(ToolVisibilityTest, MenuSectionsTogglesAndButtons) {
    ToolVisibility tools;
    ToolsMenu menu(tools);
    EXPECT_EQ(menu.title(), QStringLiteral("Tools"));

    // Layout: per group a title row and its toggles, separators between, then the two buttons.
    // What the menu shows: "&&" is a literal "&"; a single "&" would mark a shortcut and vanish.
    QStringList layout;
    for (QAction* a : menu.actions()) {
        const QString text = a->text();
        EXPECT_FALSE(QString(text).replace("&&", "").contains('&')) << text.toStdString();
        layout << (a->isSeparator() ? QStringLiteral("—") : QString(text).replace("&&", "&"));
    }
    EXPECT_EQ(layout, (QStringList{"Network", "Service Order", "UniFi", "NETGEAR AV", "Luminex GigaCore", "—",
                                   "Audio & Video", "Dante Devices", "NDI Sources", "ATEM", "Videohub", "HyperDeck",
                                   "AJA KUMO", "Panasonic PTZ", "BirdDog PTZ", "Sony PTZ", "Shure Wireless", "Q-SYS",
                                   "Biamp Tesira", "Shure Mics & DSP", "LED Walls", "—", "Lighting", "sACN / Art-Net",
                                   "—", "Control", "Projectors", "Displays", "Power", "Matrix", "Command Console", "—",
                                   "Show All Tools", "Reset to Defaults"}));
    for (Tool::Group g : Tool::allGroups()) EXPECT_FALSE(menu.groupHeader(g)->isEnabled());
    for (Tool t : Tool::allCases()) {
        EXPECT_TRUE(menu.toggle(t)->isCheckable());
        EXPECT_EQ(menu.toggle(t)->isChecked(), t.shownByDefault());
    }

    // A toggle changes the choice; the menu follows any change.
    menu.toggle(Tool::atem)->trigger();
    EXPECT_TRUE(tools.isShown(Tool::atem));
    EXPECT_TRUE(menu.resetAction()->isEnabled());
    tools.set(Tool::unifi, false);
    EXPECT_FALSE(menu.toggle(Tool::unifi)->isChecked());

    menu.showAllAction()->trigger();
    EXPECT_FALSE(menu.showAllAction()->isEnabled());
    EXPECT_TRUE(menu.resetAction()->isEnabled());
    for (Tool t : Tool::allCases()) EXPECT_TRUE(menu.toggle(t)->isChecked());

    menu.resetAction()->trigger();
    EXPECT_FALSE(menu.resetAction()->isEnabled());
    EXPECT_TRUE(menu.showAllAction()->isEnabled());
    EXPECT_TRUE(stored().isEmpty());
}

}  // namespace
