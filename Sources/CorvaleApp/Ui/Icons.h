#pragma once
// The one table from the symbol names the views use ("plus", "eye.slash", a tool's icon …) to the icons
// drawn here: each symbol maps to a freedesktop theme icon, found in the running theme or in Adwaita, which
// is installed with the application. Symbols are drawn as pictures, never as characters of a font, in one
// colour (the text colour, or a tint the caller names).
#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

#include <string_view>
#include <utility>
#include <vector>

class QAbstractButton;
class QLabel;

namespace Icons {

// Every symbol with the theme icon that draws it.
const std::vector<std::pair<std::string_view, std::string_view>>& table();
// The theme icon name of a symbol; empty for a symbol the table lacks.
std::string_view themeName(std::string_view symbol);
// The symbol's icon; a null icon for a symbol the table lacks or a theme that lacks the icon.
QIcon icon(std::string_view symbol);
// The symbol drawn in one colour, `size` logical pixels square.
QPixmap tinted(std::string_view symbol, const QColor& color, int size, qreal devicePixelRatio = 1.0);

// A label showing the symbol in one colour, `size` pixels square; its "symbolName" property names it.
QLabel* symbolLabel(std::string_view symbol, const QColor& color, int size);
void setSymbol(QLabel* label, std::string_view symbol, const QColor& color, int size);
// A button's picture; `help` is its tooltip and its accessible name (a button of only a picture has no
// other name).
void setButtonSymbol(QAbstractButton* button, std::string_view symbol, const QString& help);

}  // namespace Icons
