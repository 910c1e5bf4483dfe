#include "Ui/InlinePresetSection.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "Interfaces/PresetEditorRules.h"
#include "Platform/QtText.h"
#include "Ui/Icons.h"
#include "Model/AppModel.h"
#include "Model/PresetCommands.h"
#include "Relay/RemoteInterface.h"
#include "Ui/DetailWidgets.h"
#include "Ui/PresetFields.h"
#include "Ui/ElidedLabel.h"
#include "Ui/Ui.h"

namespace {

std::optional<NetworkPreset> stored(const AppModel& model, const Uuid& id) {
    const auto& presets = model.presets();
    const auto it = std::find_if(presets.begin(), presets.end(), [&](const NetworkPreset& p) { return p.id == id; });
    if (it == presets.end()) return std::nullopt;
    return *it;
}

}  // namespace

InlinePresetSection::InlinePresetSection(AppModel& model, const Uuid& id, QWidget* parent)
    : QWidget(parent), m_model(model), m_id(id) {
    setObjectName(QStringLiteral("presetCard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 2, 0, 2);
    column->setSpacing(4);

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    m_kind = new QLabel;
    m_kind->setObjectName(QStringLiteral("kind"));
    row->addWidget(m_kind);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    m_name = new ElidedLabel;
    m_name->setObjectName(QStringLiteral("name"));
    texts->addWidget(m_name);
    m_caption = new ElidedLabel;
    m_caption->setForegroundRole(QPalette::PlaceholderText);
    m_caption->setObjectName(QStringLiteral("caption"));
    texts->addWidget(m_caption);
    row->addLayout(texts, 1);
    m_mark = Ui::plainLabel(QString());
    m_mark->setObjectName(QStringLiteral("mark"));
    row->addWidget(m_mark);
    m_edit = new QPushButton;
    m_edit->setObjectName(QStringLiteral("edit"));
    connect(m_edit, &QPushButton::clicked, this, [this] { setExpanded(!m_model.expanded().contains(m_id)); });
    row->addWidget(m_edit);
    m_apply = new QPushButton(QStringLiteral("Apply"));
    m_apply->setObjectName(QStringLiteral("apply"));
    m_apply->setDefault(false);
    connect(m_apply, &QPushButton::clicked, this, [this] {
        AppModel* model = &m_model;
        const Uuid id = m_id;
        Ui::post(model, [model, id] { PresetCommands::applyPreset(*model, id); });
    });
    row->addWidget(m_apply);
    column->addLayout(row);

    // The editor's fields are made when the card is opened and dropped when it closes: a service with
    // hundreds of presets holds hundreds of rows, not hundreds of editors.
    m_editor = new QWidget;
    m_editor->setObjectName(QStringLiteral("editor"));
    m_editor->setVisible(false);
    auto* editorLayout = new QVBoxLayout(m_editor);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_editor);
    refresh();
}

void InlinePresetSection::buildEditor(const NetworkPreset& preset) {
    m_editorBody = new QWidget;
    auto* editor = new QVBoxLayout(m_editorBody);
    editor->setContentsMargins(24, 0, 0, 4);
    auto* nameForm = new QFormLayout;
    nameForm->setContentsMargins(0, 0, 0, 0);
    m_nameField = new QLineEdit;
    m_nameField->setObjectName(QStringLiteral("Name"));
    m_nameField->setText(qs(preset.name));
    nameForm->addRow(Ui::plainLabel(QStringLiteral("Name")), m_nameField);
    editor->addLayout(nameForm);
    connect(m_nameField, &QLineEdit::textEdited, this, &InlinePresetSection::writeName);
    m_fields = new PresetFields(preset);
    connect(m_fields, &PresetFields::edited, this, &InlinePresetSection::writeFields);
    editor->addWidget(m_fields);
    m_messages = new QVBoxLayout;
    m_messages->setSpacing(2);
    editor->addLayout(m_messages);
    m_shownMessages.clear();
    auto* actions = new QHBoxLayout;
    auto* duplicate = new QPushButton(QStringLiteral("Duplicate"));
    duplicate->setObjectName(QStringLiteral("duplicate"));
    connect(duplicate, &QPushButton::clicked, this, [this] { m_model.duplicate(m_id); });
    actions->addWidget(duplicate);
    actions->addStretch(1);
    auto* remove = new QPushButton(QStringLiteral("Delete"));
    remove->setObjectName(QStringLiteral("delete"));
    remove->setStyleSheet(QStringLiteral("color: #d93025;"));
    connect(remove, &QPushButton::clicked, this, [this] { m_model.deletePreset(m_id); });
    actions->addWidget(remove);
    editor->addLayout(actions);
    m_editor->layout()->addWidget(m_editorBody);
}

void InlinePresetSection::dropEditor() {
    m_editorBody->hide();
    m_editorBody->deleteLater();
    m_editorBody = nullptr;
    m_nameField = nullptr;
    m_fields = nullptr;
    m_messages = nullptr;
    m_shownMessages.clear();
}

void InlinePresetSection::writeName(const QString& name) {
    const auto binding = m_model.binding(m_id);
    if (!binding) return;
    NetworkPreset preset = binding->get();
    preset.name = name.toStdString();
    binding->set(preset);
}

void InlinePresetSection::writeFields(const NetworkPreset& edited) {
    const auto binding = m_model.binding(m_id);
    if (!binding) return;
    // Only the fields this editor owns: the name may have changed since it last saw the preset.
    NetworkPreset preset = binding->get();
    preset.mode = edited.mode;
    preset.ip = edited.ip;
    preset.subnet = edited.subnet;
    preset.router = edited.router;
    preset.dns = edited.dns;
    binding->set(preset);
}

void InlinePresetSection::setExpanded(bool expanded) {
    auto ids = m_model.expanded();
    if (expanded)
        ids.insert(m_id);
    else
        ids.erase(m_id);
    m_model.setExpanded(std::move(ids));
}

bool InlinePresetSection::refresh() {
    const auto found = stored(m_model, m_id);
    if (!found) return false;
    const NetworkPreset& preset = *found;
    const bool remote = RemoteInterface::isRemote(preset.service);
    const bool active = PresetCommands::isLive(m_model, preset);
    const bool canApply = m_model.canApply(preset);
    const bool valid = preset.isValid();

    Icons::setSymbol(m_kind, preset.mode == NetworkPreset::Mode::dhcp ? "arrow.triangle.2.circlepath" : "number",
                     palette().color(QPalette::PlaceholderText), 16);
    const QString name = preset.name.empty() ? QStringLiteral("Untitled") : qs(preset.name);
    m_name->setFullText(name);
    m_caption->setFullText(qs(m_model.displayName(preset.service)) + QStringLiteral(" \u00B7 ") + qs(preset.summary()));
    if (active) {
        Icons::setSymbol(m_mark, "checkmark.circle.fill", DetailWidgets::tone("green"), 16);
        m_mark->setToolTip(QStringLiteral("Currently applied"));
    } else if (!valid) {
        Icons::setSymbol(m_mark, "exclamationmark.triangle.fill", DetailWidgets::tone("orange"), 16);
        m_mark->setToolTip(QString());
    } else {
        m_mark->clear();
        m_mark->setProperty("symbolName", QString());
        m_mark->setToolTip(QString());
    }
    m_mark->setProperty("active", active);

    const bool expanded = m_model.expanded().contains(m_id);
    m_edit->setText(expanded ? QStringLiteral("Done") : QStringLiteral("Edit"));
    m_apply->setEnabled(PresetEditorRules::applyEnabled(valid, m_model.busy(), canApply));
    m_apply->setToolTip(qs(PresetEditorRules::applyHelp(canApply, remote)));
    if (expanded && !m_editorBody) buildEditor(preset);
    if (!expanded && m_editorBody) dropEditor();
    m_editor->setVisible(expanded);
    if (!m_editorBody) return true;

    if (m_nameField->text() != qs(preset.name)) m_nameField->setText(qs(preset.name));
    m_fields->setPreset(preset);

    std::vector<std::pair<std::string, bool>> wanted;
    for (const auto& message : PresetEditorRules::messages(preset)) wanted.emplace_back(message.text, message.isError);
    if (wanted != m_shownMessages) {
        while (QLayoutItem* item = m_messages->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (const auto& [text, isError] : wanted)
            m_messages->addWidget(DetailWidgets::message(qs(text),
                                                         isError ? "xmark.octagon.fill" : "exclamationmark.triangle.fill",
                                                         DetailWidgets::tone(isError ? "red" : "orange")));
        m_shownMessages = std::move(wanted);
    }
    return true;
}

void InlinePresetSection::add(QVBoxLayout* layout, AppModel& model, const std::string& key) {
    layout->addWidget(Ui::sectionTitle(QStringLiteral("Presets for this interface")));
    bool any = false;
    for (const auto& preset : model.presets()) {
        if (preset.service != key) continue;
        any = true;
        layout->addWidget(new InlinePresetSection(model, preset.id));
    }
    if (!any) layout->addWidget(Ui::secondaryLabel(QStringLiteral("None")));
}
