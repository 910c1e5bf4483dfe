#include "BridgeCheck/SymbolIcons.h"

#include <QHBoxLayout>

#include "Ui/Icons.h"

namespace SymbolIcons {

QIcon icon(std::string_view symbol) { return Icons::icon(symbol); }

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

QLabel* secondaryLabel(const QString& text, QWidget* parent) {
    QLabel* label = plainLabel(text, parent);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

void setTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

void scaleFont(QWidget* widget, double factor, bool bold) {
    QFont font = widget->font();
    if (font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() * factor);
    font.setBold(bold);
    widget->setFont(font);
}

QWidget* symbolLabel(std::string_view symbol, const QString& text, const QColor& color, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* image = new QLabel(row);
    const int side = row->fontMetrics().height();
    image->setPixmap(Icons::tinted(symbol, color, side, row->devicePixelRatioF()));
    image->setObjectName(QStringLiteral("symbol"));
    image->setProperty("symbol", QString::fromUtf8(symbol.data(), static_cast<qsizetype>(symbol.size())));
    QLabel* words = plainLabel(text, row);
    words->setObjectName(QStringLiteral("text"));
    words->setWordWrap(true);
    setTextColor(words, color);
    layout->addWidget(image, 0, Qt::AlignTop);
    layout->addWidget(words, 1);
    return row;
}

}  // namespace SymbolIcons
