#include "Ui/CardFrame.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QToolButton>

#include "Ui/ElidedLabel.h"
#include "Ui/Icons.h"
#include "Ui/StateColors.h"
#include "Ui/Ui.h"

namespace {
constexpr qreal cornerRadius = 12;
constexpr qreal backdropOpacity = 0.07;
}  // namespace

CardFrame::CardFrame(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

int CardFrame::heightForWidth(int width) const {
    return layout() ? layout()->totalHeightForWidth(width) : QWidget::heightForWidth(width);
}

QSize CardFrame::sizeHint() const { return layout() ? layout()->totalSizeHint() : QWidget::sizeHint(); }

void CardFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = palette().color(QPalette::WindowText);
    fill.setAlphaF(backdropOpacity);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(path, fill);
}

CardDot::CardDot(QWidget* parent) : QWidget(parent) { setFixedSize(9, 9); }

void CardDot::setColor(const QColor& color) {
    if (m_color == color) return;
    m_color = color;
    QWidget::update();
}

void CardDot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

LinesLabel::LinesLabel(int lines, QWidget* parent) : QLabel(parent), m_lines(lines) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void LinesLabel::setFullText(const QString& text) {
    if (text == m_fullText && !QLabel::text().isNull()) return;
    m_fullText = text;
    showFitted(fitted(width()));
    updateGeometry();
}

void LinesLabel::showFitted(const QString& shown) {
    if (shown != QLabel::text()) QLabel::setText(shown);
    setToolTip(shown == m_fullText ? QString() : m_fullText);
}

int LinesLabel::heightForWidth(int width) const {
    QTextLayout layout(fitted(width), font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return std::clamp(lines, 1, m_lines) * QFontMetrics(font()).lineSpacing();
}

QSize LinesLabel::minimumSizeHint() const { return {QFontMetrics(font()).averageCharWidth() * 6, 0}; }

void LinesLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    showFitted(fitted(width()));
}

QString LinesLabel::fitted(int width) const {
    if (width <= 0) return m_fullText;
    const QFontMetrics metrics(font());
    QTextLayout layout(m_fullText, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QString out;
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (++lines < m_lines) {
            out += m_fullText.mid(line.textStart(), line.textLength());
            continue;
        }
        // The last line allowed takes the rest of the text, cut to its width.
        const QString rest = m_fullText.mid(line.textStart());
        const bool fits = metrics.horizontalAdvance(rest) <= width && !rest.contains(QLatin1Char('\n'));
        out += fits ? rest : metrics.elidedText(rest.simplified(), Qt::ElideRight, width);
        break;
    }
    layout.endLayout();
    return out;
}

namespace CardStyle {

void caption(QWidget* widget) {
    QFont font = widget->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    widget->setFont(font);
}

void headline(QWidget* widget) {
    QFont font = widget->font();
    font.setBold(true);
    widget->setFont(font);
}

void semibold(QWidget* widget) {
    QFont font = widget->font();
    font.setWeight(QFont::DemiBold);
    widget->setFont(font);
}

void textColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

QColor secondary(const QWidget* widget) { return widget->palette().color(QPalette::PlaceholderText); }

QToolButton* menuButton(QMenu* menu, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setIcon(Icons::icon("ellipsis.circle"));
    button->setAutoRaise(true);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setMenu(menu);
    button->setToolTip(QStringLiteral("More"));
    button->setAccessibleName(QStringLiteral("More"));
    button->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    return button;
}

QLabel* symbol(std::string_view name, const QColor& color, int size, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setPixmap(Icons::tinted(name, color, size, label->devicePixelRatioF()));
    label->setFixedSize(size, size);
    return label;
}

Header header(QWidget* card, QMenu* menu) {
    Header out;
    out.row = new QHBoxLayout;
    out.row->setSpacing(8);
    out.dot = new CardDot(card);
    out.row->addWidget(out.dot, 0, Qt::AlignVCenter);
    out.lines = new QVBoxLayout;
    out.lines->setSpacing(1);
    out.title = new ElidedLabel(QString(), card);
    out.title->setObjectName(QStringLiteral("title"));
    headline(out.title);
    out.subtitle = new ElidedLabel(QString(), card);
    out.subtitle->setObjectName(QStringLiteral("subtitle"));
    caption(out.subtitle);
    textColor(out.subtitle, secondary(card));
    out.lines->addWidget(out.title);
    out.lines->addWidget(out.subtitle);
    out.row->addLayout(out.lines, 1);
    out.row->addWidget(menuButton(menu, card), 0, Qt::AlignVCenter);
    return out;
}

QHBoxLayout* addBar(QWidget* owner, std::string_view symbolName, const QString& title, const QString& captionText) {
    auto* row = new QHBoxLayout(owner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(symbol(symbolName, StateColors::accent(), 24, owner));
    QLabel* name = Ui::plainLabel(title, owner);
    headline(name);
    QLabel* line = Ui::secondaryLabel(captionText, owner);
    caption(line);
    Ui::addTitles(row, name, line);
    return row;
}

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

}  // namespace CardStyle
