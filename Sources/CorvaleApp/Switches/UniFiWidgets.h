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

}  // namespace UniFiWidgets
