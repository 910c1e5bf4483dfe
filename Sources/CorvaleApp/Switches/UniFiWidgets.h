#pragma once
// Small pieces the UniFi screen draws in several places: a symbol, a coloured dot, caption-sized text.
#include <QColor>
#include <QLabel>
#include <QString>

#include <string>

namespace UniFiWidgets {

// The symbol's icon in one colour, `size` pixels square, or its glyph when the icon theme lacks it.
QLabel* symbol(const std::string& name, const QColor& color, int size);
// A filled circle `diameter` pixels across.
QLabel* dot(const QColor& color, int diameter);
// Plain text in the caption size, in the secondary colour when asked.
QLabel* caption(const QString& text, bool secondary = true);
// A font `factor` times the widget's own size.
void scaleFont(QWidget* widget, double factor, bool bold = false);

// The columns of a client row, alike in a device's pane and in "All clients": the name takes at least
// `nameMinimum`, the others their fixed widths (the place, when a port, `port`), `spacing` apart.
namespace ClientColumns {
constexpr int spacing = 10;
constexpr int nameMinimum = 160;
constexpr int address = 120;
constexpr int mac = 130;
constexpr int network = 130;
constexpr int port = 52;
}  // namespace ClientColumns

}  // namespace UniFiWidgets
