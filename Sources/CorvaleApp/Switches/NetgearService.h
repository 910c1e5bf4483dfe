#pragma once
// The application's one service for NETGEAR managed switches (M4250, M4300, M4350): the switches the user
// added, the data last read from each, a connection state per switch, the MAC-to-port map the scanner
// reads, and the REST sessions. Every request goes over HTTPS with the switch's certificate pinned on first
// use (the pin key is the switch's MAC, or its host until the MAC is known), a 10-second idle limit, no
// redirects and no cookies. Logins live in the keychain, under "mac:<MAC>" (or "host:<host>"), and are
// kept in memory once read. All state belongs to the main thread; operations that wait on the network
// return at once and report through the published state (`changed`), then call their optional `done`.
#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Foundation/Uuid.h"
#include "Net/HttpClient.h"
#include "Switches/Netgear.h"
#include "Switches/NetgearPorts.h"
#include "Switches/NetgearSwitch.h"
#include "Switches/NetgearVLAN.h"
#include "Switches/PortLocation.h"
#include "Switches/SavedSwitchService.h"

class DnsSd;
class QNetworkAccessManager;

class NetgearService : public SavedSwitchService<NetgearSwitch> {
    Q_OBJECT
public:
    struct Live {
        std::optional<Netgear::DeviceInfo> info;
        std::vector<Netgear::Port> ports;  // with the PoE values of `poe`
        std::vector<Netgear::PoEConfig> poe;
        std::vector<Netgear::FDBEntry> fdb;
        std::optional<QDateTime> updated;
    };

    // A failed request: one this client recognises (its message is meant for the user), or another
    // transport error, whose message is the network layer's description.
    struct Error {
        Netgear::Failure failure;
        bool recognised = true;
        const std::string& message() const { return failure.message; }
    };

    struct VLANResult {
        std::optional<Netgear::PortVLANConfig> config;
        std::optional<Error> error;
    };

    struct Options {
        int port = Netgear::port;
        std::chrono::milliseconds requestTimeout{10'000};
        // Runs on a worker thread: one ping of the host (its outcome does not matter: it lets the system's
        // ARP table learn the address), then the ARP tool's listing ("arp -an"). None: nothing is learnt.
        std::function<std::string(const std::string& host)> readARP;
        // Bonjour browsing; none: the system's dns_sd library.
        std::function<std::shared_ptr<DnsSd>()> makeDnsSd;
        std::chrono::milliseconds resolveLimit{5'000};
        std::function<QDateTime()> now;  // none: the wall clock
        // What the port map's age is measured on; none: the steady clock.
        std::function<std::chrono::steady_clock::time_point()> monotonic;
    };

    static constexpr const char* keychainService = "app.brenmoor.Vantrel.netgear";
    static inline const QString switchesKey = QStringLiteral("netgearSwitches");
    // A stored list that could not be read is kept here before anything overwrites it.
    static inline const QString unreadableKey = QStringLiteral("netgearSwitches.unreadable");

    explicit NetgearService(QObject* parent = nullptr);
    explicit NetgearService(Options options, QObject* parent = nullptr);
    ~NetgearService() override;

    // The instance, while it exists.
    static NetgearService* shared();

    // Published state.
    const std::map<Uuid, Live>& live() const { return m_live; }
    const std::map<std::string, std::string>& discovered() const { return m_discovered; }
    const std::map<std::string, UniFi::PortLocation>& portMap() const { return m_portMap; }
    std::optional<QDateTime> portMapUpdated() const { return m_portMapUpdated; }
    // How long ago the port map was built, on the monotonic clock (a wall clock set back or on neither
    // stops nor hastens it); none before it was.
    std::optional<std::chrono::milliseconds> portMapAge() const;
    const std::map<std::string, std::string>& names() const { return m_names; }
    const std::set<Uuid>& unsaved() const { return m_unsaved; }
    const std::map<Uuid, std::map<std::int64_t, std::string>>& vlanNames() const { return m_vlanNames; }
    bool discovering() const;

    // Reading (saved switches and their logins: see SavedSwitchService). A refresh reads the switch's login first.
    void refresh(const Uuid& id, Done done = {}) override;
    void refreshAll(Done done = {});
    void logIn(const Uuid& id, const std::string& user, const std::string& password, Done done = {});

    // Port and PoE writes.
    void setPoE(const Uuid& id, std::int64_t port, std::optional<bool> enabled, bool powerCycle, Done done = {});
    void powerCycle(const std::string& switchMAC, long long port, Done done = {});
    void setPortEnabled(const Uuid& id, std::int64_t port, bool enabled, Done done = {});

    // VLANs.
    void portVLAN(const Uuid& id, std::int64_t port, std::function<void(const VLANResult&)> done);
    void vlanName(const Uuid& id, std::int64_t vlan, std::function<void(const std::optional<std::string>&)> done);
    void loadVLANNames(const Uuid& id, Done done = {});
    // `newNames`: names the user gave to VLANs that are to be created. A missing VLAN is created under its
    // name there, or "VLAN <n>" when it has none (or an empty one).
    void setPortVLAN(const Uuid& id, std::int64_t port, const Netgear::PortVLANConfig& config,
                     const std::map<std::int64_t, std::string>& newNames, std::function<void(bool)> done = {});

    // Switch-wide.
    void saveConfig(const Uuid& id, Done done = {});
    void reboot(const Uuid& id, Done done = {});
    void trustNewCertificate(const Uuid& id);

    // Bonjour discovery of switches, while the switch screen is shown.
    void startDiscovery();
    void stopDiscovery();

private:
    struct Outcome {
        std::optional<Netgear::Json> value;
        std::optional<Error> error;
        // The switch was removed before the request or while it (or its sign-in) was under way: nothing more
        // was sent, and nothing may be reported as done or failed.
        bool gone = false;

        static Outcome switchGone() { return {std::nullopt, std::nullopt, true}; }
    };
    using Reply = std::function<void(const Outcome&)>;
    struct Discovery;

    void dropSession(const Uuid& id) override;
    void removed(const Uuid& id) override;
    QDateTime now() const;
    std::chrono::steady_clock::time_point monotonicNow() const;

    // The REST session.
    void call(const Switch& record, const std::string& path, const std::string& method,
              const std::optional<std::string>& body, bool authed, const std::shared_ptr<Flight>& flight, Reply done);
    void send(const Switch& record, const std::string& path, const std::string& method,
              const std::optional<std::string>& body, bool authed, const std::shared_ptr<Flight>& flight, Reply done);
    void request(const Uuid& id, const std::string& path, const std::string& method,
                 const std::optional<std::string>& body, Reply done, const std::shared_ptr<Flight>& flight = nullptr);
    // `done` gets an empty outcome once a token is held, the failure, or `gone` for a switch removed meanwhile.
    void signIn(const Switch& record, const std::shared_ptr<Flight>& flight, Reply done);
    void signInWith(const Switch& record, const std::optional<Login>& saved, const std::shared_ptr<Flight>& flight,
                    Reply done);
    std::string noAnswer(const Switch& record) const;

    // Polling. `readSwitch`: the reads of `refresh` once a login is known to be saved.
    void readSwitch(const Uuid& id, Done done);
    void rebuildMaps();
    void refreshFailed(const Uuid& id, const Error& error);

    // Writes.
    void writeFailed(const Uuid& id, const Error& error);
    // A port write's reply: the failure, or `message` and a new read; nothing for a switch removed meanwhile.
    void concludeWrite(const Uuid& id, const Outcome& written, const std::string& message, Done done);
    // `done` gets neither an answer nor an error when the switch is no longer saved.
    void vlanExists(const Uuid& id, std::int64_t vlan, std::function<void(std::optional<bool>, std::optional<Error>)> done);
    // Checks and creates the VLANs one at a time; `done` gets the first failure, or `gone` when the switch went.
    void ensureVLANs(const Uuid& id, std::vector<std::int64_t> vlans, std::map<std::int64_t, std::string> newNames,
                     std::function<void(const Outcome&)> done);
    void storeVLANName(const Uuid& id, std::int64_t vlan, const std::string& name);

    // Discovery.
    void resolveFound(const std::string& name, std::uint32_t interfaceIndex);

    Options m_options;
    std::map<Uuid, Live> m_live;
    std::map<std::string, std::string> m_discovered;
    std::map<std::string, UniFi::PortLocation> m_portMap;
    std::optional<QDateTime> m_portMapUpdated;
    std::optional<std::chrono::steady_clock::time_point> m_portMapBuilt;  // the same moment on the monotonic clock
    std::map<std::string, std::string> m_names;
    std::set<Uuid> m_unsaved;
    std::map<Uuid, std::map<std::int64_t, std::string>> m_vlanNames;
    std::map<Uuid, std::string> m_tokens;
    QNetworkAccessManager* m_network = nullptr;
    std::shared_ptr<Discovery> m_discovery;

    static QPointer<NetgearService> s_shared;
};
