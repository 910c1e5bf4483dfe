#include "Interfaces/PlannedVLANPane.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

#include "Foundation/Text.h"
#include "Interfaces/PlannedVLANRules.h"
#include "Interfaces/VLANWorld.h"
#include "Model/AppModel.h"
#include "Platform/QtText.h"
#include "Ui/DetailWidgets.h"
#include "Ui/Icons.h"
#include "Ui/ElidedLabel.h"
#include "Ui/PresetCardList.h"
#include "Ui/SymbolText.h"

PlannedVLANPane::PlannedVLANPane(AppModel& model, Uuid id, QWidget* parent)
    : QWidget(parent), m_model(model), m_id(id), m_refresh(this, [this] { refresh(); }) {
    setObjectName(QStringLiteral("plannedVLANDetail"));
    build();
    for (auto signal : {&AppModel::plannedVLANsChanged, &AppModel::servicesChanged, &AppModel::presetsChanged,
                        &AppModel::busyChanged, &AppModel::expandedChanged, &AppModel::vlansChanged,
                        &AppModel::vlanCapableChanged})
        connect(&m_model, signal, this, [this] { m_refresh.request(); });
    if (const auto current = plan()) m_tag->setText(QString::number(current->tag));
    if (const auto current = plan()) m_name->setText(qs(current->name));
    refresh();
}

std::optional<PlannedVLAN> PlannedVLANPane::plan() const {
    const auto& plans = m_model.plannedVLANs();
    const auto it = std::find_if(plans.begin(), plans.end(), [&](const PlannedVLAN& p) { return p.id == m_id; });
    if (it == plans.end()) return std::nullopt;
    return *it;
}

void PlannedVLANPane::writePlan(const PlannedVLAN& value) {
    if (const auto binding = m_model.planBinding(m_id)) binding->set(value);
}

void PlannedVLANPane::build() {
    const DetailWidgets::PaneFrame frame = DetailWidgets::addPaneFrame(this);
    m_empty = frame.empty;
    m_content = frame.content;
    QVBoxLayout* outer = frame.outer;
    QVBoxLayout* form = frame.form;

    // The tag symbol from the icon table: no common font has a glyph for it.
    QLabel* tag = Ui::plainLabel(QString());
    tag->setPixmap(Icons::tinted("tag", palette().color(QPalette::PlaceholderText), 28, devicePixelRatioF()));
    const DetailWidgets::PaneHeader header = DetailWidgets::paneHeader(tag);
    m_title = header.title;
    m_subtitle = header.subtitle;
    form->addLayout(header.row);
    m_status = new SymbolText;
    m_status->setObjectName(QStringLiteral("status"));
    form->addWidget(m_status);

    form->addSpacing(8);
    form->addWidget(Ui::sectionTitle(QStringLiteral("VLAN")));
    auto* fields = new QFormLayout;
    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("name"));
    connect(m_name, &QLineEdit::editingFinished, this, &PlannedVLANPane::commitName);
    // The header follows the typing; the plan takes the name when editing ends.
    connect(m_name, &QLineEdit::textEdited, this, [this] {
        m_nameEditing = true;
        m_refresh.request();
    });
    fields->addRow(Ui::plainLabel(QStringLiteral("Name")), m_name);
    m_tag = new QLineEdit;
    m_tag->setObjectName(QStringLiteral("tag"));
    m_tag->setPlaceholderText(QStringLiteral("1\u20134094"));
    m_tag->setAlignment(Qt::AlignRight);
    m_tag->setFont(DetailWidgets::monospacedFont(m_tag->font()));
    m_tag->setFixedWidth(70);
    connect(m_tag, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Only a valid tag is stored; the field keeps whatever was typed.
        if (const auto tag = VLAN::validTag(text.toStdString()); tag)
            if (auto current = plan(); current && current->tag != *tag) {
                current->tag = *tag;
                writePlan(*current);
            }
        m_refresh.request();
    });
    fields->addRow(Ui::plainLabel(QStringLiteral("Tag")), m_tag);
    m_picker = new QComboBox;
    m_picker->setObjectName(QStringLiteral("interface"));
    connect(m_picker, &QComboBox::activated, this, [this](int index) {
        auto current = plan();
        if (!current) return;
        const QVariant data = m_picker->itemData(index);
        current->parentDevice = data.isValid() ? std::optional<std::string>(data.toString().toStdString()) : std::nullopt;
        writePlan(*current);
    });
    fields->addRow(Ui::plainLabel(QStringLiteral("Interface")), m_picker);
    form->addLayout(fields);
    m_errors = new QVBoxLayout;
    form->addLayout(m_errors);

    form->addSpacing(8);
    m_presetsHeader = Ui::sectionTitle(QStringLiteral("Presets (ready when it's created)"));
    form->addWidget(m_presetsHeader);
    m_noPresets = Ui::secondaryLabel(QStringLiteral("Add presets now \u2014 they'll apply once the VLAN exists."));
    m_noPresets->setObjectName(QStringLiteral("noPresets"));
    form->addWidget(m_noPresets);
    m_cards = new PresetCardList(m_model);
    form->addWidget(m_cards);
    form->addStretch(1);

    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    outer->addWidget(line);
    auto* bar = new QWidget;
    bar->setFixedHeight(56);
    auto* actions = new QHBoxLayout(bar);
    actions->setContentsMargins(14, 0, 14, 0);
    auto* remove = new QPushButton(QStringLiteral("Delete Plan\u2026"));
    remove->setObjectName(QStringLiteral("deletePlan"));
    remove->setStyleSheet(QStringLiteral("color: #d93025;"));
    connect(remove, &QPushButton::clicked, this, &PlannedVLANPane::confirmDelete);
    actions->addWidget(remove);
    m_addPreset = new QPushButton(Icons::icon("plus"), QStringLiteral("Add Preset"));
    m_addPreset->setObjectName(QStringLiteral("addPreset"));
    connect(m_addPreset, &QPushButton::clicked, this, [this] {
        commitName();
        if (const auto current = plan()) m_model.addPreset(current->name, false);
    });
    actions->addWidget(m_addPreset);
    actions->addStretch(1);
    m_create = new QPushButton;
    m_create->setObjectName(QStringLiteral("create"));
    m_create->setMinimumWidth(140);
    m_create->setMinimumHeight(32);
    connect(m_create, &QPushButton::clicked, this, [this] {
        commitName();
        const auto current = plan();
        if (!current) return;
        AppModel* model = &m_model;
        Ui::post(model, [model, plan = *current] { model->createFromPlan(plan); });
    });
    actions->addWidget(m_create);
    outer->addWidget(bar);
}

void PlannedVLANPane::commitName() {
    m_nameEditing = false;
    auto current = plan();
    if (!current) return;
    const std::string typed = m_name->text().toStdString();
    if (typed == current->name) return;
    current->name = typed;
    writePlan(*current);
}

std::vector<Uuid> PlannedVLANPane::presetIDs(const PlannedVLAN& plan) const {
    std::vector<Uuid> ids;
    for (const auto& preset : m_model.presets())
        if (preset.service == plan.name) ids.push_back(preset.id);
    return ids;
}

std::vector<std::string> PlannedVLANPane::errors() const {
    const auto current = plan();
    if (!current) return {};
    return VLAN::validatePlan(m_name->text().toStdString(), m_tag->text().toStdString(), current->parentDevice,
                              current->id, m_model.plannedVLANs(), m_model.vlans(),
                              VLANEditorRules::serviceNames(m_model.services()));
}

void PlannedVLANPane::refresh() {
    const auto current = plan();
    m_empty->setVisible(!current);
    m_content->setVisible(current.has_value());
    for (QPushButton* button : {m_addPreset, m_create}) button->setEnabled(current.has_value());
    if (!current) return;
    // What is being typed shows at once; the stored name is what presets follow.
    PlannedVLAN shown = *current;
    if (!m_nameEditing && m_name->text() != qs(current->name)) m_name->setText(qs(current->name));
    shown.name = m_name->text().toStdString();
    setWindowTitle(qs(PlannedVLANRules::windowTitle(shown)));
    m_title->setFullText(qs(PlannedVLANRules::title(shown)));
    Ui::setPlainText(m_subtitle, qs(PlannedVLANRules::subtitle(current->tag)));

    const auto parentName =
        current->parentDevice
            ? std::optional<std::string>(m_model.serviceName(*current->parentDevice).value_or(*current->parentDevice))
            : std::nullopt;
    const bool ready = current->parentDevice && m_model.vlanCapable().contains(*current->parentDevice);
    m_status->set(ready ? "checkmark.circle.fill" : "clock", qs(PlannedVLANRules::statusText(parentName, ready)),
                  DetailWidgets::tone(ready ? "green" : "secondary"));
    m_status->setProperty("ready", ready);

    // The port picker.
    const auto world = VLANWorld::read(m_model);
    std::vector<std::pair<QString, QString>> items;
    for (const auto& option : PlannedVLANRules::pickerOptions(current->parentDevice, world.parents))
        items.emplace_back(option.separator ? QString() : qs(option.label),
                           option.device ? qs(*option.device) : QString());
    {
        QSignalBlocker block(m_picker);
        if (items != m_pickerItems) {
            m_picker->clear();
            for (const auto& [label, device] : items) {
                if (label.isEmpty())
                    m_picker->insertSeparator(m_picker->count());
                else
                    m_picker->addItem(label, device.isEmpty() ? QVariant() : QVariant(device));
            }
            m_pickerItems = items;
        }
        int index = 0;  // "Choose later"
        if (current->parentDevice) {
            index = -1;
            for (int i = 0; i < m_picker->count(); ++i)
                if (m_picker->itemData(i).toString() == qs(*current->parentDevice)) index = i;
        }
        m_picker->setCurrentIndex(index);
    }

    const auto errors = this->errors();
    if (errors != m_shownErrors) {
        while (QLayoutItem* item = m_errors->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (const auto& error : errors)
            m_errors->addWidget(DetailWidgets::message(qs(error), "xmark.octagon.fill", DetailWidgets::tone("red")));
        m_shownErrors = errors;
    }

    const auto ids = presetIDs(*current);
    m_noPresets->setVisible(ids.empty());
    m_cards->showPresets(ids);

    m_addPreset->setEnabled(!Text::trimmed(current->name).empty());
    m_create->setText(qs(PlannedVLANRules::createTitle(parentName)));
    m_create->setToolTip(qs(PlannedVLANRules::createToolTip(ready)));
    m_create->setEnabled(PlannedVLANRules::createEnabled(ready, !errors.empty(), m_model.busy()));
}

void PlannedVLANPane::confirmDelete() {
    commitName();
    const auto current = plan();
    if (!current) return;
    const auto ids = presetIDs(*current);
    // Presets under a name that another interface also carries are that interface's too: the plan never
    // offers to delete them.
    std::vector<std::string> remotes = m_model.remoteKeys();
    const bool shared = PlannedVLANRules::nameSharedWithOthers(
        current->name, current->id, VLANEditorRules::serviceNames(m_model.services()), remotes, m_model.plannedVLANs());
    QMessageBox box(QMessageBox::Warning, QString(), qs(PlannedVLANRules::deleteTitle(*current)), QMessageBox::NoButton,
                    window());
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(QString::fromUtf8(PlannedVLANRules::deleteMessage));
    QPushButton* plain = box.addButton(QStringLiteral("Delete Plan"), QMessageBox::DestructiveRole);
    QPushButton* withPresets = nullptr;
    if (!ids.empty() && !shared)
        withPresets = box.addButton(QStringLiteral("Delete Plan and Its Presets"), QMessageBox::DestructiveRole);
    box.addButton(QMessageBox::Cancel);
    box.exec();
    if (box.clickedButton() == plain)
        m_model.deletePlan(m_id, false);
    else if (withPresets && box.clickedButton() == withPresets)
        m_model.deletePlan(m_id, true);
}
