#pragma once
// The pieces device cards share: the card's rounded backdrop, its status dot, text that wraps to a few
// lines at most, the card's header row and text styles, and the add bar above a list of cards.
#include <QColor>
#include <QLabel>
#include <QWidget>

#include <algorithm>

#include <string_view>

class ElidedLabel;
class QFrame;
class QHBoxLayout;
class QMenu;
class QToolButton;
class QVBoxLayout;

// A card: a rounded rectangle in the text colour at 7 % behind a vertical layout, its height following
// its width.
class CardFrame : public QWidget {
    Q_OBJECT
public:
    explicit CardFrame(QWidget* parent = nullptr);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The 9-point status dot.
class CardDot : public QWidget {
    Q_OBJECT
public:
    explicit CardDot(QWidget* parent = nullptr);
    void setColor(const QColor& color);
    const QColor& color() const { return m_color; }
    QSize sizeHint() const override { return {9, 9}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
};

// Plain text that wraps to at most `lines` lines; a cut text ends in "…" and is whole in the tooltip.
class LinesLabel : public QLabel {
    Q_OBJECT
public:
    explicit LinesLabel(int lines, QWidget* parent = nullptr);
    void setFullText(const QString& text);
    const QString& fullText() const { return m_fullText; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString fitted(int width) const;
    void showFitted(const QString& shown);

    int m_lines;
    QString m_fullText;
};

namespace CardStyle {

void caption(QWidget* widget);
void headline(QWidget* widget);
void semibold(QWidget* widget);
void textColor(QWidget* widget, const QColor& color);
QColor secondary(const QWidget* widget);
// The card's "ellipsis.circle" menu button.
QToolButton* menuButton(QMenu* menu, QWidget* parent = nullptr);
// A symbol drawn in a colour, as a label.
QLabel* symbol(std::string_view name, const QColor& color, int size, QWidget* parent = nullptr);

// A card's header row: the status dot, the title (headline) over the subtitle (caption, secondary), with
// room for more lines under them in `lines`, and the card's menu button at the end.
struct Header {
    QHBoxLayout* row = nullptr;
    QVBoxLayout* lines = nullptr;
    CardDot* dot = nullptr;
    ElidedLabel* title = nullptr;
    ElidedLabel* subtitle = nullptr;
};
Header header(QWidget* card, QMenu* menu);

// The titles of the bar above a list of cards, laid out on `owner`: the tool's symbol in the accent colour,
// then its name over a caption line that wraps in the room the fields leave.
QHBoxLayout* addBar(QWidget* owner, std::string_view symbolName, const QString& title, const QString& caption);
// The line under the add bar.
QFrame* divider(QWidget* parent);

}  // namespace CardStyle
