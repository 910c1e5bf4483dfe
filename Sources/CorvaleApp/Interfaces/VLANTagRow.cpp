#include "Interfaces/VLANTagRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "Foundation/Text.h"
#include "Interfaces/VLANEditorRules.h"
#include "Model/AppModel.h"
#include "Ui/DetailWidgets.h"
#include "Ui/Ui.h"

namespace {

QString tagText(std::int64_t tag) { return QString::number(tag); }

}  // namespace

VLANTagRow::VLANTagRow(AppModel& model, QWidget* parent) : QWidget(parent), m_model(model) {
    setObjectName(QStringLiteral("tagRow"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(Ui::plainLabel(QStringLiteral("Tag")));
    row->addStretch(1);
    m_message = Ui::plainLabel(QString());
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setStyleSheet(QStringLiteral("color: %1;").arg(DetailWidgets::tone("red").name()));
    row->addWidget(m_message);
    m_field = new QLineEdit;
    m_field->setObjectName(QStringLiteral("tag"));
    m_field->setPlaceholderText(QStringLiteral("1\u20134094"));
    m_field->setAlignment(Qt::AlignRight);
    m_field->setFont(DetailWidgets::monospacedFont(m_field->font()));
    m_field->setFixedWidth(70);
    m_field->setToolTip(QStringLiteral("Type a new tag and press Return (or Change) to re-tag this VLAN"));
    connect(m_field, &QLineEdit::textEdited, this, &VLANTagRow::refresh);
    connect(m_field, &QLineEdit::returnPressed, this, [this] {
        if (state().canChange) apply();
    });
    row->addWidget(m_field);
    m_change = new QPushButton(QStringLiteral("Change"));
    m_change->setObjectName(QStringLiteral("change"));
    connect(m_change, &QPushButton::clicked, this, [this] {
        if (state().canChange) apply();
    });
    row->addWidget(m_change);
    m_revert = new QPushButton(QStringLiteral("Revert"));
    m_revert->setObjectName(QStringLiteral("revert"));
    connect(m_revert, &QPushButton::clicked, this, [this] {
        if (m_vlan) m_field->setText(tagText(m_vlan->tag));
        refresh();
    });
    row->addWidget(m_revert);
}

void VLANTagRow::setVLAN(const VLANInfo& vlan) {
    const bool retagged = !m_vlan || m_vlan->tag != vlan.tag || m_vlan->device != vlan.device;
    m_vlan = vlan;
    if (retagged) m_field->setText(tagText(vlan.tag));
    refresh();
}

VLANSectionRules::TagRow VLANTagRow::state() const {
    if (!m_vlan) return {};
    const bool capable = m_model.vlanCapable().contains(m_vlan->parentDevice);
    return VLANSectionRules::tagRow(*m_vlan, m_field->text().toStdString(), m_model.vlans(),
                                    VLANEditorRules::serviceNames(m_model.services()), capable, m_model.busy());
}

void VLANTagRow::refresh() {
    const auto row = state();
    m_message->setVisible(row.dirty && row.message);
    Ui::setPlainText(m_message, row.message ? QString::fromStdString(*row.message) : QString());
    m_change->setVisible(row.dirty);
    m_change->setEnabled(row.canChange);
    m_revert->setVisible(row.dirty);
}

void VLANTagRow::apply() {
    if (!m_vlan) return;
    const auto tag = VLAN::tagValue(m_field->text().toStdString());
    if (!tag) return;
    m_field->clearFocus();
    AppModel* model = &m_model;
    Ui::post(model, [model, vlan = *m_vlan, tag = *tag] {
        model->editVLAN(vlan, vlan.name, tag, vlan.parentDevice);
    });
}
