#include "Interfaces/PlannedVLANRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Interfaces/PlannedVLANRules.h"
#include "Ui/Icons.h"
#include "Model/AppModel.h"
#include "Ui/DetailWidgets.h"
#include "Ui/Ui.h"

PlannedVLANRow::PlannedVLANRow(AppModel& model, const PlannedVLAN& plan, QWidget* parent)
    : QWidget(parent), m_model(model) {
    setObjectName(QStringLiteral("plannedVLANRow"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(8);
    row->addWidget(Icons::symbolLabel("tag", palette().color(QPalette::PlaceholderText), 16));
    auto* column = new QVBoxLayout;
    column->setSpacing(1);
    auto* line = new QHBoxLayout;
    line->setSpacing(5);
    m_name = Ui::plainLabel(QString());
    m_name->setObjectName(QStringLiteral("name"));
    line->addWidget(m_name);
    m_badge = Ui::secondaryLabel(QString());
    m_badge->setObjectName(QStringLiteral("badge"));
    QFont badgeFont = DetailWidgets::monospacedFont(m_badge->font());
    badgeFont.setPixelSize(9);
    badgeFont.setWeight(QFont::DemiBold);
    m_badge->setFont(badgeFont);
    m_badge->setStyleSheet(
        QStringLiteral("border: 1px dashed rgba(128,128,128,0.5); border-radius: 3px; padding: 1px 4px;"));
    line->addWidget(m_badge);
    line->addStretch(1);
    column->addLayout(line);
    m_subtitle = Ui::secondaryLabel(QString());
    m_subtitle->setObjectName(QStringLiteral("subtitle"));
    column->addWidget(m_subtitle);
    row->addLayout(column, 1);
    refresh(plan);
}

void PlannedVLANRow::refresh(const PlannedVLAN& plan) {
    Ui::setPlainText(m_name, QString::fromStdString(plan.name));
    Ui::setPlainText(m_badge, QString::fromStdString(PlannedVLANRules::badge(plan.tag)));
    const auto parentName = plan.parentDevice ? m_model.serviceName(*plan.parentDevice) : std::nullopt;
    const bool capable = plan.parentDevice && m_model.vlanCapable().contains(*plan.parentDevice);
    Ui::setPlainText(m_subtitle, QString::fromStdString(PlannedVLANRules::rowSubtitle(plan, parentName, capable)));
}

QString PlannedVLANRow::subtitle() const { return m_subtitle->text(); }
