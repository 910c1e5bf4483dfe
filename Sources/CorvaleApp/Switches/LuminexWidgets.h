#pragma once
// Small pieces the Luminex window's tabs and sheets share: the colour swatch of a group or trunk (also a
// state dot), small and tinted labels, a rounded card, and the window's sheet title.
#include <QColor>
#include <QFrame>
#include <QWidget>

#include <optional>
#include <string>

class QLabel;

class LuminexSwatch : public QWidget {
    Q_OBJECT
public:
    LuminexSwatch(int size, QWidget* parent = nullptr);
    void setColor(const QColor& color);
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_size;
    QColor m_color;
};

namespace LuminexWidgets {

// A switch's colour text as a colour; grey when it does not read.
QColor swatchColor(const std::optional<std::string>& hex);
// A plain-text label in the caption size; `scale` 0.85 for captions, 0.75 for the smallest.
QLabel* small(const QString& text, QWidget* parent, bool secondary = true, double scale = 0.85);
// Sets the text colour; an invalid colour: the secondary one.
void tint(QWidget* widget, const QColor& color);
// A card with rounded corners on a faint fill.
QFrame* card(QWidget* parent);
// A capsule badge ("config allowed", "MultiLinkX").
QLabel* badge(const QString& text, QWidget* parent);
// A sheet's title, larger and semibold.
QLabel* sheetTitle(const QString& text, QWidget* parent);

}  // namespace LuminexWidgets
