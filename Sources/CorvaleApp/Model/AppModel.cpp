#include "Model/AppModel.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include "Platform/AtomicFile.h"
#include "Console/ConsoleManager.h"
#include "Platform/Defaults.h"
#include "Platform/Keychain.h"
#include "Platform/Migration.h"
#include "Model/ModelUI.h"
#include "Ping/PingMonitor.h"
#include "Model/PlaceholderServices.h"
#include "Library/PresetLibrary.h"
#include "Platform/PrivilegedRunner.h"
#include "Platform/Shell.h"
#include "Ping/SpeedTestRunner.h"
#include "Foundation/Text.h"
#include "Shell/Tool.h"
#include "Platform/TouchIDGate.h"
#include "Interfaces/TrafficMonitor.h"
#include "Console/WakeOnLANSender.h"
#include "Relay/WindowsRelayService.h"

AppModel::AppModel() : AppModel(Environment{}) {}

AppModel::AppModel(Environment environment) : m_env(std::move(environment)) {
    if (!m_env.readSnapshot) m_env.readSnapshot = [] { return NetworkReader::snapshot(); };
    if (!m_env.runPrivileged) m_env.runPrivileged = PrivilegedRunner::run;
    if (!m_env.runTool) m_env.runTool = [](const std::string& path, const std::vector<std::string>& args) {
        return Shell::run(path, args);
    };
    if (!m_env.ui) m_env.ui = std::make_shared<HeadlessModelUI>();
    if (!m_env.wakeOnLAN) m_env.wakeOnLAN = std::make_shared<SocketWakeOnLANSender>();
    construct();
}

AppModel::~AppModel() = default;

void AppModel::construct() {
    // 1. The device services, in a fixed order; each lives as long as the model.
    m_unifi = new UniFiService(this);
    m_netgear = new NetgearService(this);
    m_luminex = new LuminexService(this);
    m_windowsRelay = m_env.relayTransport ? new WindowsRelayService(std::move(m_env.relayTransport), this)
                                          : new WindowsRelayService(this);
    m_dmxScenes = new DMXSceneStore(this);
    m_atem = new ATEMClient(this);
    m_videohub = new VideohubClient(this);
    m_hyperdeck = new HyperDeckClient(this);
    m_kumo = new KumoClient(this);
    m_ptz = new PanasonicPTZClient(this);
    m_birddog = new ViscaCameraClient(ViscaCameraClient::Brand::birddog, this);
    m_sonyPTZ = new ViscaCameraClient(ViscaCameraClient::Brand::sony, this);
    m_shureWireless = new ShureWirelessManager(this);
    m_projectors = new ProjectorsManager(this);
    m_qsys = new QSYSClient(this);
    m_tesira = new TesiraClient(this);
    m_displays = new DisplaysManager(this);
    m_shureAudio = new ShureAudioManager(this);
    m_power = new PowerManager(this);
    m_matrix = new MatrixClient(this);
    m_speedTest = new SpeedTestRunner(this);
    m_ledWalls = new LEDWallManager(this);

    // 2–4. The library starts empty; the console, the pinger and the traffic monitor.
    m_console = new ConsoleManager(this);
    m_showPing = Defaults::boolValue(QStringLiteral("showPing")).value_or(false);
    m_pinger = new PingMonitor(this);
    m_traffic = new TrafficMonitor(this);

    // 6–8. Saved password, Touch ID, hidden services.
    m_hasSavedPassword = Keychain::exists(Keychain::currentService) || Keychain::exists(Keychain::formerService);
    m_requireTouchID = TouchIDGate::enabled();
    if (const auto hidden = Defaults::stringList(QStringLiteral("hiddenServices")))
        for (const auto& name : *hidden) m_hiddenServices.insert(name.toStdString());

    // 10–11. The library file and the remembered interfaces.
    const QString folder = m_env.supportDirectory ? *m_env.supportDirectory : Migration::supportDirectory();
    m_storePath = QDir(folder).filePath(QStringLiteral("presets.json"));
    m_knownDevices = Defaults::textMap(QStringLiteral("knownServiceDevices"));
    m_knownRemote = Defaults::textMap(QStringLiteral("knownRemoteAdapters"));

    // 13. Load.
    load();

    // 14. Follow Windows adapters that the PC renamed.
    QPointer<AppModel> weak(this);
    m_windowsRelay->onAdapters = [weak](QString relayId, std::vector<WindowsRelay::Adapter> adapters) {
        if (weak) weak->followRemoteRenames(relayId, adapters);
    };

    // 15. The ping list shown last time, or the first one.
    std::optional<Uuid> active;
    if (const auto stored = Defaults::stringValue(QStringLiteral("activePingGroup")))
        if (const auto id = Uuid::parse(stored->toStdString()))
            for (const auto& group : m_pingGroups)
                if (group.id == *id) { active = *id; break; }
    if (!active && !m_pingGroups.empty()) active = m_pingGroups.front().id;
    setActivePingGroup(active);  // stores the default again and hands the list to the pinger
    syncPinger();

    // 16. Development hooks.
    runDevelopmentHooks();

    // 17–19. First refresh, the timer, and a refresh whenever the application becomes active.
    refresh();
    m_timer = new QTimer(this);
    m_timer->setInterval(static_cast<int>(m_env.refreshInterval.count()));
    connect(m_timer, &QTimer::timeout, this, &AppModel::refresh);
    m_timer->start();
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive) refresh();
        });

    if (m_unreadableLibrary) {
        // Told once, after the window had a chance to appear.
        QTimer::singleShot(0, this, [this] {
            m_env.ui->activate();
            m_env.ui->alert("Vantrel", m_unreadableReason.toStdString());
        });
    }
}

// ---- Development hooks ------------------------------------------------------------------------

void AppModel::runDevelopmentHooks() {
    const QProcessEnvironment env = m_env.environment ? *m_env.environment : QProcessEnvironment::systemEnvironment();
    if (env.isEmpty()) return;
    auto later = [this](double seconds, std::function<void()> action) {
        QTimer::singleShot(static_cast<int>(seconds * 1000 * m_env.hookDelayScale), this, std::move(action));
    };
    if (env.contains(QStringLiteral("CORVALE_EXPAND_ALL"))) {
        std::set<Uuid> all;
        for (const auto& preset : m_presets) all.insert(preset.id);
        setExpanded(std::move(all));
    }
    if (env.contains(QStringLiteral("CORVALE_SHOW_GLOBAL")) && !m_globals.empty())
        setSelection(SidebarItem::global(m_globals.front().id));
    if (env.contains(QStringLiteral("CORVALE_SELECT")))
        resolveSelectionHook(env.value(QStringLiteral("CORVALE_SELECT")).toStdString());
    if (env.contains(QStringLiteral("CORVALE_OPEN"))) {
        const std::string value = env.value(QStringLiteral("CORVALE_OPEN")).toStdString();
        later(1.0, [this, value] { openHook(value); });
    }
    if (env.contains(QStringLiteral("CORVALE_SPEEDTEST"))) {
        const QString device = env.value(QStringLiteral("CORVALE_SPEEDTEST"));
        later(2.0, [this, device] { m_speedTest->run(device); });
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
    for (const auto& plan : m_plannedVLANs)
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

// ---- Loading and saving the library --------------------------------------------------------------

void AppModel::load() {
    QFile file(m_storePath);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            keepUnreadableLibrary(file.errorString());
        } else {
            const QByteArray bytes = file.readAll();
            file.close();
            const auto decoded = PresetLibrary::decode(std::string_view(bytes.constData(), bytes.size()));
            if (decoded.ok()) {
                const PresetLibrary& library = decoded.value();
                setPresets(library.presets);
                setGlobals(library.globals);
                setPingGroups(library.pingGroups);
                setPlannedVLANs(library.plannedVLANs);
                setConsoleDevices(library.consoleDevices);
            } else {
                keepUnreadableLibrary(QString::fromStdString(decoded.error()));
            }
        }
    }
    m_loaded = true;
}

// A library that exists but cannot be read is moved aside, so that the first change cannot replace the
// user's presets with an empty library.
void AppModel::keepUnreadableLibrary(const QString& reason) {
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    const QString aside = m_storePath + QStringLiteral(".unreadable-") + stamp;
    const QString name = QFileInfo(aside).fileName();
    m_unreadableLibrary = true;
    if (QFile::rename(m_storePath, aside)) {
        m_unreadableReason = QStringLiteral("Vantrel couldn’t read its preset library (%1). The file was kept as "
                                            "“%2” in %3, and Vantrel starts with an empty library.")
                                 .arg(reason, name, QFileInfo(aside).absolutePath());
    } else {
        // It could not be moved: nothing may be written over it during this run.
        m_unreadableReason = QStringLiteral("Vantrel couldn’t read its preset library (%1) and couldn’t move it "
                                            "aside. Changes to presets won’t be saved until Vantrel is restarted.")
                                 .arg(reason);
        m_storePath.clear();
    }
}

void AppModel::save() {
    if (!m_loaded || m_storePath.isEmpty()) return;
    const auto bytes = encodedLibrary();
    if (!bytes) return;
    const auto error = AtomicFile::write(m_storePath, *bytes);
    if (!error) return;
    // A failed write keeps what is in memory; the user learns that it is not on disk yet.
    setBanner(Banner{"Couldn't save the preset library — " + error->toStdString(), true});
}

// ---- Library collections: every change is written at once -----------------------------------------

void AppModel::setPresets(std::vector<NetworkPreset> presets) {
    m_presets = std::move(presets);
    emit presetsChanged();
    save();
}

void AppModel::setGlobals(std::vector<GlobalPreset> globals) {
    m_globals = std::move(globals);
    emit globalsChanged();
    save();
}

void AppModel::setPingGroups(std::vector<PingGroup> groups) {
    m_pingGroups = std::move(groups);
    emit pingGroupsChanged();
    save();
    syncPinger();
}

void AppModel::setPlannedVLANs(std::vector<PlannedVLAN> plans) {
    m_plannedVLANs = std::move(plans);
    emit plannedVLANsChanged();
    save();
}

void AppModel::setConsoleDevices(std::vector<ConsoleDevice> devices) {
    m_consoleDevices = std::move(devices);
    emit consoleDevicesChanged();
    save();
}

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

void AppModel::setHasSavedPassword(bool saved) {
    m_hasSavedPassword = saved;
    emit hasSavedPasswordChanged();
}

void AppModel::setRequireTouchID(bool require) {
    m_requireTouchID = require;
    emit requireTouchIDChanged();
    Defaults::set(QStringLiteral("requireTouchID"), require);
}

void AppModel::setBanner(std::optional<Banner> banner) {
    m_banner = std::move(banner);
    emit bannerChanged();
}

void AppModel::setBusy(bool busy) {
    m_busy = busy;
    emit busyChanged();
}

void AppModel::setTempAliases(std::vector<TempAlias> aliases) {
    m_tempAliases = std::move(aliases);
    emit tempAliasesChanged();
}

// ---- Device requests ------------------------------------------------------------------------------

std::optional<std::string> AppModel::hostRequest(SidebarItem::Kind family) const {
    const auto it = m_hostRequests.find(family);
    if (it == m_hostRequests.end()) return std::nullopt;
    return it->second;
}

void AppModel::setHostRequest(SidebarItem::Kind family, std::optional<std::string> host) {
    if (host)
        m_hostRequests[family] = *host;
    else
        m_hostRequests.erase(family);
    emit deviceRequestChanged(static_cast<int>(family));
}

std::optional<std::string> AppModel::takeHostRequest(SidebarItem::Kind family) {
    auto host = hostRequest(family);
    if (host) setHostRequest(family, std::nullopt);
    return host;
}

void AppModel::setDisplayRequest(std::optional<DisplayRequest> request) {
    m_displayRequest = std::move(request);
    emit deviceRequestChanged(static_cast<int>(SidebarItem::Kind::displays));
}

void AppModel::setPowerRequest(std::optional<PowerRequest> request) {
    m_powerRequest = std::move(request);
    emit deviceRequestChanged(static_cast<int>(SidebarItem::Kind::power));
}

void AppModel::setLEDRequest(std::optional<LEDRequest> request) {
    m_ledRequest = std::move(request);
    emit deviceRequestChanged(static_cast<int>(SidebarItem::Kind::ledWalls));
}

void AppModel::setMatrixRequest(std::optional<MatrixRequest> request) {
    m_matrixRequest = std::move(request);
    emit deviceRequestChanged(static_cast<int>(SidebarItem::Kind::matrix));
}

void AppModel::setScanRequest(std::optional<ScanRequest> request) {
    m_scanRequest = std::move(request);
    emit deviceRequestChanged(-1);
}

void AppModel::setBridgeCheck(std::optional<BridgeCheckRequest> request) {
    m_bridgeCheck = std::move(request);
    emit deviceRequestChanged(-1);
}

std::optional<std::string> AppModel::encodedLibrary() const {
    PresetLibrary library{m_presets, m_globals, m_pingGroups, m_plannedVLANs, m_consoleDevices};
    return PresetLibrary::encode(library);
}
