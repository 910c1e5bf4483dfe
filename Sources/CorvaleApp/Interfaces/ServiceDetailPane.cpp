#include "Interfaces/ServiceDetailPane.h"

#include <QFormLayout>
#include <QVBoxLayout>

#include "Foundation/Text.h"
#include "Model/AppModel.h"
#include "Ui/DetailWidgets.h"
#include "Ui/InlinePresetSection.h"

namespace {

const QString dash = QStringLiteral("\u2014");

QString qs(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

ServiceDetailPane::ServiceDetailPane(AppModel& model, std::string name, QWidget* parent)
    : RebuildingPane(parent), m_model(model), m_name(std::move(name)) {
    for (auto signal : {&AppModel::servicesChanged, &AppModel::presetsChanged, &AppModel::busyChanged})
        connect(&m_model, signal, this, &ServiceDetailPane::requestRebuild);
    rebuild();
}

void ServiceDetailPane::build(QVBoxLayout* layout) {
    const auto found = m_model.service(m_name);
    if (!found) return DetailWidgets::addEmpty(layout);
    const ServiceInfo& info = *found;
    DetailWidgets::addHeading(layout, qs(info.name), qs(info.state().title()));

    layout->addSpacing(8);
    layout->addWidget(Ui::sectionTitle(QStringLiteral("Current settings")));
    auto* form = new QFormLayout;
    const auto& config = info.config;
    const QString configure = !info.enabled ? QStringLiteral("Disabled") : config ? qs(config->modeLabel()) : dash;
    auto value = [&](const std::optional<std::string>& text) { return text ? qs(*text) : dash; };
    form->addRow(Ui::plainLabel(QStringLiteral("Configure")), Ui::plainLabel(configure));
    form->addRow(Ui::plainLabel(QStringLiteral("IP Address")), Ui::plainLabel(value(config ? config->ip : std::nullopt)));
    form->addRow(Ui::plainLabel(QStringLiteral("Subnet Mask")),
                 Ui::plainLabel(value(config ? config->subnet : std::nullopt)));
    form->addRow(Ui::plainLabel(QStringLiteral("Router")), Ui::plainLabel(value(config ? config->router : std::nullopt)));
    form->addRow(Ui::plainLabel(QStringLiteral("DNS Servers")),
                 Ui::plainLabel(config && !config->dns.empty() ? qs(Text::joined(config->dns, ", "))
                                                               : QStringLiteral("Automatic")));
    layout->addLayout(form);

    layout->addSpacing(8);
    InlinePresetSection::add(layout, m_model, m_name);
}
