#include "Ui/StrandedPresetsSection.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Interfaces/PresetEditorRules.h"
#include "Platform/QtText.h"
#include "Relay/RemoteInterface.h"
#include "Ui/Ui.h"

StrandedPresetsSection::StrandedPresetsSection(AppModel& model, std::string target, std::string displayTarget,
                                               QWidget* parent)
    : QWidget(parent), m_model(model), m_target(std::move(target)), m_displayTarget(std::move(displayTarget)) {
    setObjectName(QStringLiteral("strandedPresets"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(Ui::sectionTitle(QStringLiteral("Presets from an interface that's gone")));
    m_rows = new QVBoxLayout;
    column->addLayout(m_rows);
    QLabel* footer = Ui::secondaryLabel(
        qs(PresetEditorRules::strandedFooter(RemoteInterface::isRemote(m_target), m_displayTarget)));
    footer->setObjectName(QStringLiteral("footer"));
    footer->setWordWrap(true);
    column->addWidget(footer);
    hide();
}

void StrandedPresetsSection::refresh(const std::vector<AppModel::StrandedEntry>& stranded) {
    std::vector<std::pair<std::string, std::string>> wanted;
    for (const auto& entry : stranded) {
        std::vector<std::string> names;
        for (const auto& preset : m_model.presets())
            if (preset.service == entry.name) names.push_back(preset.name);
        wanted.emplace_back(entry.name, PresetEditorRules::strandedDetail(entry.count, names));
    }
    setVisible(!wanted.empty());
    if (wanted == m_shown) return;
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    for (const auto& [name, detail] : wanted) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("strandedRow"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        QLabel* title = Ui::plainLabel(QStringLiteral("\u201C") + qs(m_model.displayName(name)) + QStringLiteral("\u201D"));
        title->setObjectName(QStringLiteral("name"));
        texts->addWidget(title);
        QLabel* second = Ui::secondaryLabel(qs(detail));
        second->setObjectName(QStringLiteral("detail"));
        texts->addWidget(second);
        line->addLayout(texts, 1);
        auto* move = new QPushButton(QStringLiteral("Move Here"));
        connect(move, &QPushButton::clicked, this,
                [this, from = name] { m_model.moveInterfaceData({{from, m_target}}, false); });
        line->addWidget(move);
        m_rows->addWidget(row);
    }
    m_shown = std::move(wanted);
}
