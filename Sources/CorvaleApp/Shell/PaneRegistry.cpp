#include "Shell/PaneRegistry.h"

#include <QVBoxLayout>

#include "BridgeCheck/DanteDevicesView.h"
#include "Interfaces/PlannedVLANPane.h"
#include "Interfaces/ServiceDetailPane.h"
#include "Interfaces/ServiceOrderView.h"
#include "Model/AppModel.h"
#include "Ping/SpeedTestSection.h"
#include "Presets/GlobalDetail.h"
#include "Relay/RemoteAdapterPane.h"
#include "Shell/Tool.h"
#include "Ui/DetailWidgets.h"
#include "Ui/RebuildingPane.h"

namespace {

// The title of a tool whose pane is not built, or the empty detail.
class PlaceholderPane : public RebuildingPane {
public:
    explicit PlaceholderPane(QString title) : m_title(std::move(title)) { rebuild(); }

protected:
    void build(QVBoxLayout* layout) override {
        if (m_title.isEmpty())
            DetailWidgets::addEmpty(layout);
        else
            DetailWidgets::addHeading(layout, m_title);
    }

private:
    QString m_title;
};

}  // namespace

void PaneRegistry::add(SidebarItem::Kind kind, Factory factory) { m_factories[kind] = std::move(factory); }

QWidget* PaneRegistry::make(AppModel& model, const std::optional<SidebarItem>& selection) const {
    if (!selection) return new PlaceholderPane(QString());
    if (const auto found = m_factories.find(selection->kind()); found != m_factories.end())
        return found->second(model, *selection);
    if (const auto tool = Tool::of(selection)) {
        const auto title = tool->title();
        return new PlaceholderPane(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
    }
    return new PlaceholderPane(QString());
}

PaneRegistry PaneRegistry::standard() {
    using Kind = SidebarItem::Kind;
    PaneRegistry registry;
    registry.add(Kind::service, [](AppModel& m, const SidebarItem& i) {
        return new ServiceDetailPane(m, *i.text(), nullptr, [&m](const ServiceInfo& info, QWidget* parent) -> QWidget* {
            return SpeedTestSection::shows(info) ? new SpeedTestSection(info, *m.speedTest(), parent) : nullptr;
        });
    });
    registry.add(Kind::remote, [](AppModel& m, const SidebarItem& i) { return new RemoteAdapterPane(m, *i.text()); });
    registry.add(Kind::global, [](AppModel& m, const SidebarItem& i) { return new GlobalDetail(m, *i.identifier()); });
    registry.add(Kind::serviceOrder, [](AppModel& m, const SidebarItem&) { return new ServiceOrderView(m); });
    registry.add(Kind::plannedVLAN,
                 [](AppModel& m, const SidebarItem& i) { return new PlannedVLANPane(m, *i.identifier()); });
    registry.add(Kind::danteDevices, [](AppModel& m, const SidebarItem&) { return new DanteDevicesView(m); });
    return registry;
}
