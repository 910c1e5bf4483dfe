#include "BridgeCheck/SymbolIcons.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QStyle>

namespace SymbolIcons {

QIcon icon(std::string_view symbol) {
    QStyle* style = QApplication::style();
    const struct {
        std::string_view symbol;
        QStyle::StandardPixmap pixmap;
    } map[] = {
        {"checkmark.seal.fill", QStyle::SP_DialogApplyButton},
        {"checkmark.circle.fill", QStyle::SP_DialogApplyButton},
        {"exclamationmark.triangle.fill", QStyle::SP_MessageBoxWarning},
        {"exclamationmark.octagon.fill", QStyle::SP_MessageBoxCritical},
        {"xmark.octagon.fill", QStyle::SP_MessageBoxCritical},
        {"info.circle.fill", QStyle::SP_MessageBoxInformation},
        {"metronome.fill", QStyle::SP_MediaPlay},
        {"point.3.filled.connected.trianglepath.dotted", QStyle::SP_DriveNetIcon},
    };
    for (const auto& entry : map)
        if (entry.symbol == symbol) return style->standardIcon(entry.pixmap);
    return {};
}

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
    image->setPixmap(icon(symbol).pixmap(side, side));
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
