#include "Switches/LuminexWidgets.h"

#include <QBoxLayout>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>

#include "Switches/LuminexScreen.h"
#include "Ui/StateColors.h"
#include "Ui/Ui.h"

LuminexSwatch::LuminexSwatch(int size, QWidget* parent) : QWidget(parent), m_size(size) { setFixedSize(size, size); }

void LuminexSwatch::setColor(const QColor& color) {
    if (color == m_color) return;
    m_color = color;
    update();
}

void LuminexSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(m_color);
    QColor outline = palette().color(QPalette::PlaceholderText);
    outline.setAlphaF(0.6);
    painter.setPen(QPen(outline, 0.5));
    painter.drawEllipse(QRectF(0.5, 0.5, m_size - 1.0, m_size - 1.0));
}

namespace LuminexWidgets {

QColor swatchColor(const std::optional<std::string>& hex) {
    if (const auto rgb = LuminexScreen::color(hex)) return QColor(rgb->red, rgb->green, rgb->blue);
    return StateColors::grey();
}

QLabel* small(const QString& text, QWidget* parent, bool secondary, double scale) {
    auto* label = Ui::plainLabel(text, parent);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * scale);
    label->setFont(font);
    if (secondary) tint(label, QColor());
    return label;
}

void tint(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    const QColor used = color.isValid() ? color : palette.color(QPalette::PlaceholderText);
    palette.setColor(QPalette::WindowText, used);
    palette.setColor(QPalette::ButtonText, used);
    widget->setPalette(palette);
}

QFrame* card(QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("luminexCard"));
    QColor fill = frame->palette().color(QPalette::PlaceholderText);
    fill.setAlphaF(0.08);
    frame->setStyleSheet(QStringLiteral("QFrame#luminexCard { background: %1; border-radius: 8px; }").arg(fill.name(QColor::HexArgb)));
    return frame;
}

QLabel* badge(const QString& text, QWidget* parent) {
    auto* label = small(text, parent, false, 0.75);
    QColor fill = label->palette().color(QPalette::PlaceholderText);
    fill.setAlphaF(0.18);
    label->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 7px; padding: 1px 4px; }").arg(fill.name(QColor::HexArgb)));
    return label;
}

QLabel* sheetTitle(const QString& text, QWidget* parent) {
    auto* title = Ui::plainLabel(text, parent);
    QFont font = title->font();
    font.setPointSizeF(font.pointSizeF() * 1.25);
    font.setWeight(QFont::DemiBold);
    title->setFont(font);
    return title;
}

SheetButtons sheetButtons(QDialog* sheet, QBoxLayout* layout, const QString& confirmText, std::function<void()> confirm) {
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), sheet);
    cancel->setShortcut(Qt::Key_Escape);
    QObject::connect(cancel, &QPushButton::clicked, sheet, &QDialog::reject);
    SheetButtons out;
    out.confirm = new QPushButton(confirmText, sheet);
    out.confirm->setDefault(true);
    QObject::connect(out.confirm, &QPushButton::clicked, sheet, std::move(confirm));
    out.spinner = Ui::secondaryLabel(QStringLiteral("Applying\u2026"), sheet);
    buttons->addWidget(cancel);
    buttons->addWidget(out.confirm);
    buttons->addWidget(out.spinner);
    layout->addLayout(buttons);
    return out;
}

void askFirst(QWidget* sheet, QMessageBox*& alert, const QString& objectName, const QString& question,
              const QString& risk, std::function<void()> apply) {
    alert = Ui::messageBox(QMessageBox::Warning, question, risk, sheet);
    alert->setObjectName(objectName);
    auto* confirm = alert->addButton(QStringLiteral("Apply"), QMessageBox::DestructiveRole);
    alert->addButton(QMessageBox::Cancel);
    alert->setDefaultButton(QMessageBox::Cancel);
    QObject::connect(alert, &QMessageBox::finished, sheet, [&alert, confirm, apply = std::move(apply)] {
        const bool confirmed = alert && alert->clickedButton() == confirm;
        if (alert) alert->deleteLater();
        alert = nullptr;
        if (confirmed) apply();
    });
    alert->open();
}

}  // namespace LuminexWidgets
