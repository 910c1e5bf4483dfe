#pragma once
// The application's client of a UniFi account: one Site Manager API key (in the keychain, kept in memory
// once read) covers every console of the account. It lists the account's consoles and sites through the
// Site Manager cloud API, works out which site this network is by its router's MAC address, loads that
// site's devices, clients and port tables through the cloud connector (the console's integration API,
// then its classic API), answers the scanner's question which switch port a MAC address is on, and
// power-cycles PoE ports and restarts devices.
//
// Every request goes over HTTPS with the system's full certificate check (plus the extra authorities a
// test hands in), a 12-second idle limit, and redirects followed only to the same origin: the key never
// goes to another host. All state belongs to the main thread; operations that wait on the network return
// at once, publish through `changed`, then call their optional `done`.
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "Net/HttpClient.h"
#include "Platform/KeychainBackend.h"
#include "Switches/PortLocation.h"
#include "Switches/UniFi.h"
#include "Switches/UniFiAccountSite.h"
#include "Switches/UniFiClassic.h"

class QNetworkAccessManager;

class UniFiService : public QObject {
    Q_OBJECT
public:
    // A console (a host of the account).
    struct Console {
        std::string id;
        std::string name;
        bool operator==(const Console&) const = default;
    };

    // A site of a console, as the console's network application lists it.
    struct Location {
        Console console;
        UniFi::Site site;
        bool operator==(const Location&) const = default;
    };

    using Done = std::function<void()>;
    using Json = nlohmann::json;

    struct Options {
        // The Site Manager API ("https://host/v1"); tests point it at a fake.
        std::string siteManagerBase = UniFi::siteManagerBase;
        // Trusted beside the system's authorities (a test's own CA); the full check stays on.
        QList<QSslCertificate> extraCACertificates;
        std::chrono::milliseconds requestTimeout{12'000};
        // One ping of the router before its ARP entry is read (runs on a worker thread); none: no ping.
        std::function<void(const std::string& host)> ping;
        // The router's MAC (runs on a worker thread); none: gatewayMAC() with `ping`.
        std::function<std::optional<std::string>()> readGatewayMAC;
        std::function<QDateTime()> now;  // none: the wall clock
        // What the port map's age is measured on; none: the steady clock.
        std::function<std::chrono::steady_clock::time_point()> monotonic;
        // Device details read at once during a site load; more wait for a free place.
        int detailRequests = 6;
        // Pages read of one list before it is refused as endless.
        int maxPages = 1000;
    };

    static constexpr const char* keychainService = "app.brenmoor.Vantrel.unifi";
    static constexpr const char* keychainAccount = "site-manager";
    static constexpr const char* keychainLabel = "Vantrel \u2014 UniFi Site Manager API key";
    static inline const QString cacheKey = QStringLiteral("unifi.cache");
    static inline const QString siteKeyPrefix = QStringLiteral("unifi.site.");

    static inline const std::string noKeyText = "Add your UniFi API key first.";
    // Said where the key was pasted when the keychain would not keep it.
    static inline const std::string keyNotKeptText =
        "The API key couldn\u2019t be saved in the Keychain, so it is kept only until Vantrel quits.";
    // A list that goes on longer than `Options::maxPages`, or repeats a continuation token, is refused.
    static inline const std::string tooManyPagesText = "UniFi sent more pages than expected.";
    static inline const std::string unreadableText = "The data couldn't be read because it isn't in the correct format.";

    // Notes on how the current site was found.
    static inline const std::string rememberedNote = "Remembered for this network";
    static inline const std::string matchedNote = "Matched by router MAC";
    static inline const std::string chosenNote = "Chosen manually (remembered for this network)";
    static inline const std::string noRouterNote = "Couldn't read this network's router MAC \u2014 pick the site.";
    static inline const std::string noSiteNote = "No site on this account has this network's router \u2014 pick the site.";

    explicit UniFiService(QObject* parent = nullptr);
    explicit UniFiService(Options options, QObject* parent = nullptr);
    ~UniFiService() override;

    // Published state.
    bool hasKey() const { return m_hasKey; }
    const std::vector<Console>& consoles() const { return m_consoles; }
    const std::map<std::string, std::vector<UniFi::Site>>& sitesByConsole() const { return m_sitesByConsole; }
    const std::vector<UniFi::AccountSite>& accountSites() const { return m_accountSites; }
    const std::set<std::string>& unreachable() const { return m_unreachable; }
    const std::optional<std::string>& gatewayMAC() const { return m_gatewayMAC; }
    const std::map<std::string, UniFi::PortLocation>& portMap() const { return m_portMap; }
    std::optional<QDateTime> portMapUpdated() const { return m_portMapUpdated; }
    // How long ago the port map was built, on the monotonic clock (a wall clock set back or on neither
    // stops nor hastens it); none before it was, and after a power-cycle.
    std::optional<std::chrono::milliseconds> portMapAge() const;
    const std::map<std::string, std::string>& names() const { return m_names; }
    bool legacyAvailable() const { return m_legacyAvailable; }
    const std::vector<UniFi::LegacyNetwork>& networks() const { return m_networks; }
    const std::unordered_map<std::string, std::map<std::int64_t, UniFi::PortVLANs>>& portVLANs() const { return m_portVLANs; }
    const std::unordered_map<std::string, UniFi::ClientNetwork>& clientNetworks() const { return m_clientNetworks; }
    const std::optional<Location>& current() const { return m_current; }
    const std::optional<std::string>& matchNote() const { return m_matchNote; }
    const std::vector<UniFi::Device>& devices() const { return m_devices; }
    const std::vector<UniFi::Client>& clients() const { return m_clients; }
    bool busy() const { return m_busy; }
    const std::optional<std::string>& error() const { return m_error; }
    const std::optional<std::string>& lastAction() const { return m_lastAction; }
    // `keyNotKeptText` after a pasted key the keychain would not keep, until a newer message or key.
    const std::optional<std::string>& keyProblem() const { return m_keyProblem; }
    // No key is in use yet and the keychain has not answered a read (its keyring may wait to be unlocked).
    bool waitingForKeychain() const { return !m_hasKey && m_pendingReads > 0; }

    // The key in use. A key that holds a control character counts as none: it could not go into a header.
    std::optional<std::string> loadKey() const;
    // Reads the key from the keychain again, on the keychain's thread (its keyring may first want to be
    // unlocked), then calls `done`. The application model reads it at start-up, the screen when it opens,
    // and every account load before it starts, so a key changed in the keychain counts from then on. A
    // read that failed leaves the key in use as it was; a key given here that the keychain has not kept
    // stays in use without a read.
    void reloadKey(Done done = {});
    // Uses the key (trimmed of white space and line breaks) from now on, stores it over the one before, or
    // removes it when it is blank or none, and forgets the account. `done` receives whether the keychain
    // did it, unless a later change of the key came first.
    void saveKey(const std::optional<std::string>& key, std::function<void(bool kept)> done = {});

    // Lists the account's consoles and sites, reads this network's router MAC and detects the site.
    void connectAccount(Done done = {});
    // The console's name, or "Console".
    std::string consoleName(const std::string& id) const;
    // The user's pick, remembered for this network's router.
    void choose(const UniFi::AccountSite& site, Done done = {});
    // Reloads the current site's devices and clients, then the classic API's maps.
    void loadCurrent(Done done = {});

    // The scanner's questions.
    std::optional<UniFi::PortLocation> location(const std::optional<std::string>& mac) const;
    std::optional<std::string> name(const std::optional<std::string>& mac) const;
    // Reloads the site unless none is current, something runs, or the map is less than 20 seconds old.
    void refreshPorts(Done done = {});

    // Device actions: the scanner's power-cycle (which marks the port map stale), the screen's, and a restart.
    void powerCycle(const std::string& deviceID, const std::string& name, long long port, Done done = {});
    void powerCycle(const UniFi::Device& device, long long port, Done done = {});
    void restart(const UniFi::Device& device, Done done = {});

    // The MAC of this computer's default router: the route, ping and ARP tools (blocking; off the main thread).
    static std::optional<std::string> gatewayMAC(const std::function<void(const std::string& host)>& ping);

signals:
    // Any published state changed.
    void changed();

private:
    // A reply's body, or the message of what failed.
    struct Outcome {
        std::optional<QByteArray> body;
        std::string error;
    };
    // A group of requests (a paged list, a load) that can be called off together.
    struct Flight {
        std::vector<HttpClient::Call> calls;
        bool cancelled = false;
        void cancel();
    };
    using FlightPtr = std::shared_ptr<Flight>;
    template <class T>
    struct Listed {
        std::optional<std::vector<T>> items;
        std::string error;
    };
    using SitesDone = std::function<void(std::optional<std::vector<UniFi::Site>>)>;

    // Transport and paging.
    void request(const std::string& url, const QByteArray& method, const std::optional<std::string>& body,
                 std::function<void(Outcome)> done, const FlightPtr& flight = nullptr);
    void smList(const std::string& url, std::function<void(Listed<Json>)> done, const FlightPtr& flight = nullptr);
    template <class T>
    void pages(const std::string& url, std::function<void(Listed<T>)> done, const FlightPtr& flight = nullptr);

    // The key read from the keychain, unless a later change of the key overtook the read.
    void takeKey(unsigned generation, KeychainBackend::Secret stored);
    // A newer message takes the place of the key's.
    void setError(std::string message);
    void setLastAction(std::string message);

    // Account loading.
    void loadCache();
    void connectWithKey(Done done);
    void saveCache();
    void loadSitesPerConsole(Done done);

    // Site detection.
    void autoMatch(Done done);
    void resolve(const UniFi::AccountSite& site, std::function<void(std::optional<Location>)> done);
    void fetchSites(const Console& console, SitesDone done);
    void findGateway(const std::string& mac, const Console& console, std::function<void(std::optional<UniFi::Site>)> done);
    void setCurrent(std::optional<Location> location);
    const Console* consoleWithID(const std::string& id) const;

    // Site loading and the classic maps.
    std::string siteBase() const;
    std::string siteBase(const Location& location) const;
    void readDetails(const Location& site, std::vector<UniFi::Device> devices, const FlightPtr& flight,
                     std::function<void(std::vector<UniFi::Device>)> done);
    void refreshLegacy(const Location& site, Done done);
    void finishLoad(Done done);

    // Actions.
    void act(const std::string& url, const char* body, std::string message, Done done);

    void setBusy(bool busy);
    QDateTime now() const;
    std::chrono::steady_clock::time_point monotonicNow() const;

    Options m_options;
    QNetworkAccessManager* m_network = nullptr;
    std::optional<std::string> m_key;
    unsigned m_keyGeneration = 0;  // counts the changes of the key made here
    // The key in use (or its absence) is the user's of this run and the keychain has not kept it (yet):
    // the keychain would answer with the key before.
    bool m_keyInMemoryOnly = false;
    int m_pendingReads = 0;  // reads of the key not answered yet
    std::optional<std::string> m_keyProblem;

    bool m_hasKey = false;
    std::vector<Console> m_consoles;
    std::map<std::string, std::vector<UniFi::Site>> m_sitesByConsole;
    std::vector<UniFi::AccountSite> m_accountSites;
    std::set<std::string> m_unreachable;
    std::optional<std::string> m_gatewayMAC;
    std::map<std::string, UniFi::PortLocation> m_portMap;
    std::optional<QDateTime> m_portMapUpdated;
    std::optional<std::chrono::steady_clock::time_point> m_portMapBuilt;  // the same moment on the monotonic clock
    std::map<std::string, std::string> m_names;
    bool m_legacyAvailable = false;
    std::vector<UniFi::LegacyNetwork> m_networks;
    std::unordered_map<std::string, std::map<std::int64_t, UniFi::PortVLANs>> m_portVLANs;
    std::unordered_map<std::string, UniFi::ClientNetwork> m_clientNetworks;
    std::optional<Location> m_current;
    std::optional<std::string> m_matchNote;
    std::vector<UniFi::Device> m_devices;
    std::vector<UniFi::Client> m_clients;
    bool m_busy = false;
    std::optional<std::string> m_error;
    std::optional<std::string> m_lastAction;

    std::vector<Json> m_rawHosts;
};
