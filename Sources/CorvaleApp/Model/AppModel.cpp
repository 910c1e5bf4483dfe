#include "Model/AppModel.h"

#include <QDir>
#include <QGuiApplication>

#include "Foundation/Text.h"
#include "Model/Internal/ChangeRunner.h"
#include "Model/Internal/DeviceRequestBoard.h"
#include "Model/Internal/DeviceServices.h"
#include "Model/Internal/LibraryStore.h"
#include "Model/Internal/NetworkState.h"
#include "Model/ModelUI.h"
#include "Ping/SpeedTestRunner.h"
#include "Platform/Defaults.h"
#include "Platform/Migration.h"
#include "Platform/PrivilegedRunner.h"
#include "Platform/Shell.h"
#include "Console/WakeOnLANSender.h"
#include "DMX/DMXSceneStore.h"
#include "Switches/LuminexService.h"
#include "Relay/WindowsRelayService.h"
#include "Shell/Tool.h"

AppModel::AppModel() : AppModel(Environment{}) {}

AppModel::AppModel(Environment environment) : m_env(std::move(environment)) {
    if (!m_env.readSnapshot) m_env.readSnapshot = [] { return NetworkReader::snapshot(); };
    if (!m_env.runPrivileged) m_env.runPrivileged = PrivilegedRunner::run;
    if (!m_env.runTool) m_env.runTool = [](const std::string& path, const std::vector<std::string>& args) {
        return Shell::run(path, args);
    };
    if (!m_env.ui) m_env.ui = std::make_shared<HeadlessModelUI>();
    if (!m_env.wakeOnLAN) m_env.wakeOnLAN = std::make_shared<SocketWakeOnLANSender>();
    if (!m_env.schedule)
        m_env.schedule = [this](std::chrono::milliseconds delay, std::function<void()> action) {
            QTimer::singleShot(delay, this, std::move(action));
        };
    construct();
}

AppModel::~AppModel() {
    // A change made in this turn still reaches the file; nothing of the owners may call back into a
    // model that is going away.
    m_library->flush();
    for (QObject* owner : std::initializer_list<QObject*>{m_library, m_network, m_runner, m_requests})
        owner->disconnect(this);
    m_network->servicesPublished = nullptr;
    m_network->published = nullptr;
}

void AppModel::construct() {
    // The device services, in a fixed order; each lives as long as the model. The library, the network
    // state and the change runner are in place before anything can ask for them.
    m_devices = std::make_unique<DeviceServices>(this, std::move(m_env.relayTransport), m_env.readCounters);
    KeptFile::Options libraryFile;
    libraryFile.timers = m_env.saveTimers;
    m_library = new LibraryStore(libraryFile, this);
    m_network = new NetworkState(m_env.readSnapshot, this);
    m_runner = new ChangeRunner(m_env.runPrivileged, m_env.ui, m_env.privilegedTimeLimit, this);
    m_requests = new DeviceRequestBoard(this);
    connectOwners();

    m_showPing = Defaults::boolValue(QStringLiteral("showPing")).value_or(false);
    if (const auto hidden = Defaults::stringList(QStringLiteral("hiddenServices")))
        for (const auto& name : *hidden) m_hiddenServices.insert(name.toStdString());

    // The library file, in the support folder (moved over from the former product's on first use).
    const QString folder = m_env.supportDirectory ? *m_env.supportDirectory : Migration::supportDirectory();
    m_library->load(QDir(folder).filePath(QStringLiteral("presets.json")));

    // Follow Windows adapters that the PC renamed.
    QPointer<AppModel> weak(this);
    m_devices->windowsRelay->onAdapters = [weak](QString relayId, std::vector<WindowsRelay::Adapter> adapters) {
        if (weak) weak->followRemoteRenames(relayId, adapters);
    };

    // The ping list shown last time, or the first one.
    std::optional<Uuid> active;
    if (const auto stored = Defaults::stringValue(QStringLiteral("activePingGroup")))
        if (const auto id = Uuid::parse(stored->toStdString()))
            for (const auto& group : m_library->pingGroups())
                if (group.id == *id) { active = *id; break; }
    if (!active && !m_library->pingGroups().empty()) active = m_library->pingGroups().front().id;
    setActivePingGroup(active);  // stores the default again and hands the list to the pinger
    syncPinger();

    runDevelopmentHooks();

    // The first refresh, the timer, and a refresh whenever the application becomes active.
    refresh();
    m_timer = new QTimer(this);
    m_timer->setInterval(static_cast<int>(m_env.refreshInterval.count()));
    connect(m_timer, &QTimer::timeout, this, &AppModel::refresh);
    m_timer->start();
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive) refresh();
        });

    // Every file the program keeps reports here how saving it goes.
    for (SaveStatus* status : {&m_library->status(), &Defaults::saveStatus(), &m_devices->dmxScenes->saveStatus(),
                               &m_devices->luminex->eventsSaveStatus()})
        watchSaving(*status);
    updateSaveNotice();  // a write that failed before the model was made
    // Files set aside while starting are told once, after the window had a chance to appear.
    QTimer::singleShot(0, this, &AppModel::tellSetAside);
}

// The owners' change signals are the model's own.
void AppModel::connectOwners() {
    connect(m_library, &LibraryStore::presetsChanged, this, &AppModel::presetsChanged);
    connect(m_library, &LibraryStore::globalsChanged, this, &AppModel::globalsChanged);
    connect(m_library, &LibraryStore::pingGroupsChanged, this, &AppModel::pingGroupsChanged);
    connect(m_library, &LibraryStore::plannedVLANsChanged, this, &AppModel::plannedVLANsChanged);
    connect(m_library, &LibraryStore::consoleDevicesChanged, this, &AppModel::consoleDevicesChanged);

    connect(m_network, &NetworkState::servicesChanged, this, &AppModel::servicesChanged);
    connect(m_network, &NetworkState::vlansChanged, this, &AppModel::vlansChanged);
    connect(m_network, &NetworkState::vlanCapableChanged, this, &AppModel::vlanCapableChanged);
    connect(m_network, &NetworkState::serviceOrderChanged, this, &AppModel::serviceOrderChanged);
    connect(m_network, &NetworkState::internetDeviceChanged, this, &AppModel::internetDeviceChanged);
    connect(m_network, &NetworkState::routesChanged, this, &AppModel::routesChanged);
    connect(m_network, &NetworkState::refreshed, this, &AppModel::refreshed);
    m_network->servicesPublished = [this] { followRenames(m_network->services()); };
    m_network->published = [this] { afterSnapshot(); };

    connect(m_runner, &ChangeRunner::busyChanged, this, &AppModel::busyChanged);
    connect(m_runner, &ChangeRunner::hasSavedPasswordChanged, this, &AppModel::hasSavedPasswordChanged);
    connect(m_runner, &ChangeRunner::requireTouchIDChanged, this, &AppModel::requireTouchIDChanged);
    connect(m_runner, &ChangeRunner::passwordNotSaved, this,
            [this] { flash("Couldn't save the password in the keychain.", true); });

    connect(m_requests, &DeviceRequestBoard::hostRequestChanged, this, &AppModel::hostRequestChanged);
    connect(m_requests, &DeviceRequestBoard::displayRequestChanged, this, &AppModel::displayRequestChanged);
    connect(m_requests, &DeviceRequestBoard::powerRequestChanged, this, &AppModel::powerRequestChanged);
    connect(m_requests, &DeviceRequestBoard::ledRequestChanged, this, &AppModel::ledRequestChanged);
    connect(m_requests, &DeviceRequestBoard::matrixRequestChanged, this, &AppModel::matrixRequestChanged);
    connect(m_requests, &DeviceRequestBoard::scanRequestChanged, this, &AppModel::scanRequestChanged);
    connect(m_requests, &DeviceRequestBoard::bridgeCheckChanged, this, &AppModel::bridgeCheckChanged);
}

// ---- Owned services ---------------------------------------------------------------------------------

UniFiService* AppModel::unifi() const { return m_devices->unifi; }
NetgearService* AppModel::netgear() const { return m_devices->netgear; }
LuminexService* AppModel::luminex() const { return m_devices->luminex; }
WindowsRelayService* AppModel::windowsRelay() const { return m_devices->windowsRelay; }
DMXSceneStore* AppModel::dmxScenes() const { return m_devices->dmxScenes; }
ATEMClient* AppModel::atem() const { return m_devices->atem; }
VideohubClient* AppModel::videohub() const { return m_devices->videohub; }
HyperDeckClient* AppModel::hyperdeck() const { return m_devices->hyperdeck; }
KumoClient* AppModel::kumo() const { return m_devices->kumo; }
PanasonicPTZClient* AppModel::ptz() const { return m_devices->ptz; }
ViscaCameraClient* AppModel::birddog() const { return m_devices->birddog; }
ViscaCameraClient* AppModel::sonyPTZ() const { return m_devices->sonyPTZ; }
ShureWirelessManager* AppModel::shureWireless() const { return m_devices->shureWireless; }
ProjectorsManager* AppModel::projectors() const { return m_devices->projectors; }
QSYSClient* AppModel::qsys() const { return m_devices->qsys; }
TesiraClient* AppModel::tesira() const { return m_devices->tesira; }
DisplaysManager* AppModel::displays() const { return m_devices->displays; }
ShureAudioManager* AppModel::shureAudio() const { return m_devices->shureAudio; }
PowerManager* AppModel::power() const { return m_devices->power; }
MatrixClient* AppModel::matrix() const { return m_devices->matrix; }
SpeedTestRunner* AppModel::speedTest() const { return m_devices->speedTest; }
LEDWallManager* AppModel::ledWalls() const { return m_devices->ledWalls; }
ConsoleManager* AppModel::console() const { return m_devices->console; }
PingMonitor* AppModel::pinger() const { return m_devices->pinger; }
TrafficMonitor* AppModel::traffic() const { return m_devices->traffic; }

// ---- Development hooks ------------------------------------------------------------------------

void AppModel::runDevelopmentHooks() {
    const QProcessEnvironment env = m_env.environment ? *m_env.environment : QProcessEnvironment::systemEnvironment();
    if (env.isEmpty()) return;
    auto later = [this](double seconds, std::function<void()> action) {
        QTimer::singleShot(static_cast<int>(seconds * 1000 * m_env.hookDelayScale), this, std::move(action));
    };
    if (env.contains(QStringLiteral("CORVALE_EXPAND_ALL"))) {
        std::set<Uuid> all;
        for (const auto& preset : m_library->presets()) all.insert(preset.id);
        setExpanded(std::move(all));
    }
    if (env.contains(QStringLiteral("CORVALE_SHOW_GLOBAL")) && !m_library->globals().empty())
        setSelection(SidebarItem::global(m_library->globals().front().id));
    if (env.contains(QStringLiteral("CORVALE_SELECT")))
        resolveSelectionHook(env.value(QStringLiteral("CORVALE_SELECT")).toStdString());
    if (env.contains(QStringLiteral("CORVALE_OPEN"))) {
        const std::string value = env.value(QStringLiteral("CORVALE_OPEN")).toStdString();
        later(1.0, [this, value] { openHook(value); });
    }
    if (env.contains(QStringLiteral("CORVALE_SPEEDTEST"))) {
        const QString device = env.value(QStringLiteral("CORVALE_SPEEDTEST"));
        later(2.0, [this, device] { m_devices->speedTest->run(device); });
    }
    if (env.contains(QStringLiteral("CORVALE_SCAN"))) {
        const std::string id = env.value(QStringLiteral("CORVALE_SCAN")).toStdString();
        later(2.0, [this, id] { setScanRequest(ScanRequest{id, true}); });
    }
    if (env.contains(QStringLiteral("CORVALE_BRIDGE_CHECK"))) {
        const std::string id = env.value(QStringLiteral("CORVALE_BRIDGE_CHECK")).toStdString();
        later(2.0, [this, id] { setBridgeCheck(BridgeCheckRequest{id, true}); });
    }
    if (env.contains(QStringLiteral("CORVALE_NEW_VLAN"))) later(1.5, [this] { setShowNewVLAN(true); });
    if (env.contains(QStringLiteral("CORVALE_SHOW_ABOUT"))) later(1.0, [this] { m_env.ui->showAbout(); });
}

void AppModel::resolveSelectionHook(const std::string& name) {
    static const std::pair<const char*, SidebarItem::Kind> fixed[] = {
        {"Service Order", SidebarItem::Kind::serviceOrder}, {"Dante Devices", SidebarItem::Kind::danteDevices},
        {"DMX", SidebarItem::Kind::dmx},                    {"Console", SidebarItem::Kind::console},
        {"NDI", SidebarItem::Kind::ndi},                    {"UniFi", SidebarItem::Kind::unifi},
    };
    for (const auto& [title, kind] : fixed)
        if (name == title) { setSelection(SidebarItem::plain(kind)); return; }
    for (const Tool tool : Tool::allCases())
        if (tool.title() == name) { setSelection(tool.sidebarItem()); return; }
    for (const auto& plan : m_library->plannedVLANs())
        if (plan.name == name) { setSelection(SidebarItem::plannedVLAN(plan.id)); return; }
    m_pendingSelection = name;
}

void AppModel::openHook(const std::string& value) {
    const auto eq = value.find('=');
    if (eq == std::string::npos) return;
    const std::string word = value.substr(0, eq);
    const std::string argument = value.substr(eq + 1);
    static const std::pair<const char*, SidebarItem::Kind> hosts[] = {
        {"qsys", SidebarItem::Kind::qsys},           {"tesira", SidebarItem::Kind::tesira},
        {"projector", SidebarItem::Kind::projectors}, {"luminex", SidebarItem::Kind::luminex},
        {"shureaudio", SidebarItem::Kind::shureAudio}, {"shurewireless", SidebarItem::Kind::shureWireless},
        {"sonyptz", SidebarItem::Kind::sonyPTZ},
    };
    for (const auto& [tool, kind] : hosts) {
        if (word == tool) {
            setHostRequest(kind, argument);
            setSelection(SidebarItem::plain(kind));
            return;
        }
    }
    if (word != "matrix") return;
    // The brand text, "@", the address: split at the first "@" only, empty pieces dropped.
    const auto at = argument.find('@');
    if (at == std::string::npos) return;
    std::vector<std::string> pieces;
    for (auto piece : {argument.substr(0, at), argument.substr(at + 1)})
        if (!piece.empty()) pieces.push_back(std::move(piece));
    if (pieces.size() != 2) return;
    const std::string wanted = Text::lowercased(pieces[0]);
    for (const auto brand : allCases<Matrix::Brand>()) {
        if (Text::lowercased(toRaw(brand)).starts_with(wanted)) {
            setMatrixRequest(MatrixRequest{pieces[1], brand});
            setSelection(SidebarItem::plain(SidebarItem::Kind::matrix));
            return;
        }
    }
}

// ---- The library: every change is published at once and written at the end of the turn -------------

const std::vector<NetworkPreset>& AppModel::presets() const { return m_library->presets(); }
const std::vector<GlobalPreset>& AppModel::globals() const { return m_library->globals(); }
const std::vector<PingGroup>& AppModel::pingGroups() const { return m_library->pingGroups(); }
const std::vector<PlannedVLAN>& AppModel::plannedVLANs() const { return m_library->plannedVLANs(); }
const std::vector<ConsoleDevice>& AppModel::consoleDevices() const { return m_library->consoleDevices(); }
QString AppModel::storePath() const { return m_library->path(); }
bool AppModel::loaded() const { return m_library->loaded(); }
void AppModel::flushLibrary() { m_library->flush(); }

void AppModel::setPresets(std::vector<NetworkPreset> presets) { m_library->setPresets(std::move(presets)); }
void AppModel::setGlobals(std::vector<GlobalPreset> globals) { m_library->setGlobals(std::move(globals)); }

void AppModel::setPingGroups(std::vector<PingGroup> groups) {
    m_library->setPingGroups(std::move(groups));
    syncPinger();
}

void AppModel::setPlannedVLANs(std::vector<PlannedVLAN> plans) { m_library->setPlannedVLANs(std::move(plans)); }
void AppModel::setConsoleDevices(std::vector<ConsoleDevice> devices) {
    m_library->setConsoleDevices(std::move(devices));
}

std::optional<std::string> AppModel::encodedLibrary() const { return m_library->encoded(); }

// ---- The network state --------------------------------------------------------------------------------

const std::vector<ServiceInfo>& AppModel::services() const { return m_network->services(); }
const std::vector<VLANInfo>& AppModel::vlans() const { return m_network->vlans(); }
const std::set<std::string>& AppModel::vlanCapable() const { return m_network->vlanCapable(); }
const std::vector<std::string>& AppModel::serviceOrder() const { return m_network->serviceOrder(); }
const std::optional<std::string>& AppModel::internetDevice() const { return m_network->internetDevice(); }
const std::map<std::string, std::vector<StaticRoute>>& AppModel::routes() const { return m_network->routes(); }

// ---- Changes with administrator rights ------------------------------------------------------------------

bool AppModel::busy() const { return m_runner->busy(); }
void AppModel::cancelRunningChange() { m_runner->cancelRunning(); }

bool AppModel::hasSavedPassword() const { return m_runner->hasSavedPassword(); }
void AppModel::setHasSavedPassword(bool saved) { m_runner->setHasSavedPassword(saved); }
bool AppModel::requireTouchID() const { return m_runner->requireTouchID(); }
void AppModel::setRequireTouchID(bool require) { m_runner->setRequireTouchID(require); }

// ---- Other state ----------------------------------------------------------------------------------

void AppModel::setConsoleFocus(std::optional<Uuid> id) {
    m_consoleFocus = id;
    emit consoleFocusChanged();
}

void AppModel::setActivePingGroup(std::optional<Uuid> id) {
    m_activePingGroup = id;
    emit activePingGroupChanged();
    if (m_activePingGroup)
        Defaults::set(QStringLiteral("activePingGroup"), QString::fromStdString(m_activePingGroup->string()));
    else
        Defaults::remove(QStringLiteral("activePingGroup"));
    syncPinger();
}

void AppModel::setShowPing(bool show) {
    m_showPing = show;
    emit showPingChanged();
    Defaults::set(QStringLiteral("showPing"), show);
    syncPinger();
}

void AppModel::setPingPaused(bool paused) {
    m_pingPaused = paused;
    emit pingPausedChanged();
    syncPinger();
}

void AppModel::setShowNewVLAN(bool show) {
    m_showNewVLAN = show;
    emit showNewVLANChanged();
}

void AppModel::setSelection(std::optional<SidebarItem> item) {
    m_selection = std::move(item);
    emit selectionChanged();
}

void AppModel::setExpanded(std::set<Uuid> ids) {
    m_expanded = std::move(ids);
    emit expandedChanged();
}

void AppModel::setBanner(std::optional<Banner> banner) {
    m_banner = std::move(banner);
    emit bannerChanged();
}

void AppModel::setTempAliases(std::vector<TempAlias> aliases) {
    m_tempAliases = std::move(aliases);
    emit tempAliasesChanged();
}

// ---- Device requests ------------------------------------------------------------------------------

std::optional<std::string> AppModel::hostRequest(SidebarItem::Kind family) const {
    return m_requests->hostRequest(family);
}

void AppModel::setHostRequest(SidebarItem::Kind family, std::optional<std::string> host) {
    m_requests->setHostRequest(family, std::move(host));
}

std::optional<std::string> AppModel::takeHostRequest(SidebarItem::Kind family) {
    auto host = hostRequest(family);
    if (host) setHostRequest(family, std::nullopt);
    return host;
}

const std::optional<DisplayRequest>& AppModel::displayRequest() const { return m_requests->displayRequest(); }
void AppModel::setDisplayRequest(std::optional<DisplayRequest> request) { m_requests->setDisplayRequest(std::move(request)); }
const std::optional<PowerRequest>& AppModel::powerRequest() const { return m_requests->powerRequest(); }
void AppModel::setPowerRequest(std::optional<PowerRequest> request) { m_requests->setPowerRequest(std::move(request)); }
const std::optional<LEDRequest>& AppModel::ledRequest() const { return m_requests->ledRequest(); }
void AppModel::setLEDRequest(std::optional<LEDRequest> request) { m_requests->setLEDRequest(std::move(request)); }
const std::optional<MatrixRequest>& AppModel::matrixRequest() const { return m_requests->matrixRequest(); }
void AppModel::setMatrixRequest(std::optional<MatrixRequest> request) { m_requests->setMatrixRequest(std::move(request)); }
const std::optional<ScanRequest>& AppModel::scanRequest() const { return m_requests->scanRequest(); }
void AppModel::setScanRequest(std::optional<ScanRequest> request) { m_requests->setScanRequest(std::move(request)); }
const std::optional<BridgeCheckRequest>& AppModel::bridgeCheck() const { return m_requests->bridgeCheck(); }
void AppModel::setBridgeCheck(std::optional<BridgeCheckRequest> request) { m_requests->setBridgeCheck(std::move(request)); }
