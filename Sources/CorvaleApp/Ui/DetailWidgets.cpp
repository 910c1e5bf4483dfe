#include "Ui/DetailWidgets.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Model/AppModel.h"
#include "Ui/ElidedLabel.h"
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
    QLabel* empty = Ui::secondaryLabel(QStringLiteral("Select an interface"));
    empty->setObjectName(QStringLiteral("empty"));
    empty->setAlignment(Qt::AlignCenter);
    layout->addWidget(empty);
}

QPushButton* applyButton(AppModel& model, std::function<void()> apply, bool enabled) {
    auto* button = new QPushButton(QStringLiteral("Apply"));
    button->setEnabled(enabled && !model.busy());
    QObject::connect(button, &QPushButton::clicked, &model,
                     [target = &model, apply = std::move(apply)] { Ui::post(target, apply); });
    return button;
}

}  // namespace DetailWidgets
