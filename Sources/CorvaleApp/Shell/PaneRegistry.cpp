#include "Shell/PaneRegistry.h"

#include <QFutureWatcher>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include "Audio/QSYSView.h"
#include "Audio/ShureAudioView.h"
#include "Audio/ShureWirelessView.h"
#include "Audio/TesiraView.h"
#include "BridgeCheck/DanteDevicesView.h"
#include "Cameras/PanasonicPTZView.h"
#include "Cameras/ViscaCameraView.h"
#include "Console/CommandConsoleView.h"
#include "DMX/DMXViewerView.h"
#include "Displays/DisplaysView.h"
#include "Displays/ProjectorsView.h"
#include "Power/PowerView.h"
#include "Interfaces/PlannedVLANPane.h"
#include "Interfaces/ServiceDetailPane.h"
#include "Interfaces/ServiceOrderView.h"
#include "Interfaces/VLANEditorSheet.h"
#include "LEDWalls/LEDWallView.h"
#include "Matrix/KumoView.h"
#include "Matrix/MatrixView.h"
#include "Model/AppModel.h"
#include "NDI/NDISourcesView.h"
#include "Ping/PingMonitor.h"
#include "Ping/SpeedTestSection.h"
#include "Presets/GlobalDetail.h"
#include "Relay/RemoteAdapterPane.h"
#include "Shell/DeviceCards.h"
#include "Shell/Tool.h"
#include "Switches/NetgearView.h"
#include "Switches/UniFiView.h"
#include "Switches/LuminexView.h"
#include "Ui/DetailWidgets.h"
#include "Ui/RebuildingPane.h"
#include "Video/ATEMView.h"
#include "Video/HyperDeckView.h"
#include "Video/VideohubView.h"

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

namespace {
constexpr int danteLookupPingMs = 500;
}  // namespace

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
    registry.setNewVLANSheet([](AppModel& m, QWidget* parent) -> QDialog* {
        return new VLANEditorSheet(m, VLANEditorSheet::Mode::create(std::nullopt), parent);
    });
    registry.add(Kind::danteDevices, [](AppModel& m, const SidebarItem&) {
        DanteDevicesView::Environment env;
        // Before a device's hardware address is read from the ARP table it is pinged once, so that the
        // table has had a chance to learn it; only the ping's end matters.
        env.browser.ping = [](const std::string& ip, std::function<void()> done) {
            auto* watcher = new QFutureWatcher<void>;
            QObject::connect(watcher, &QFutureWatcher<void>::finished, [watcher, done] {
                done();
                watcher->deleteLater();
            });
            watcher->setFuture(QtConcurrent::run([ip] { PingMonitor::ping(ip, danteLookupPingMs, std::nullopt); }));
        };
        return new DanteDevicesView(m, nullptr, std::move(env));
    });
    registry.add(Kind::console, [](AppModel& m, const SidebarItem&) {
        CommandConsoleView::Options options;
        options.learning.ping = [](const std::string& host, int waitMs) { return PingMonitor::ping(host, waitMs, std::nullopt); };
        return new CommandConsoleView(m, std::move(options));
    });
    registry.add(Kind::displays, [](AppModel& m, const SidebarItem&) { return new DisplaysView(m, *m.displays()); });
    registry.add(Kind::projectors, [](AppModel& m, const SidebarItem&) { return new ProjectorsView(m, *m.projectors()); });
    registry.add(Kind::power, [](AppModel& m, const SidebarItem&) { return new PowerView(m, *m.power()); });
    registry.add(Kind::atem, [](AppModel& m, const SidebarItem&) { return new ATEMView(m, *m.atem()); });
    registry.add(Kind::shureWireless, [](AppModel& m, const SidebarItem&) { return new ShureWirelessView(m, *m.shureWireless()); });
    registry.add(Kind::qsys, [](AppModel& m, const SidebarItem&) { return new QSYSView(m, *m.qsys()); });
    registry.add(Kind::shureAudio, [](AppModel& m, const SidebarItem&) { return new ShureAudioView(m, *m.shureAudio()); });
    registry.add(Kind::videohub, [](AppModel& m, const SidebarItem&) { return new VideohubView(m, *m.videohub()); });
    registry.add(Kind::hyperdeck, [](AppModel& m, const SidebarItem&) { return new HyperDeckView(m, *m.hyperdeck()); });
    registry.add(Kind::kumo, [](AppModel& m, const SidebarItem&) { return new KumoView(m, *m.kumo()); });
    registry.add(Kind::netgear, [](AppModel& m, const SidebarItem&) { return new NetgearView(m, *m.netgear()); });
    registry.add(Kind::unifi, [](AppModel& m, const SidebarItem&) {
        return new UniFiView(*m.unifi(), UniFiView::Options{DeviceCards::factory(m), {}});
    });
    registry.add(Kind::dmx, [](AppModel& m, const SidebarItem&) { return new DMXViewerView(m); });
    registry.add(Kind::luminex, [](AppModel& m, const SidebarItem&) { return new LuminexView(m, *m.luminex()); });
    registry.add(Kind::birddog, [](AppModel& m, const SidebarItem&) { return new ViscaCameraView(m, *m.birddog()); });
    registry.add(Kind::sonyPTZ, [](AppModel& m, const SidebarItem&) { return new ViscaCameraView(m, *m.sonyPTZ()); });
    registry.add(Kind::panasonicPTZ, [](AppModel& m, const SidebarItem&) { return new PanasonicPTZView(m, *m.ptz()); });
    registry.add(Kind::ledWalls, [](AppModel& m, const SidebarItem&) { return new LEDWallView(m, *m.ledWalls()); });
    registry.add(Kind::tesira, [](AppModel& m, const SidebarItem&) { return new TesiraView(m, *m.tesira()); });
    registry.add(Kind::matrix, [](AppModel& m, const SidebarItem&) { return new MatrixView(m, *m.matrix()); });
    registry.add(Kind::ndi, [](AppModel& m, const SidebarItem&) { return new NDISourcesView(m, NDIRouter::ownedBy(m)); });
    return registry;
}
