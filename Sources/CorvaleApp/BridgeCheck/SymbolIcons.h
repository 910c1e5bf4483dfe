#pragma once
// The system symbols the bridge check and Dante pages name, from the application's one icon table, and the
// colours they name.
#include <QColor>
#include <QIcon>
#include <QLabel>
#include <QString>

#include <string_view>

namespace SymbolIcons {

// The symbol's icon; an unknown name gives an empty icon.
QIcon icon(std::string_view symbol);

inline QColor green() { return QColor(0x2e, 0x9d, 0x4a); }
inline QColor orange() { return QColor(0xe0, 0x7b, 0x00); }
inline QColor red() { return QColor(0xd0, 0x30, 0x2a); }

// A label that shows outside text as written (never rich text).
QLabel* plainLabel(const QString& text, QWidget* parent = nullptr);
// The same in the secondary (fainter) text colour.
QLabel* secondaryLabel(const QString& text, QWidget* parent = nullptr);
// A row of an icon and a text in the given colour.
QWidget* symbolLabel(std::string_view symbol, const QString& text, const QColor& color, QWidget* parent = nullptr);
void setTextColor(QWidget* widget, const QColor& color);
void scaleFont(QWidget* widget, double factor, bool bold = false);

}  // namespace SymbolIcons
