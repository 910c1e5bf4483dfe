#include "Switches/PortVLANSheet.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "Platform/QtText.h"
#include "Ui/FirstField.h"
#include "Ui/StateColors.h"
#include "Ui/MenuText.h"
#include "Ui/SymbolText.h"
#include "Ui/Ui.h"

namespace {

void setIfDifferent(QLineEdit* field, const std::string& text) {
    if (field->text().toStdString() != text) field->setText(qs(text));
}

QLabel* caption(const QString& text, QWidget* parent) {
    auto* label = Ui::secondaryLabel(text, parent);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.9);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

}  // namespace

PortVLANSheet::PortVLANSheet(NetgearService& netgear, NetgearRules::VLANEdit edit, QWidget* parent)
    : QDialog(parent), m_editor(netgear, std::move(edit)) {
    setWindowModality(Qt::WindowModal);
    setWindowTitle(tr("Port %1 VLAN").arg(m_editor.edit().port));
    setFixedWidth(460);
    // The VLAN field is what a person types first, not the mode's choice above it.
    FirstField::follow(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(14);
    auto* title = Ui::plainLabel(tr("Port %1 VLAN").arg(m_editor.edit().port), this);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    layout->addWidget(title);

    m_error = new SymbolText("exclamationmark.triangle.fill", QString(), StateColors::orange(), this);
    m_error->setWordWrap(true);
    layout->addWidget(m_error);

    m_reading = new QWidget(this);
    auto* reading = new QHBoxLayout(m_reading);
    reading->setContentsMargins(0, 0, 0, 0);
    auto* spinner = new QProgressBar(m_reading);
    spinner->setRange(0, 0);
    spinner->setMaximumWidth(60);
    spinner->setTextVisible(false);
    reading->addWidget(spinner);
    m_readingLabel = Ui::plainLabel(tr("Reading port %1\u2026").arg(m_editor.edit().port), m_reading);
    reading->addWidget(m_readingLabel);
    reading->addStretch();
    layout->addWidget(m_reading);

    m_body = new QWidget(this);
    auto* body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(10);
    m_now = Ui::secondaryLabel(QString(), m_body);
    m_now->setTextInteractionFlags(Qt::TextSelectableByMouse);
    body->addWidget(m_now);
    m_warning = new SymbolText("exclamationmark.triangle.fill",
                               tr("This Mac reaches the switch through this port. Changing its VLAN can cut Vantrel (and "
                                  "you) off from the switch."),
                               StateColors::orange(), m_body);
    m_warning->setWordWrap(true);
    m_warning->setVisible(m_editor.edit().towardThisMac);
    body->addWidget(m_warning);
    auto* modeRow = new QHBoxLayout;
    modeRow->addWidget(Ui::plainLabel(tr("Mode"), m_body));
    auto* choices = new QVBoxLayout;
    m_accessChoice = new QRadioButton(tr("Access \u2014 one untagged VLAN"), m_body);
    m_trunk = new QRadioButton(tr("Trunk \u2014 tagged VLANs + native"), m_body);
    auto* group = new QButtonGroup(this);
    group->addButton(m_accessChoice);
    group->addButton(m_trunk);
    choices->addWidget(m_accessChoice);
    choices->addWidget(m_trunk);
    modeRow->addLayout(choices);
    modeRow->addStretch();
    body->addLayout(modeRow);
    m_modeNote = caption(QString(), m_body);
    body->addWidget(m_modeNote);

    m_accessRow = new QWidget(m_body);
    auto* accessForm = new QFormLayout(m_accessRow);
    accessForm->setContentsMargins(0, 0, 0, 0);
    auto* accessLine = new QHBoxLayout;
    m_access = new QLineEdit(m_accessRow);
    m_access->setPlaceholderText(tr("e.g. 10"));
    m_access->setFixedWidth(80);
    accessLine->addWidget(m_access);
    m_knownAccess = knownButton([this](std::int64_t vlan) { m_access->setText(QString::number(vlan)); });
    accessLine->addWidget(m_knownAccess);
    accessLine->addStretch();
    accessForm->addRow(tr("VLAN"), accessLine);
    body->addWidget(m_accessRow);

    m_trunkRows = new QWidget(m_body);
    auto* trunkForm = new QFormLayout(m_trunkRows);
    trunkForm->setContentsMargins(0, 0, 0, 0);
    auto* nativeLine = new QHBoxLayout;
    m_native = new QLineEdit(m_trunkRows);
    m_native->setPlaceholderText(tr("e.g. 1"));
    m_native->setFixedWidth(80);
    nativeLine->addWidget(m_native);
    m_knownNative = knownButton([this](std::int64_t vlan) { m_native->setText(QString::number(vlan)); });
    nativeLine->addWidget(m_knownNative);
    nativeLine->addStretch();
    trunkForm->addRow(tr("Native VLAN"), nativeLine);
    m_allowed = new QLineEdit(m_trunkRows);
    m_allowed->setPlaceholderText(tr("10, 20, 30-35  or  all"));
    trunkForm->addRow(tr("Allowed VLANs"), m_allowed);
    body->addWidget(m_trunkRows);

    m_missingRows = new QWidget(m_body);
    auto* missingForm = new QFormLayout(m_missingRows);
    missingForm->setContentsMargins(0, 0, 0, 0);
    m_newName = new QLineEdit(m_missingRows);
    m_newName->setPlaceholderText(tr("e.g. Dante"));
    m_newNameLabel = Ui::plainLabel(QString(), m_missingRows);
    missingForm->addRow(m_newNameLabel, m_newName);
    m_missingNote = caption(QString(), m_missingRows);
    missingForm->addRow(m_missingNote);
    body->addWidget(m_missingRows);
    body->addWidget(caption(tr("Changes apply immediately. They stay until the switch reboots unless you Save Config."), m_body));
    layout->addWidget(m_body);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(tr("Cancel"), this);
    buttons->addWidget(cancel);
    m_apply = new QPushButton(m_editor.edit().towardThisMac ? tr("Apply Anyway\u2026") : tr("Apply"), this);
    m_apply->setDefault(true);
    buttons->addWidget(m_apply);
    m_busy = new QProgressBar(this);
    m_busy->setRange(0, 0);
    m_busy->setMaximumWidth(40);
    m_busy->setTextVisible(false);
    buttons->addWidget(m_busy);
    layout->addLayout(buttons);

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_apply, &QPushButton::clicked, this, &PortVLANSheet::applyPressed);
    for (auto* field : {m_access, m_native, m_allowed}) connect(field, &QLineEdit::textChanged, this, &PortVLANSheet::fieldsEdited);
    connect(m_trunk, &QRadioButton::toggled, this, &PortVLANSheet::fieldsEdited);
    connect(m_newName, &QLineEdit::textChanged, this, [this](const QString& text) { m_editor.setNewName(text.toStdString()); });
    connect(&m_editor, &PortVLANEditor::changedState, this, &PortVLANSheet::redraw);
    connect(&m_editor, &PortVLANEditor::closeRequested, this, &QDialog::accept);
    redraw();
    m_editor.load();
}

QToolButton* PortVLANSheet::knownButton(std::function<void(std::int64_t)> choose) {
    auto* button = new QToolButton(this);
    button->setText(tr("Known"));
    button->setPopupMode(QToolButton::InstantPopup);
    button->setMenu(new QMenu(button));
    connect(button->menu(), &QMenu::aboutToShow, this, [this, button, choose] { fillKnown(button, choose); });
    fillKnown(button, choose);
    return button;
}

void PortVLANSheet::fillKnown(QToolButton* button, const std::function<void(std::int64_t)>& choose) {
    QMenu* menu = button->menu();
    menu->clear();
    for (auto vlan : m_editor.knownVLANs()) {
        QAction* action = menu->addAction(MenuText::escaped(qs(m_editor.vlanTitle(vlan))));
        connect(action, &QAction::triggered, this, [choose, vlan] { choose(vlan); });
    }
    button->setEnabled(!menu->isEmpty());
}

void PortVLANSheet::fieldsEdited() {
    NetgearRules::VLANFields fields;
    fields.mode = m_trunk->isChecked() ? "trunk" : "access";
    fields.access = m_access->text().toStdString();
    fields.native = m_native->text().toStdString();
    fields.allowed = m_allowed->text().toStdString();
    m_editor.setFields(fields);
}

void PortVLANSheet::applyPressed() {
    if (!m_editor.edit().towardThisMac) return m_editor.apply();
    auto* box = Ui::messageBox(QMessageBox::Warning, tr("Change the VLAN on the port this Mac uses?"),
                               tr("If this Mac's network isn't on the new VLAN, Vantrel loses contact with the switch "
                                  "and you'll need another path (or a console cable) to change it back."),
                               this);
    box->setObjectName(QStringLiteral("confirmRisky"));
    auto* apply = box->addButton(tr("Apply"), QMessageBox::DestructiveRole);
    box->addButton(QMessageBox::Cancel);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::buttonClicked, this, [this, apply](QAbstractButton* clicked) {
        if (clicked == apply) m_editor.apply();
    });
    box->open();
}

void PortVLANSheet::redraw() {
    const auto& error = m_editor.loadError();
    const auto& current = m_editor.current();
    m_error->setVisible(error.has_value());
    if (error) m_error->setText(qs(*error));
    m_reading->setVisible(!error && !current);
    const bool bodyWasShown = m_body->isVisibleTo(this);
    m_body->setVisible(!error && current.has_value());
    const auto& fields = m_editor.fields();
    if (current) {
        m_now->setText(tr("Now: ") + qs(NetgearRules::summary(*current)));
        const bool otherMode = current->mode != "access" && current->mode != "trunk";
        m_modeNote->setVisible(otherMode);
        m_modeNote->setText(tr("This port is currently in ") + qs(current->mode) +
                            tr(" mode; saving will switch it to the mode chosen above."));
    }
    {
        const QSignalBlocker blockAccess(m_access), blockNative(m_native), blockAllowed(m_allowed), blockTrunk(m_trunk),
            blockChoice(m_accessChoice);
        setIfDifferent(m_access, fields.access);
        setIfDifferent(m_native, fields.native);
        setIfDifferent(m_allowed, fields.allowed);
        m_trunk->setChecked(fields.mode == "trunk");
        m_accessChoice->setChecked(fields.mode != "trunk");
    }
    m_accessRow->setVisible(fields.mode != "trunk");
    m_trunkRows->setVisible(fields.mode == "trunk");
    const auto& missing = m_editor.missing();
    m_missingRows->setVisible(!missing.empty());
    const QString list = qs(NetgearRules::joinedNumbers(missing, ", "));
    m_newNameLabel->setText(tr("Name for new VLAN ") + list);
    m_missingNote->setText(tr("VLAN ") + list + tr(" doesn't exist on this switch yet \u2014 it will be created."));
    const bool anyKnown = !m_editor.knownVLANs().empty();
    m_knownAccess->setEnabled(anyKnown);
    m_knownNative->setEnabled(anyKnown);
    m_apply->setEnabled(m_editor.canApply());
    m_busy->setVisible(m_editor.busy());
    adjustSize();
    // The fields came once the port was read, after the sheet had opened.
    if (!bodyWasShown && m_body->isVisibleTo(this) && isVisible()) FirstField::give(this);
}
