#include "Ui/ElidedLabel.h"

#include <cmath>

#include <QFontMetrics>
#include <QResizeEvent>
#include <QShowEvent>

namespace {
// Enough for a few characters and the ellipsis, whatever the name.
constexpr int minimumCharacters = 6;
}  // namespace

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setFullText(text);
}

void ElidedLabel::setFullText(const QString& text) {
    if (text == m_fullText && !QLabel::text().isNull()) return;
    m_fullText = text;
    updateGeometry();
    elide();
}

QSize ElidedLabel::minimumSizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.averageCharWidth() * minimumCharacters, QLabel::minimumSizeHint().height()};
}

QSize ElidedLabel::sizeHint() const {
    // Rounded up: given just this width, the whole text is shown, not cut for a fraction of a pixel.
    const int text = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(m_fullText)));
    return {text + 2 * margin(), QLabel::sizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::showEvent(QShowEvent* event) {
    QLabel::showEvent(event);
    elide();
}

void ElidedLabel::elide() {
    // Until it is on screen the label has no room of its own yet: it holds the whole text.
    if (!isVisible()) {
        QLabel::setText(m_fullText);
        setToolTip(QString());
        return;
    }
    const QFontMetrics metrics(font());
    const int room = std::max(0, contentsRect().width());
    const QString shown = metrics.elidedText(m_fullText, Qt::ElideRight, room);
    QLabel::setText(shown);
    // The tooltip only where the name was cut: elsewhere it would repeat what is shown.
    setToolTip(shown == m_fullText ? QString() : m_fullText);
}
