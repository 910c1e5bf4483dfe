#include "Ui/PresetFields.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "Interfaces/PresetEditorRules.h"
#include "Platform/QtText.h"
#include "Ui/DetailWidgets.h"
#include "Ui/Icons.h"
#include "Ui/Ui.h"

namespace {

// Sets a field's text only when it differs, so the cursor of a field being typed in stays where it is.
void setTextIfChanged(QLineEdit* edit, const QString& text) {
    if (edit->text() != text) edit->setText(text);
}

}  // namespace

PresetFields::PresetFields(const NetworkPreset& preset, QWidget* parent) : QWidget(parent), m_preset(preset) {
    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);

    auto* modes = new QWidget;
    auto* modeRow = new QHBoxLayout(modes);
    modeRow->setContentsMargins(0, 0, 0, 0);
    modeRow->setSpacing(0);
    m_dhcp = new QToolButton;
    m_dhcp->setText(QStringLiteral("Using DHCP"));
    m_dhcp->setObjectName(QStringLiteral("usingDHCP"));
    m_manual = new QToolButton;
    m_manual->setText(QStringLiteral("Manually"));
    m_manual->setObjectName(QStringLiteral("manually"));
    auto* group = new QButtonGroup(this);
    for (QToolButton* button : {m_dhcp, m_manual}) {
        button->setCheckable(true);
        button->setAutoRaise(false);
        group->addButton(button);
        modeRow->addWidget(button);
    }
    modeRow->addStretch(1);
    group->setExclusive(true);
    form->addRow(Ui::plainLabel(QStringLiteral("Configure")), modes);
    connect(group, &QButtonGroup::buttonClicked, this, [this](QAbstractButton* button) {
        const auto mode = button == m_dhcp ? NetworkPreset::Mode::dhcp : NetworkPreset::Mode::manual;
        if (mode == m_preset.mode) return;
        // The address, mask and router stay in the preset: switching back shows them again.
        m_preset.mode = mode;
        sync();
        write();
    });

    m_ip = makeField(form, QStringLiteral("IP Address"), QStringLiteral("192.168.1.100"));
    m_subnet = makeField(form, QStringLiteral("Subnet Mask"), QStringLiteral("255.255.255.0 or /24"));
    m_router = makeField(form, QStringLiteral("Router"), QStringLiteral("Optional"));
    const auto bind = [this](AddressField& field, std::string NetworkPreset::*member) {
        connect(field.edit, &QLineEdit::textEdited, this, [this, member](const QString& text) {
            m_preset.*member = text.toStdString();
            sync();
            write();
        });
    };
    bind(m_ip, &NetworkPreset::ip);
    bind(m_subnet, &NetworkPreset::subnet);
    bind(m_router, &NetworkPreset::router);

    m_dns = new QLineEdit;
    m_dns->setObjectName(QStringLiteral("dns"));
    form->addRow(Ui::plainLabel(QStringLiteral("DNS Servers")), m_dns);
    connect(m_dns, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_preset.dns = parseDNSList(text.toStdString());
        write();
    });
    fillDNS();
    sync();
}

PresetFields::AddressField PresetFields::makeField(QFormLayout* form, const QString& title, const QString& placeholder) {
    AddressField field;
    field.row = new QWidget;
    auto* row = new QHBoxLayout(field.row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    field.edit = new QLineEdit;
    field.edit->setObjectName(title);
    field.edit->setAccessibleName(title);
    field.edit->setPlaceholderText(placeholder);
    field.edit->setAlignment(Qt::AlignRight);
    field.edit->setFont(DetailWidgets::monospacedFont(field.edit->font()));
    row->addWidget(field.edit, 1);
    field.hint = Ui::secondaryLabel(QString());
    field.hint->setObjectName(QStringLiteral("hint"));
    row->addWidget(field.hint);
    field.mark = Ui::plainLabel(QString());
    field.mark->setObjectName(QStringLiteral("mark"));
    field.mark->setFixedSize(14, 14);
    row->addWidget(field.mark);
    field.label = Ui::plainLabel(title);
    form->addRow(field.label, field.row);
    return field;
}

void PresetFields::setPreset(const NetworkPreset& preset) {
    const bool other = preset.id != m_preset.id;
    m_preset = preset;
    if (other) fillDNS();
    sync();
}

void PresetFields::showEvent(QShowEvent* event) {
    fillDNS();
    QWidget::showEvent(event);
}

void PresetFields::fillDNS() { setTextIfChanged(m_dns, qs(PresetEditorRules::dnsText(m_preset.dns))); }

void PresetFields::syncField(AddressField& field, const std::string& text, int kind) {
    using PresetEditorRules::Field;
    const Field which = static_cast<Field>(kind);
    setTextIfChanged(field.edit, qs(text));
    const bool valid = PresetEditorRules::valid(which, text);
    const auto hint = which == Field::subnet ? PresetEditorRules::maskHint(text) : std::nullopt;
    Ui::setPlainText(field.hint, hint && valid ? qs(*hint) : QString());
    field.hint->setVisible(hint && valid);
    // The mark keeps its place while hidden, so the field does not move when it appears.
    const bool shown = PresetEditorRules::markShown(text);
    if (shown)
        Icons::setSymbol(field.mark, valid ? "checkmark.circle" : "xmark.circle",
                         valid ? QColor(128, 128, 128, 128) : QColor(0xd9, 0x30, 0x25), 14);
    else
        field.mark->clear();
    field.mark->setProperty("valid", valid);
}

void PresetFields::sync() {
    const bool manual = m_preset.mode == NetworkPreset::Mode::manual;
    m_dhcp->setChecked(!manual);
    m_manual->setChecked(manual);
    for (AddressField* field : {&m_ip, &m_subnet, &m_router}) {
        field->row->setVisible(manual);
        field->label->setVisible(manual);
    }
    syncField(m_ip, m_preset.ip, static_cast<int>(PresetEditorRules::Field::ip));
    syncField(m_subnet, m_preset.subnet, static_cast<int>(PresetEditorRules::Field::subnet));
    syncField(m_router, m_preset.router, static_cast<int>(PresetEditorRules::Field::router));
    m_dns->setPlaceholderText(qs(PresetEditorRules::dnsPrompt(m_preset.mode)));
}

void PresetFields::write() { emit edited(m_preset); }
