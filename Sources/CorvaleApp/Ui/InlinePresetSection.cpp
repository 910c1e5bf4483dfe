#include "Ui/InlinePresetSection.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Model/AppModel.h"
#include "Model/PresetCommands.h"
#include "Ui/DetailWidgets.h"
#include "Ui/ElidedLabel.h"
#include "Ui/Ui.h"

namespace InlinePresetSection {

void add(QVBoxLayout* layout, AppModel& model, const std::string& key) {
    layout->addWidget(Ui::sectionTitle(QStringLiteral("Presets for this interface")));
    bool any = false;
    for (const auto& preset : model.presets()) {
        if (preset.service != key) continue;
        any = true;
        auto* row = new QHBoxLayout;
        // Several presets of one interface can match at once; the check follows the current settings.
        const bool live = PresetCommands::isLive(model, preset);
        QLabel* check = Ui::plainLabel(live ? QStringLiteral("\u2713") : QString());
        check->setObjectName(QStringLiteral("check"));
        check->setFixedWidth(16);
        check->setToolTip(live ? QStringLiteral("Currently applied") : QString());
        row->addWidget(check);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        // A long name is cut to the row, whole in the tooltip, so that the Apply button stays in view.
        texts->addWidget(new ElidedLabel(preset.name.empty() ? QStringLiteral("Untitled")
                                                             : QString::fromStdString(preset.name)));
        texts->addWidget(Ui::secondaryLabel(QString::fromStdString(preset.summary())));
        row->addLayout(texts, 1);
        const Uuid id = preset.id;
        AppModel* target = &model;
        row->addWidget(DetailWidgets::applyButton(model, [target, id] { PresetCommands::applyPreset(*target, id); }, true));
        layout->addLayout(row);
    }
    if (!any) layout->addWidget(Ui::secondaryLabel(QStringLiteral("None")));
}

}  // namespace InlinePresetSection
