#include "Ui/DetailWidgets.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <map>

#include "Interfaces/ServiceInfo.h"
#include "Model/AppModel.h"
#include "Ui/ElidedLabel.h"
#include "Ui/StatusDotView.h"
#include "Ui/Ui.h"

namespace DetailWidgets {

// A long name is cut to the pane's width, whole in the tooltip, so that it never widens the pane.
void addHeading(QVBoxLayout* layout, const QString& title, const QString& subtitle) {
    QLabel* heading = new ElidedLabel(title);
    heading->setObjectName(QStringLiteral("heading"));
    QFont font = heading->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.4);
    heading->setFont(font);
    layout->addWidget(heading);
    if (subtitle.isEmpty()) return;
    auto* second = new ElidedLabel(subtitle);
    second->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(second);
}

void addEmpty(QVBoxLayout* layout) {
    layout->addStretch(1);
    QLabel* symbol = Ui::secondaryLabel(DetailWidgets::symbol("network"));
    QFont big = symbol->font();
    big.setPixelSize(44);
    symbol->setFont(big);
    symbol->setAlignment(Qt::AlignCenter);
    layout->addWidget(symbol);
    QLabel* empty = Ui::secondaryLabel(QStringLiteral("Select an interface"));
    empty->setObjectName(QStringLiteral("empty"));
    empty->setAlignment(Qt::AlignCenter);
    layout->addWidget(empty);
}

QLabel* caption(const QString& text) {
    QLabel* label = Ui::secondaryLabel(text);
    QFont font = label->font();
    font.setPixelSize(11);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

PaneFrame addPaneFrame(QWidget* pane) {
    auto* outer = new QVBoxLayout(pane);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll, 1);

    PaneFrame frame;
    frame.outer = outer;
    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    frame.empty = new QWidget;
    auto* emptyLayout = new QVBoxLayout(frame.empty);
    addEmpty(emptyLayout);
    emptyLayout->addStretch(1);
    pageLayout->addWidget(frame.empty);
    frame.content = new QWidget;
    pageLayout->addWidget(frame.content);
    scroll->setWidget(page);

    frame.form = new QVBoxLayout(frame.content);
    frame.form->setContentsMargins(20, 16, 20, 16);
    frame.form->setSpacing(8);
    return frame;
}

PaneHeader paneHeader(QLabel* icon) {
    PaneHeader header;
    header.row = new QHBoxLayout;
    header.row->setSpacing(12);
    header.icon = icon;
    QFont iconFont = icon->font();
    iconFont.setPixelSize(28);
    icon->setFont(iconFont);
    icon->setFixedWidth(40);
    icon->setAlignment(Qt::AlignCenter);
    header.row->addWidget(icon);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    header.title = new ElidedLabel;
    header.title->setObjectName(QStringLiteral("title"));
    QFont titleFont = header.title->font();
    titleFont.setPixelSize(20);
    titleFont.setWeight(QFont::DemiBold);
    header.title->setFont(titleFont);
    titles->addWidget(header.title);
    header.subtitle = Ui::secondaryLabel(QString());
    header.subtitle->setObjectName(QStringLiteral("subtitle"));
    titles->addWidget(header.subtitle);
    // The titles take the room the header has left, so a long name is cut only when it must be.
    header.row->addLayout(titles, 1);
    return header;
}

QPushButton* applyButton(AppModel& model, std::function<void()> apply, bool enabled) {
    auto* button = new QPushButton(QStringLiteral("Apply"));
    button->setEnabled(enabled && !model.busy());
    QObject::connect(button, &QPushButton::clicked, &model,
                     [target = &model, apply = std::move(apply)] { Ui::post(target, apply); });
    return button;
}

QFont monospacedFont(const QFont& base) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(base.pointSizeF() > 0 ? base.pointSizeF() : font.pointSizeF());
    return font;
}

QColor tone(const std::string& name) {
    static const std::map<std::string, QColor> colours{
        {"green", QColor(0x2e, 0x9e, 0x44)}, {"orange", QColor(0xe8, 0x82, 0x0c)}, {"red", QColor(0xd9, 0x30, 0x25)},
        {"yellow", QColor(0xc9, 0xa1, 0x00)}, {"secondary", QColor(0x80, 0x80, 0x80)}};
    const auto it = colours.find(name);
    return it == colours.end() ? QColor(0x80, 0x80, 0x80) : it->second;
}

QString symbol(const std::string& name) {
    // Glyphs the usual desktop fonts carry; the platform's own symbols are not available here.
    static const std::map<std::string, QString> glyphs{
        {"tag", QStringLiteral("\u2317")},
        {"wifi", QStringLiteral("\u25E0")},
        {"lock.shield", QStringLiteral("\u26E8")},
        {"iphone", QStringLiteral("\u25AF")},
        {"cable.connector.horizontal", QStringLiteral("\u2301")},
        {"cable.connector.slash", QStringLiteral("\u2300")},
        {"network", QStringLiteral("\u2637")},
        {"globe", QStringLiteral("\u2295")},
        {"powerplug", QStringLiteral("\u23FB")},
        {"checkmark.circle.fill", QStringLiteral("\u2713")},
        {"checkmark.circle", QStringLiteral("\u2713")},
        {"xmark.circle", QStringLiteral("\u2717")},
        {"xmark.octagon.fill", QStringLiteral("\u2716")},
        {"exclamationmark.triangle.fill", QStringLiteral("\u26A0")},
        {"exclamationmark.circle.fill", QStringLiteral("\u24D8")},
        {"info.circle", QStringLiteral("\u24D8")},
        {"clock", QStringLiteral("\u25F7")},
        {"plus", QStringLiteral("+")},
        {"eye", QStringLiteral("\u25C9")},
        {"eye.slash", QStringLiteral("\u25CC")},
        {"arrow.triangle.2.circlepath", QStringLiteral("\u21BB")},
        {"number", QStringLiteral("#")},
        {"arrow.down", QStringLiteral("\u2193")},
        {"arrow.up", QStringLiteral("\u2191")},
        {"line.3.horizontal", QStringLiteral("\u2261")},
        {"minus.circle.fill", QStringLiteral("\u2296")},
    };
    const auto it = glyphs.find(name);
    return it == glyphs.end() ? QString() : it->second;
}

QWidget* message(const QString& text, const std::string& symbolName, const QColor& color) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("message"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    QLabel* icon = Ui::plainLabel(QString());
    icon->setObjectName(QStringLiteral("symbol"));
    icon->setAlignment(Qt::AlignTop);
    layout->addWidget(icon);
    QLabel* label = Ui::plainLabel(QString());
    label->setObjectName(QStringLiteral("text"));
    label->setWordWrap(true);
    layout->addWidget(label, 1);
    setMessage(row, text, symbolName, color);
    return row;
}

void setMessage(QWidget* message, const QString& text, const std::string& symbolName, const QColor& color) {
    auto* icon = message->findChild<QLabel*>(QStringLiteral("symbol"));
    auto* label = message->findChild<QLabel*>(QStringLiteral("text"));
    const QString style = QStringLiteral("color: %1;").arg(color.name());
    Ui::setPlainText(icon, symbol(symbolName));
    icon->setStyleSheet(style);
    icon->setProperty("symbolName", QString::fromStdString(symbolName));
    if (label->text() != text) Ui::setPlainText(label, text);
    label->setStyleSheet(style);
}

QLabel* internetBadge() {
    QLabel* badge = Ui::plainLabel(symbol("globe") + QStringLiteral(" Internet"));
    badge->setObjectName(QStringLiteral("internetBadge"));
    QFont font = badge->font();
    font.setPixelSize(10);
    font.setWeight(QFont::DemiBold);
    badge->setFont(font);
    badge->setStyleSheet(QStringLiteral(
        "color: #2e9e44; background: rgba(46,158,68,0.16); border-radius: 7px; padding: 1px 5px;"));
    badge->setToolTip(QStringLiteral("Internet and DNS go through this interface right now (it's the default route)."));
    return badge;
}

StatusDotView* statusDot(const ServiceInfo& info) {
    auto* dot = new StatusDotView;
    dot->setService(info);
    return dot;
}

}  // namespace DetailWidgets
