#include "Ui/DetailWidgets.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Model/AppModel.h"
#include "Ui/Ui.h"

namespace DetailWidgets {

void addHeading(QVBoxLayout* layout, const QString& title, const QString& subtitle) {
    QLabel* heading = Ui::plainLabel(title);
    heading->setObjectName(QStringLiteral("heading"));
    QFont font = heading->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.4);
    heading->setFont(font);
    layout->addWidget(heading);
    if (!subtitle.isEmpty()) layout->addWidget(Ui::secondaryLabel(subtitle));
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
