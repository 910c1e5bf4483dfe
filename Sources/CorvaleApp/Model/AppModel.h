#pragma once
// The application's one model object: it owns the long-lived services and the preset library, reads the
// network state every few seconds, and carries out every change the windows and menus ask for. It lives
// on the main thread for the whole run; views read its state and listen to its change signals.
#include <QObject>
#include <QPointer>
#include <QProcessEnvironment>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Interfaces/ApplyPlan.h"
#include "Console/Console.h"
#include "Interfaces/Credentials.h"
#include "Shell/DeviceRequests.h"
#include "Library/GlobalPreset.h"
#include "Library/NetworkPreset.h"
#include "Interfaces/NetworkReader.h"
#include "Ping/Ping.h"
#include "Interfaces/PrivilegedTask.h"
#include "Interfaces/Routing.h"
#include "Interfaces/ServiceInfo.h"
#include "Interfaces/Traffic.h"
#include "Shell/SidebarItem.h"
#include "Interfaces/VLAN.h"
#include "Platform/AppleScriptHost.h"
#include "Relay/WindowsRelay.h"
#include "Relay/WindowsRelayService.h"

class ModelUI;
struct RemoteApplyRun;
class WakeOnLANSender;
class ChangeRunner;
class DeviceRequestBoard;
struct DeviceServices;
class LibraryStore;
class NetworkState;
class SaveStatus;
class Timers;

class UniFiService;
class NetgearService;
class LuminexService;
class DMXSceneStore;
class ATEMClient;
class VideohubClient;
class HyperDeckClient;
class KumoClient;
class PanasonicPTZClient;
class ViscaCameraClient;
class ShureWirelessManager;
class ProjectorsManager;
class QSYSClient;
class TesiraClient;
class DisplaysManager;
class ShureAudioManager;
class PowerManager;
class MatrixClient;
class SpeedTestRunner;
class LEDWallManager;
class ConsoleManager;
class PingMonitor;
class TrafficMonitor;

// A read-and-write handle on one library record. Reads give the current record, or the copy taken when
// the handle was made once the record is gone; writes replace the record and are dropped once it is gone.
template <class T>
struct Binding {
    std::function<T()> get;
    std::function<void(const T&)> set;
};

class AppModel : public QObject {
    Q_OBJECT

public:
    // Everything the model reaches outside itself, replaceable for tests.
    struct Environment {
        std::function<NetworkReader::Snapshot()> readSnapshot;  // default: NetworkReader::snapshot
        std::function<ApplyResult(const PrivilegedTask&, const std::optional<Keychain::Credentials>&,
                                  const AppleScriptHost::Limits&)>
            runPrivileged;                                       // default: PrivilegedRunner::run
        std::chrono::milliseconds privilegedTimeLimit{90000};    // a change still running then is ended
        std::function<std::string(const std::string&, const std::vector<std::string>&)> runTool;  // Shell::run
        std::shared_ptr<ModelUI> ui;                             // the windows hand in theirs
        std::shared_ptr<WakeOnLANSender> wakeOnLAN;              // default: interface-bound UDP sockets
        std::unique_ptr<RelayTransport> relayTransport;          // default: the relay service's own
        std::optional<QProcessEnvironment> environment;          // development hooks; default: the process's
        std::optional<QString> supportDirectory;                 // default: Migration::supportDirectory()
        std::chrono::milliseconds refreshInterval{4000};
        std::chrono::milliseconds followUpRefreshDelay{2000};
        // Runs an action once after a delay on the main thread; default: a single-shot timer.
        std::function<void(std::chrono::milliseconds, std::function<void()>)> schedule;
        std::chrono::milliseconds bannerDuration{3000};
        // The timers of the library's retries after a failed write; default: the event loop's.
        std::shared_ptr<Timers> saveTimers;
        // The traffic monitor's reading of the interface counters; default: the statistics tool.
        std::function<std::map<std::string, InterfaceCounters>()> readCounters;
        double hookDelayScale = 1.0;                             // the development hooks' 1.0–2.0 s delays
    };

    struct Banner {
        std::string text;
        bool isError = false;
        bool operator==(const Banner&) const = default;
    };

    // A temporary second address added to an interface during this run; identified by `ip`.
    struct TempAlias {
        std::string service;
        std::string device;
        std::string ip;
        std::string mask;
        bool operator==(const TempAlias&) const = default;
    };

    struct LocalSubnet {
        std::string name;
        std::string ip;
        std::string mask;
        bool operator==(const LocalSubnet&) const = default;
    };

    struct StrandedEntry {
        std::string name;
        int count = 0;
        bool operator==(const StrandedEntry&) const = default;
    };

    enum class VLANSupport { supported, adapterMissing, unsupported, notApplicable };

    struct VLANParent {
        ServiceInfo info;
        VLANSupport support;
    };

    struct RemoteAdapter {
        QString relayId;
        QString relayName;
        WindowsRelay::Adapter adapter;
    };

    AppModel();
    explicit AppModel(Environment environment);
    ~AppModel() override;

    // ---- Services owned for the whole run -------------------------------------------------------
    UniFiService* unifi() const;
    NetgearService* netgear() const;
    LuminexService* luminex() const;
    WindowsRelayService* windowsRelay() const;
    DMXSceneStore* dmxScenes() const;
    ATEMClient* atem() const;
    VideohubClient* videohub() const;
    HyperDeckClient* hyperdeck() const;
    KumoClient* kumo() const;
    PanasonicPTZClient* ptz() const;
    ViscaCameraClient* birddog() const;
    ViscaCameraClient* sonyPTZ() const;
    ShureWirelessManager* shureWireless() const;
    ProjectorsManager* projectors() const;
    QSYSClient* qsys() const;
    TesiraClient* tesira() const;
    DisplaysManager* displays() const;
    ShureAudioManager* shureAudio() const;
    PowerManager* power() const;
    MatrixClient* matrix() const;
    SpeedTestRunner* speedTest() const;
    LEDWallManager* ledWalls() const;
    ConsoleManager* console() const;
    PingMonitor* pinger() const;
    TrafficMonitor* traffic() const;

    // ---- Device requests ------------------------------------------------------------------------
    // The address requested for a single-device panel, keyed by the panel's sidebar item (atem, videohub,
    // hyperdeck, kumo, panasonicPTZ, birddog, sonyPTZ, shureWireless, netgear, luminex, projectors, qsys,
    // tesira, shureAudio).
    std::optional<std::string> hostRequest(SidebarItem::Kind family) const;
    void setHostRequest(SidebarItem::Kind family, std::optional<std::string> host);
    // Reads the family's request and clears it, as a panel does when it takes it.
    std::optional<std::string> takeHostRequest(SidebarItem::Kind family);
    const std::optional<DisplayRequest>& displayRequest() const;
    void setDisplayRequest(std::optional<DisplayRequest> request);
    const std::optional<PowerRequest>& powerRequest() const;
    void setPowerRequest(std::optional<PowerRequest> request);
    const std::optional<LEDRequest>& ledRequest() const;
    void setLEDRequest(std::optional<LEDRequest> request);
    const std::optional<MatrixRequest>& matrixRequest() const;
    void setMatrixRequest(std::optional<MatrixRequest> request);
    const std::optional<ScanRequest>& scanRequest() const;
    void setScanRequest(std::optional<ScanRequest> request);
    const std::optional<BridgeCheckRequest>& bridgeCheck() const;
    void setBridgeCheck(std::optional<BridgeCheckRequest> request);

    // ---- The library ----------------------------------------------------------------------------
    const std::vector<NetworkPreset>& presets() const;
    void setPresets(std::vector<NetworkPreset> presets);
    const std::vector<GlobalPreset>& globals() const;
    void setGlobals(std::vector<GlobalPreset> globals);
    const std::vector<PingGroup>& pingGroups() const;
    void setPingGroups(std::vector<PingGroup> groups);
    const std::vector<PlannedVLAN>& plannedVLANs() const;
    void setPlannedVLANs(std::vector<PlannedVLAN> plans);
    const std::vector<ConsoleDevice>& consoleDevices() const;
    void setConsoleDevices(std::vector<ConsoleDevice> devices);
    QString storePath() const;
    bool loaded() const;
    // Writes a library change that is still waiting for the end of the event-loop turn.
    void flushLibrary();

    // ---- Other published state ------------------------------------------------------------------
    const std::optional<Uuid>& consoleFocus() const { return m_consoleFocus; }
    void setConsoleFocus(std::optional<Uuid> id);
    const std::optional<Uuid>& activePingGroup() const { return m_activePingGroup; }
    void setActivePingGroup(std::optional<Uuid> id);
    bool showPing() const { return m_showPing; }
    void setShowPing(bool show);
    bool pingPaused() const { return m_pingPaused; }
    void setPingPaused(bool paused);
    const std::vector<ServiceInfo>& services() const;
    const std::vector<VLANInfo>& vlans() const;
    bool showNewVLAN() const { return m_showNewVLAN; }
    void setShowNewVLAN(bool show);
    const std::set<std::string>& vlanCapable() const;
    const std::vector<std::string>& serviceOrder() const;
    const std::optional<std::string>& internetDevice() const;
    const std::map<std::string, std::vector<StaticRoute>>& routes() const;
    const std::optional<SidebarItem>& selection() const { return m_selection; }
    void setSelection(std::optional<SidebarItem> item);
    const std::optional<std::string>& pendingSelection() const { return m_pendingSelection; }
    const std::set<Uuid>& expanded() const { return m_expanded; }
    void setExpanded(std::set<Uuid> ids);
    const std::optional<Banner>& banner() const { return m_banner; }
    // While a file the program keeps is unsaved (its last write failed): what the user reads until a write
    // of it works, one line a kind of file ("Couldn't save the preset library — No space left on
    // device"). Shown beside the banner, never replaced by it. None: everything is saved.
    const std::optional<std::string>& saveNotice() const { return m_saveNotice; }
    bool busy() const;
    // Ends a change in progress without a word; for quitting while one runs.
    void cancelRunningChange();
    // Before quitting: writes what is pending of every file the program keeps, and while one of them can't
    // be written asks whether to quit anyway (naming the folders). False: the user chose to stay.
    bool readyToQuit();
    // Writes what is pending of every file the program keeps, now, asking nothing (the system ends the
    // program). True when everything is saved.
    bool saveEverything();
    bool hasSavedPassword() const;
    void setHasSavedPassword(bool saved);
    bool requireTouchID() const;
    void setRequireTouchID(bool require);
    const std::set<std::string>& hiddenServices() const { return m_hiddenServices; }
    const std::vector<TempAlias>& tempAliases() const { return m_tempAliases; }
    bool refreshing() const;

    // ---- Refresh --------------------------------------------------------------------------------
    void refresh();

    // ---- Apply ----------------------------------------------------------------------------------
    void apply(const NetworkPreset& preset);
    void apply(const GlobalPreset& global);
    // Runs one change with administrator rights: saved password (after the Touch ID gate) or the prompt,
    // then the banner and two refreshes, or the alert. True when the change was made.
    // `explainFailure`, when given, runs after a failure while no other change can start and adds its
    // text to the alert.
    bool runPrivileged(const PrivilegedTask& task, const std::string& success, const std::string& failure,
                       const std::function<std::string(const std::string& message)>& explainFailure = {});
    // A banner that goes away by itself after a few seconds unless another text replaced it.
    void flash(const std::string& text, bool isError = false);
    // The forget-password commands: removes the saved administrator password and says so in a banner
    // once the keychain has answered (an error banner when it kept the password).
    void forgetSavedPassword();

    // ---- Services, presets in force, remote adapters --------------------------------------------
    std::vector<ServiceInfo> enabledServices() const;
    std::vector<ServiceInfo> visibleServices() const;
    void setHidden(const std::string& name, bool hidden);
    std::optional<ServiceInfo> service(const std::string& name) const;
    std::optional<RemoteAdapter> remoteAdapter(const std::string& key) const;
    std::string displayName(const std::string& key) const;
    bool canApply(const NetworkPreset& preset) const;
    // Applies presets of Windows adapters one after another; `done` gets true when every one was taken.
    void applyRemote(std::vector<NetworkPreset> presets, const std::string& title,
                     std::function<void(bool)> done = {});
    std::vector<StrandedEntry> strandedPresets(const std::optional<std::string>& relayId) const;
    std::vector<std::string> remoteKeys() const;
    void presetFromRemote(const std::string& key);
    std::optional<NetworkPreset> activePreset(const std::string& key) const;
    bool isActive(const GlobalPreset& global) const;
    std::optional<std::string> selectedInterfaceKey() const;
    std::optional<std::string> defaultService() const;
    void followRemoteRenames(const QString& relayId, const std::vector<WindowsRelay::Adapter>& adapters);

    // ---- Renames --------------------------------------------------------------------------------
    void followRenames(const std::vector<ServiceInfo>& services);
    void moveInterfaceData(const std::map<std::string, std::string>& renames, bool announce);

    // ---- VLANs ----------------------------------------------------------------------------------
    std::optional<VLANInfo> vlan(const ServiceInfo& service) const;
    std::vector<VLANInfo> vlans(const ServiceInfo& service) const;
    std::optional<std::string> serviceName(const std::string& device) const;
    VLANSupport vlanSupport(const ServiceInfo& service) const;
    std::vector<VLANParent> vlanParents() const;
    std::vector<std::string> vlanErrors(const std::string& name, const std::string& tag,
                                        const std::string& parentDevice) const;
    bool createVLAN(const std::string& name, std::int64_t tag, const std::string& parentDevice);
    void editVLAN(const VLANInfo& vlan, const std::string& name, std::int64_t tag, const std::string& parentDevice);
    void deleteVLAN(const VLANInfo& vlan, bool alsoDeletePresets);
    void savePlan(const std::string& name, std::int64_t tag, const std::optional<std::string>& parentDevice);
    std::optional<Binding<PlannedVLAN>> planBinding(const Uuid& id);
    void createFromPlan(const PlannedVLAN& plan);
    void deletePlan(const Uuid& id, bool alsoDeletePresets);

    // ---- Service order and routes ---------------------------------------------------------------
    std::optional<std::string> internetService() const;
    void applyServiceOrder(const std::vector<std::string>& order);
    void useForInternet(const std::string& name);
    void loadRoutes(const std::string& service);
    bool applyRoutes(const std::vector<StaticRoute>& routes, const std::string& service);

    // ---- Preset editing -------------------------------------------------------------------------
    std::optional<Binding<NetworkPreset>> binding(const Uuid& id);
    void addPreset(const std::string& key, bool select);
    void presetFromCurrent(const ServiceInfo& service);
    void duplicate(const Uuid& id);
    void deletePreset(const Uuid& id);  // `delete(_:)`
    std::optional<NetworkPreset> currentSettingsPreset(const ServiceInfo& service) const;

    // ---- Global presets -------------------------------------------------------------------------
    std::optional<Binding<GlobalPreset>> globalBinding(const Uuid& id);
    void addGlobal();
    void deleteGlobal(const Uuid& id);

    // ---- Ping lists -----------------------------------------------------------------------------
    std::optional<PingGroup> currentPingGroup() const;
    std::optional<Binding<PingGroup>> pingGroupBinding(const Uuid& id);
    void addPingGroup();
    void deletePingGroup(const Uuid& id);
    void addPingTarget(const std::string& name, const std::string& host);
    void deletePingTarget(const Uuid& id);
    void addPingTargets(const std::vector<PingTarget>& targets, const std::optional<Uuid>& toList,
                        const std::string& newListName);

    // ---- Export and import ----------------------------------------------------------------------
    std::optional<std::string> encodedLibrary() const;
    void exportPresets();
    void importPresets();

    // ---- Console devices, Wake-on-LAN, captures, temporary aliases ------------------------------
    std::optional<Binding<ConsoleDevice>> consoleBinding(const Uuid& id);
    void deleteConsoleDevice(const Uuid& id);
    bool sendWakeOnLAN(const std::string& mac);
    bool startCaptures(const std::string& script, const std::vector<std::string>& ports);
    bool addTempAlias(const std::string& service, const std::string& device, const std::string& ip,
                      const std::string& mask);
    void removeTempAlias(const TempAlias& alias);
    std::vector<LocalSubnet> localSubnetsPrimary() const;
    std::vector<LocalSubnet> localSubnets() const;

signals:
    void presetsChanged();
    void globalsChanged();
    void pingGroupsChanged();
    void plannedVLANsChanged();
    void consoleDevicesChanged();
    void consoleFocusChanged();
    void activePingGroupChanged();
    void showPingChanged();
    void pingPausedChanged();
    void servicesChanged();
    void vlansChanged();
    void showNewVLANChanged();
    void vlanCapableChanged();
    void serviceOrderChanged();
    void internetDeviceChanged();
    void routesChanged();
    void routesLoaded(const std::string& service);  // a load of that service's routes has been stored
    void selectionChanged();
    void expandedChanged();
    void bannerChanged();
    void saveNoticeChanged();
    void busyChanged();
    void hasSavedPasswordChanged();
    void requireTouchIDChanged();
    void hiddenServicesChanged();
    void tempAliasesChanged();
    void hostRequestChanged(SidebarItem::Kind family);
    void displayRequestChanged();
    void powerRequestChanged();
    void ledRequestChanged();
    void matrixRequestChanged();
    void scanRequestChanged();
    void bridgeCheckChanged();
    void refreshed();                       // a refresh has published its results

private:
    void construct();
    void connectOwners();
    void runDevelopmentHooks();
    void resolveSelectionHook(const std::string& name);
    void openHook(const std::string& value);
    void afterSnapshot();
    bool run(const ApplyPlan& plan);
    void syncPinger();
    void applyRemoteStep(std::shared_ptr<RemoteApplyRun> run);
    bool matchesOnInterface(const NetworkPreset& preset) const;
    void writeHiddenServices();
    void appendPreset(const NetworkPreset& preset);
    void setBanner(std::optional<Banner> banner);
    void setTempAliases(std::vector<TempAlias> aliases);
    void setRoutes(const std::string& service, std::vector<StaticRoute> routes);
    void removePresetsForService(const std::string& service);
    void renamePresetsForService(const std::string& oldName, const std::string& newName);
    void forgetDeletedVLAN(const std::string& name);
    bool planNameShared(const std::string& name, const Uuid& plan) const;
    std::optional<std::vector<VLANInfo>> readVLANList() const;
    void forgetKnownDevice(const std::string& name);
    // Failed writes of the file's kind show in the save notice until a write works again; a file set aside
    // is told.
    void watchSaving(SaveStatus& status);
    void updateSaveNotice();
    void tellSetAside();

    Environment m_env;

    // The owners of the model's state, each of one kind.
    std::unique_ptr<DeviceServices> m_devices;
    LibraryStore* m_library = nullptr;
    NetworkState* m_network = nullptr;
    ChangeRunner* m_runner = nullptr;
    DeviceRequestBoard* m_requests = nullptr;

    // What the windows show of the model's own state.
    std::optional<Uuid> m_consoleFocus;
    std::optional<Uuid> m_activePingGroup;
    bool m_showPing = false;
    bool m_pingPaused = false;
    bool m_showNewVLAN = false;
    std::optional<std::string> m_pendingSelection;
    std::optional<SidebarItem> m_selection;
    std::set<Uuid> m_expanded;
    std::optional<Banner> m_banner;
    // The kinds of files the program keeps.
    std::vector<SaveStatus*> m_saving;
    std::optional<std::string> m_saveNotice;
    std::set<std::string> m_hiddenServices;
    QTimer* m_timer = nullptr;
    std::vector<TempAlias> m_tempAliases;
};
