// The icon table: every symbol the views name is drawn as a picture, never as a character of a font.
#include <gtest/gtest.h>

#include <QImage>

#include "BridgeCheck/BridgeSheet.h"
#include "Interfaces/ServiceDetailRules.h"
#include "Shell/Tool.h"
#include "Ui/Icons.h"

namespace {

// How many pixels of the drawn symbol are not transparent.
int inkedPixels(std::string_view symbol) {
    const QImage image = Icons::tinted(symbol, Qt::black, 16).toImage();
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) ++inked;
    return inked;
}

TEST(IconsTest, EverySymbolOfTheTableDrawsAPicture) {
    ASSERT_FALSE(Icons::table().empty());
    for (const auto& [symbol, theme] : Icons::table()) {
        SCOPED_TRACE(std::string(symbol) + " -> " + std::string(theme));
        EXPECT_FALSE(Icons::icon(symbol).isNull());
        EXPECT_GT(inkedPixels(symbol), 8) << "no picture for the symbol";
    }
    EXPECT_TRUE(Icons::icon("no.such.symbol").isNull());
    EXPECT_EQ(inkedPixels("no.such.symbol"), 0);
}

// The symbols the rules hand to the views, and those the views name themselves, are all in the table.
TEST(IconsTest, EverySymbolTheViewsUseIsInTheTable) {
    std::vector<std::string> used = {
        "network", "plus", "eye", "eye.slash", "globe", "checkmark.circle.fill", "checkmark.circle", "xmark.circle",
        "exclamationmark.triangle.fill", "square.stack.3d.up", "arrow.triangle.2.circlepath", "number", "tag",
        "dot.radiowaves.left.and.right", "minus.circle.fill", "line.3.horizontal", "clock", "info.circle",
        "xmark.octagon.fill", "chevron.right", "chevron.down", "chevron.up", "pause.fill", "play.fill",
        "ellipsis.circle", "arrow.down", "arrow.up", "timer", "gauge.with.dots.needle.33percent", "pc",
        "arrow.clockwise", "xmark.circle.fill", "magnifyingglass", "terminal", "square.and.arrow.down",
        "metronome.fill", "point.3.filled.connected.trianglepath.dotted"};
    for (const Tool tool : Tool::allCases()) used.emplace_back(tool.icon());
    for (const auto level : {BridgeFinding::Level::info, BridgeFinding::Level::warning, BridgeFinding::Level::bridged})
        used.push_back(BridgeSheet::levelSymbol(level));
    ServiceInfo info;
    info.name = "USB 10/100/1000 LAN";
    used.push_back(ServiceDetailRules::icon(info, false));  // no device: the shield
    info.device = "en7";
    used.push_back(ServiceDetailRules::icon(info, false));
    used.push_back(ServiceDetailRules::icon(info, true));
    info.name = "Wi-Fi";
    used.push_back(ServiceDetailRules::icon(info, false));
    info.name = "iPhone USB";
    used.push_back(ServiceDetailRules::icon(info, false));
    for (const auto& symbol : used) {
        SCOPED_TRACE(symbol);
        EXPECT_FALSE(Icons::themeName(symbol).empty());
    }
}

}  // namespace
