#include "Video/ATEMSourceButton.h"

#include <QPainter>

#include "Platform/QtText.h"
#include "Ui/StateColors.h"
#include "Ui/Ui.h"

namespace {

// The room around the two lines, and between them.
constexpr int sideMargin = 6, endMargin = 4, lineSpacing = 1, leastHeight = 40, leastWidth = 86, radius = 6;

// The fill of a source that is not on the bus.
QColor restingFill() {
    QColor color = StateColors::grey();
    color.setAlphaF(0.35F);
    return color;
}

}  // namespace

ATEMSourceButton::ATEMSourceButton(const ATEM::Panel::SourceButton& source, const QColor& activeColor, QWidget* parent)
    : QPushButton(parent), m_id(source.id), m_title(qs(source.title)), m_subtitle(qs(source.subtitle)),
      m_activeColor(activeColor) {
    setObjectName(QStringLiteral("source-%1").arg(source.id));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(m_title);
    setActive(source.active);
}

// Only what changed: a row of a thousand sources in which one was renamed redraws one button.
void ATEMSourceButton::setSource(const ATEM::Panel::SourceButton& source) {
    if (source.id != m_id) {
        m_id = source.id;
        setObjectName(QStringLiteral("source-%1").arg(source.id));
    }
    QString title = qs(source.title);
    QString subtitle = qs(source.subtitle);
    if (title != m_title || subtitle != m_subtitle) {
        m_title = std::move(title);
        m_subtitle = std::move(subtitle);
        setAccessibleName(m_title);
        m_sizeHint = QSize();
        updateGeometry();
        update();
    }
    if (source.active != m_active) setActive(source.active);
}

void ATEMSourceButton::setActive(bool active) {
    m_active = active;
    setProperty("active", active);
    update();
}

QFont ATEMSourceButton::titleFont() const { return Ui::scaledFont(font(), 1.0, QFont::DemiBold); }

QFont ATEMSourceButton::subtitleFont() const { return Ui::scaledFont(font(), 0.8); }

// Measured once for the font it has: the layout of a row of hundreds asks each button many times.
QSize ATEMSourceButton::sizeHint() const {
    if (m_sizeHint.isValid() && m_sizeHintFont == font()) return m_sizeHint;
    const QFontMetrics title(titleFont());
    const QFontMetrics subtitle(subtitleFont());
    const int width = std::max(title.horizontalAdvance(m_title), subtitle.horizontalAdvance(m_subtitle)) + 2 * sideMargin;
    const int height = title.height() + lineSpacing + subtitle.height() + 2 * endMargin;
    m_sizeHintFont = font();
    m_sizeHint = {std::max(width, leastWidth), std::max(height, leastHeight)};
    return m_sizeHint;
}

QSize ATEMSourceButton::minimumSizeHint() const { return {leastWidth, sizeHint().height()}; }

void ATEMSourceButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = isEnabled() && m_active ? m_activeColor : restingFill();
    if (isEnabled() && isDown()) fill = fill.darker(120);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), radius, radius);

    // White on a full colour; the palette's text on the faded one.
    const QColor text = !isEnabled()        ? palette().color(QPalette::Mid)
                        : fill.alpha() == 255 ? QColor(Qt::white)
                                              : palette().color(QPalette::ButtonText);
    painter.setPen(text);
    const QRect area = rect().adjusted(sideMargin, endMargin, -sideMargin, -endMargin);
    const QFontMetrics titleMetrics(titleFont());
    const QFontMetrics subtitleMetrics(subtitleFont());
    // Room beyond the two lines goes to both alike, each line centred in its share.
    const int extra = std::max(0, area.height() - titleMetrics.height() - lineSpacing - subtitleMetrics.height());
    QRect line(area.left(), area.top(), area.width(), titleMetrics.height() + extra / 2);
    painter.setFont(titleFont());
    painter.drawText(line, Qt::AlignCenter, titleMetrics.elidedText(m_title, Qt::ElideRight, area.width()));
    line.moveTop(line.bottom() + 1 + lineSpacing);
    line.setHeight(subtitleMetrics.height() + extra - extra / 2);
    painter.setFont(subtitleFont());
    painter.drawText(line, Qt::AlignCenter, subtitleMetrics.elidedText(m_subtitle, Qt::ElideRight, area.width()));
}
