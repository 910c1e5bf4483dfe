#include "Ui/SymbolText.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

#include "Ui/Icons.h"
#include "Ui/Ui.h"

SymbolText::SymbolText(std::string_view symbol, const QString& text, const QColor& color, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("symbol"));
    m_image->setTextFormat(Qt::PlainText);
    row->addWidget(m_image, 0, Qt::AlignTop);
    m_text = Ui::plainLabel(QString(), this);
    m_text->setObjectName(QStringLiteral("text"));
    row->addWidget(m_text, 1);
    set(symbol, text, color);
}

void SymbolText::set(std::string_view symbol, const QString& text, const QColor& color) {
    m_symbol = std::string(symbol);
    m_color = color;
    m_text->setStyleSheet(color.isValid() ? QStringLiteral("color: %1;").arg(color.name(QColor::HexArgb)) : QString());
    setText(text);
    drawSymbol();
}

void SymbolText::setText(const QString& text) {
    if (m_text->text() != text) Ui::setPlainText(m_text, text);
}

void SymbolText::setWordWrap(bool wrap) { m_text->setWordWrap(wrap); }

QString SymbolText::text() const { return m_text->text(); }

void SymbolText::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The text colour follows the palette (dark mode, disabled), and the symbol with it.
    if (event->type() == QEvent::PaletteChange && !m_color.isValid()) drawSymbol();
}

void SymbolText::drawSymbol() {
    m_image->setVisible(!m_symbol.empty());
    if (m_symbol.empty()) return;
    const QColor color = m_color.isValid() ? m_color : palette().color(QPalette::WindowText);
    // As tall as a line of the text, so that the two sit on one line.
    const int side = m_text->fontMetrics().height();
    Icons::setSymbol(m_image, m_symbol, color, side);
}
