#include "Interfaces/VLANEditorSheet.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Interfaces/VLANWorld.h"
#include "Model/AppModel.h"
#include "Platform/QtText.h"
#include "Ui/DetailWidgets.h"
#include "Ui/FirstField.h"
#include "Ui/SymbolText.h"
#include "Ui/Ui.h"

namespace {

using DetailWidgets::caption;

}  // namespace

VLANEditorSheet::VLANEditorSheet(AppModel& model, Mode mode, QWidget* parent)
    : QDialog(parent), m_model(model), m_mode(std::move(mode)) {
    setObjectName(QStringLiteral("vlanEditor"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(460);
    const bool editing = m_mode.editing.has_value();
    setWindowTitle(qs(VLANEditorRules::sectionTitle(m_mode.editing)));

    // The tag is what a person types first; the Interface picker before it starts on a port already.
    FirstField::follow(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* formBox = new QWidget;
    auto* formColumn = new QVBoxLayout(formBox);
    formColumn->setContentsMargins(16, 14, 16, 8);
    formColumn->addWidget(Ui::sectionTitle(qs(VLANEditorRules::sectionTitle(m_mode.editing))));
    auto* form = new QFormLayout;
    m_picker = new QComboBox;
    m_picker->setObjectName(QStringLiteral("interface"));
    form->addRow(Ui::plainLabel(QStringLiteral("Interface")), m_picker);
    m_tag = new QLineEdit;
    m_tag->setObjectName(QStringLiteral("tag"));
    m_tag->setPlaceholderText(QStringLiteral("1\u20134094"));
    m_tag->setFont(DetailWidgets::monospacedFont(m_tag->font()));
    form->addRow(Ui::plainLabel(QStringLiteral("VLAN Tag")), m_tag);
    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("name"));
    m_name->setPlaceholderText(QStringLiteral("e.g. Dante Primary"));
    form->addRow(Ui::plainLabel(QStringLiteral("Name")), m_name);
    formColumn->addLayout(form);

    auto* footer = new QVBoxLayout;
    footer->setSpacing(4);
    // The messages and the blocker come and go as the user types: their room is kept, two lines of it, so
    // that the sheet keeps its size and the buttons their place when the first one appears.
    auto* notes = new QWidget;
    notes->setObjectName(QStringLiteral("messages"));
    auto* notesColumn = new QVBoxLayout(notes);
    notesColumn->setContentsMargins(0, 0, 0, 0);
    notesColumn->setSpacing(4);
    m_messages = new QVBoxLayout;
    m_messages->setSpacing(4);
    notesColumn->addLayout(m_messages);
    m_blocker = new SymbolText;
    m_blocker->setObjectName(QStringLiteral("blocker"));
    m_blocker->setWordWrap(true);
    notesColumn->addWidget(m_blocker);
    notesColumn->addStretch(1);
    notes->setMinimumHeight(2 * fontMetrics().lineSpacing() + 4);
    footer->addWidget(notes);
    m_unavailable = caption(QString());
    m_unavailable->setObjectName(QStringLiteral("unavailable"));
    footer->addWidget(m_unavailable);
    footer->addWidget(caption(qs(VLANEditorRules::footnote(editing))));
    formColumn->addLayout(footer);
    column->addWidget(formBox);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(14, 14, 14, 14);
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    if (!editing) {
        m_later = new QPushButton(QStringLiteral("Save for Later"));
        m_later->setObjectName(QStringLiteral("saveForLater"));
        m_later->setAutoDefault(false);
        m_later->setToolTip(QStringLiteral("Keep this VLAN as a plan and create it on the Mac later"));
        connect(m_later, &QPushButton::clicked, this, &VLANEditorSheet::saveForLater);
        buttons->addWidget(m_later);
    }
    m_save = new QPushButton(editing ? QStringLiteral("Save Changes") : QStringLiteral("Create VLAN"));
    m_save->setObjectName(QStringLiteral("save"));
    m_save->setDefault(true);
    connect(m_save, &QPushButton::clicked, this, &VLANEditorSheet::save);
    buttons->addWidget(m_save);
    column->addLayout(buttons);

    connect(m_tag, &QLineEdit::textEdited, this, [this] {
        autoName();
        refresh();
    });
    connect(m_name, &QLineEdit::textEdited, this, [this] {
        m_nameEdited = true;
        refresh();
    });
    connect(m_picker, &QComboBox::activated, this, [this](int index) {
        m_parent = m_picker->itemData(index).toString().toStdString();
        autoName();
        refresh();
    });
    for (auto signal : {&AppModel::servicesChanged, &AppModel::vlansChanged, &AppModel::vlanCapableChanged,
                        &AppModel::plannedVLANsChanged})
        connect(&m_model, signal, this, &VLANEditorSheet::refresh);
    load();
}

VLANEditorRules::Input VLANEditorSheet::input() const {
    return {m_mode.editing, m_name->text().toStdString(), m_tag->text().toStdString(), m_parent};
}

std::vector<std::string> VLANEditorSheet::errors() const {
    return VLANEditorRules::errors(VLANWorld::read(m_model), input());
}

void VLANEditorSheet::load() {
    if (m_mode.editing) {
        m_parent = m_mode.editing->parentDevice;
        m_tag->setText(QString::number(m_mode.editing->tag));
        m_name->setText(qs(m_mode.editing->name));
        m_nameEdited = true;
    } else {
        m_parent = VLANEditorRules::initialParent(VLANWorld::read(m_model), m_mode.parentDevice);
        autoName();
    }
    m_loaded = true;
    refresh();
}

void VLANEditorSheet::fillPicker() {
    const auto choices = VLANEditorRules::choices(VLANWorld::read(m_model), m_mode.editing);
    std::vector<std::pair<QString, QString>> items;  // label and device; an empty label marks the divider
    if (!m_mode.editing) {
        items.emplace_back(QStringLiteral("Choose later"), QString());
        if (!choices.empty()) items.emplace_back(QString(), QString());
    } else if (choices.empty()) {
        items.emplace_back(QStringLiteral("None available"), QString());
    }
    for (const auto& choice : choices) items.emplace_back(qs(choice.label), qs(choice.device));
    QSignalBlocker block(m_picker);
    if (items != m_pickerItems) {
        m_picker->clear();
        for (const auto& [label, device] : items) {
            if (label.isEmpty())
                m_picker->insertSeparator(m_picker->count());
            else
                m_picker->addItem(label, device);
        }
        m_pickerItems = std::move(items);
    }
    // A port that is not offered (its service is gone) leaves the picker without a selection.
    int index = -1;
    for (int i = 0; i < m_picker->count(); ++i)
        if (!m_picker->itemText(i).isEmpty() && m_picker->itemData(i).toString() == qs(m_parent)) index = i;
    m_picker->setCurrentIndex(index);
}

void VLANEditorSheet::autoName() {
    if (m_nameEdited) return;
    const auto service = m_parent.empty() ? std::nullopt : VLANEditorRules::serviceOn(m_model.services(), m_parent);
    m_name->setText(qs(VLANEditorRules::autoName(m_tag->text().toStdString(), service)));
}

void VLANEditorSheet::refresh() {
    const auto world = VLANWorld::read(m_model);
    const auto in = input();
    fillPicker();
    const auto errors = VLANEditorRules::errors(world, in);
    const auto blocker = VLANEditorRules::createBlocker(world, in);

    const auto shown = VLANEditorRules::showsMessages(m_loaded, in) ? errors : std::vector<std::string>{};
    if (shown != m_shownMessages) {
        while (QLayoutItem* item = m_messages->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (const auto& message : shown) {
            const bool info = message == VLANEditorRules::noChanges;
            m_messages->addWidget(DetailWidgets::message(qs(message), info ? "info.circle" : "xmark.octagon.fill",
                                                         DetailWidgets::tone(info ? "secondary" : "red")));
        }
        m_shownMessages = shown;
    }
    const bool showBlocker = !m_mode.editing && m_loaded && errors.empty() && blocker;
    m_blocker->set("info.circle", showBlocker ? qs(*blocker) : QString(), DetailWidgets::tone("secondary"));
    m_blocker->setVisible(showBlocker);
    const auto unavailable = VLANEditorRules::unavailable(world, m_mode.editing);
    m_unavailable->setVisible(!unavailable.empty());
    Ui::setPlainText(m_unavailable, unavailable.empty() ? QString() : qs(VLANEditorRules::unavailableLine(unavailable)));

    if (m_later) m_later->setEnabled(errors.empty() && !in.tag.empty());
    m_save->setEnabled(errors.empty() && (m_mode.editing || !blocker));
}

void VLANEditorSheet::save() {
    const auto in = input();
    if (!errors().empty()) return;
    if (!m_mode.editing && VLANEditorRules::createBlocker(VLANWorld::read(m_model), in)) return;
    const auto tag = VLAN::tagValue(in.tag);
    if (!tag) return;
    accept();
    // The sheet is closing before the model starts its run (which may ask for the password).
    AppModel* model = &m_model;
    if (m_mode.editing)
        Ui::post(model, [model, vlan = *m_mode.editing, name = in.name, tag = *tag, parent = in.parent] {
            model->editVLAN(vlan, name, tag, parent);
        });
    else
        Ui::post(model, [model, name = in.name, tag = *tag, parent = in.parent] {
            model->createVLAN(name, tag, parent);
        });
}

void VLANEditorSheet::saveForLater() {
    const auto in = input();
    if (!errors().empty() || in.tag.empty()) return;
    const auto tag = VLAN::tagValue(in.tag);
    if (!tag) return;
    m_model.savePlan(in.name, *tag, in.parent.empty() ? std::nullopt : std::optional<std::string>(in.parent));
    accept();
}
