#pragma once
// The application's one service for Luminex GigaCore Gen2 switches: the switches the user added, the data
// of each one's last good poll, a connection state and an event log per switch, the MAC-to-port and name
// maps the scanner reads, and every change the screens make on a switch.
//
// Requests go to the switch's REST interface under "/api" with HTTP basic authentication: over HTTPS with
// the switch's certificate pinned on first use (pin key "luminex:<MAC>", or "luminex:<host>" until the MAC
// is known), or over plain HTTP for a switch that never answered over HTTPS; 8 seconds without progress,
// no redirects, no cookies or cache. Logins live in the keychain under "mac:<MAC>" (or "host:<host>") and
// are kept in memory once read. Event logs are files of their own, one per switch, in the application's
// data folder.
//
// All state belongs to the main thread; operations that wait on the network return at once, report
// through the published state (`changed`) and then call their optional completion.
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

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
#include "Platform/KeptFile.h"
#include "Platform/SaveStatus.h"
#include "Switches/Luminex.h"
#include "Switches/LuminexDevice.h"
#include "Switches/LuminexEvent.h"
#include "Switches/LuminexGroups.h"
#include "Switches/LuminexLAG.h"
#include "Switches/LuminexPoE.h"
#include "Switches/LuminexPorts.h"
#include "Switches/LuminexSnapshot.h"
#include "Switches/LuminexSwitch.h"
#include "Switches/LuminexTopology.h"
#include "Switches/PortLocation.h"
#include "Switches/SavedSwitchService.h"

class QNetworkAccessManager;

class LuminexService : public SavedSwitchService<LuminexSwitch> {
    Q_OBJECT
public:
    // The data of one switch's last good poll.
    struct Live {
        std::optional<Luminex::Device> device;
        std::optional<Luminex::SystemInfo> system;
        std::vector<Luminex::Port> ports;
        std::optional<Luminex::PoE> poe;
        std::vector<Luminex::Group> groups;
        std::vector<Luminex::Trunk> trunks;
        std::vector<Luminex::LAGConfig> lagConfig;
        std::vector<Luminex::LAGStatus> lagStatus;
        std::optional<Luminex::RLinkX> rlinkx;
        std::optional<Luminex::SpanningTree> stp;
        std::map<std::int64_t, Luminex::SnoopStatus> snoop;
        std::vector<std::string> duplicateQueriers;
        std::map<std::int64_t, Luminex::Neighbor> neighbors;
        std::vector<Luminex::MACEntry> macTable;
        std::optional<Luminex::StatusMessage> status;
        std::vector<std::string> powerMessages;
        std::vector<std::string> duplicateIPs;
        std::optional<QDateTime> updated;  // when the poll had read its replies

        Luminex::Snapshot snapshot(const std::string& name, const std::string& mac) const;
    };

    // The profile list of a switch, or why it could not be read.
    struct Profiles {
        std::vector<Luminex::Profile> list;
        std::optional<Luminex::Failure> failure;
    };

    using Finished = std::function<void(bool succeeded)>;

    struct Options {
        int httpsPort = 443;
        int httpPort = 80;
        std::chrono::milliseconds requestTimeout{8'000};
        // Runs on a worker thread: one ping of the host (its outcome does not matter: it lets the system's
        // ARP table learn the address), then the ARP tool's listing ("arp -an"). None: nothing is learnt.
        std::function<std::string(const std::string& host)> readARP;
        // Runs `action` on the main thread after `delay` (the pause between poll rounds, the power-cycle
        // wait). None: a single-shot timer.
        std::function<void(std::chrono::milliseconds delay, std::function<void()> action)> schedule;
        std::function<QDateTime()> now;  // none: the wall clock
        // The folder of the event logs; empty: "LuminexEvents" in the application's data folder.
        QString eventsFolder;
        KeptFile::Options eventFiles;  // how a failed write of a log is tried again
    };

    static constexpr const char* keychainService = "app.brenmoor.Vantrel.luminex";
    static inline const QString switchesKey = QStringLiteral("luminexSwitches");
    // A stored list that could not be read is kept here before anything overwrites it.
    static inline const QString unreadableKey = QStringLiteral("luminexSwitches.unreadable");
    static constexpr std::chrono::milliseconds pollPause{5'000};
    static constexpr std::chrono::milliseconds powerCycleWait{3'000};
    static constexpr size_t maxEvents = 5000;

    explicit LuminexService(QObject* parent = nullptr);
    explicit LuminexService(Options options, QObject* parent = nullptr);
    ~LuminexService() override;

    // Published state.
    const std::map<Uuid, Live>& live() const { return m_live; }
    const std::map<Uuid, std::vector<Luminex::Event>>& events() const { return m_events; }
    const std::map<std::string, UniFi::PortLocation>& portMap() const { return m_portMap; }
    std::optional<QDateTime> portMapUpdated() const { return m_portMapUpdated; }
    const std::map<std::string, std::string>& names() const { return m_names; }
    // Switches with a change under way.
    const std::set<Uuid>& changing() const { return m_changing; }
    int pollers() const { return m_pollers; }

    // The file of a switch's event log.
    QString eventsFile(const Uuid& id) const;
    // Failed writes of the event logs and logs set aside, for the user to be told.
    SaveStatus& eventsSaveStatus() const { return *m_eventsStatus; }

    // Saved switches and their logins: see SavedSwitchService. Every request reads the switch's login first.
    void logIn(const Uuid& id, const std::string& user, const std::string& password, Done done = {});

    // Reading.
    void refresh(const Uuid& id, Done done = {}) override;
    void refreshAll(Done done = {});
    // Every caller that wants polling starts once and stops once; rounds run while any is left. Polls take
    // a login the keychain could not give as none; the start of polling asks the keychain again for it.
    void startPolling();
    void stopPolling();
    void clearEvents(const Uuid& id);

    // Port changes.
    void setPortEnabled(const Uuid& id, std::int64_t port, bool enabled, Finished done = {});
    // `fixedSpeed`: none leaves the speed; an empty text is automatic speed; else a fixed speed token.
    void setPortSettings(const Uuid& id, std::int64_t port, const std::optional<std::string>& legend,
                         const std::optional<std::string>& fixedSpeed, std::optional<bool> rlinkx, Finished done = {});
    void setMember(const Uuid& id, std::int64_t port, const Luminex::Member& member, Finished done = {});
    void resetCounters(const Uuid& id, std::optional<std::int64_t> port, Finished done = {});
    void identify(const Uuid& id, std::optional<std::int64_t> port, Finished done = {});

    // PoE.
    void setPoE(const Uuid& id, std::int64_t port, bool enabled, Finished done = {});
    void setPoEPriority(const Uuid& id, std::int64_t port, const std::string& priority, Finished done = {});
    void powerCycle(const Uuid& id, std::int64_t port, Finished done = {});
    // The scanner's entry: the first saved switch whose MAC is `switchMAC` (any common form).
    void powerCycle(const std::string& switchMAC, long long port, Finished done = {});

    // Groups and link aggregations.
    void setIGMP(const Uuid& id, std::int64_t group, const Luminex::IGMP& igmp, Finished done = {});
    void setGroup(const Uuid& id, std::int64_t group, const std::string& name, std::int64_t vid,
                  const std::string& color, bool allowConfig, Finished done = {});
    void createGroup(const Uuid& id, std::int64_t group, const std::string& name, std::int64_t vid,
                     const std::string& color, bool allowConfig, Finished done = {});
    void deleteGroup(const Uuid& id, std::int64_t group, Finished done = {});
    void createLAG(const Uuid& id, std::int64_t lag, const std::string& type, const std::vector<std::int64_t>& members,
                   Finished done = {});
    void setLAG(const Uuid& id, std::int64_t lag, const std::string& type, const std::vector<std::int64_t>& members,
                bool enabled, Finished done = {});
    void deleteLAG(const Uuid& id, std::int64_t lag, Finished done = {});

    // Switch-wide.
    void setRLinkX(const Uuid& id, bool enabled, Finished done = {});
    void profiles(const Uuid& id, std::function<void(const Profiles&)> done);
    void saveProfile(const Uuid& id, std::int64_t slot, const std::string& name, Finished done = {});
    void recallProfile(const Uuid& id, std::int64_t slot, Finished done = {});
    void reboot(const Uuid& id, Finished done = {});

    // Recovery.
    void trustNewCertificate(const Uuid& id);
    void retry(const Uuid& id);

private:
    struct Outcome {
        std::optional<Luminex::Json> value;
        std::optional<Luminex::Failure> failure;
    };
    using Reply = std::function<void(const Outcome&)>;
    struct Step {
        std::string method;
        std::string path;
        std::optional<Luminex::Json> body;
        bool afterPowerCycleWait = false;
    };
    struct OwnChange {
        std::string text;
        std::optional<std::int64_t> port;
    };
    struct Answer;

    // Records a MAC learnt for a saved switch; its certificate pin follows from the host key.
    void setMAC(size_t at, const std::string& mac) override;
    void removed(const Uuid& id) override;
    QDateTime now() const;
    Luminex::EventDate eventDate() const;
    void later(std::chrono::milliseconds delay, std::function<void()> action);

    // The key of the switch's certificate pin: its MAC once known, else its address.
    static QString pinKey(const Switch& record);

    // The REST transport.
    void call(const Uuid& id, const std::string& path, const std::string& method,
              const std::optional<std::string>& body, const std::optional<Login>& login, Reply done,
              const std::shared_ptr<Flight>& flight = nullptr);
    void attempt(const Uuid& id, const std::shared_ptr<Answer>& answer, size_t scheme);
    void request(const Switch& record, const std::string& scheme, const std::string& path, const std::string& method,
                 const std::optional<std::string>& body, const Login& login, const std::shared_ptr<Flight>& flight,
                 std::function<void(const HttpClient::Result&)> done);
    std::string noAnswer(const std::string& host, bool hint) const;

    // Polling.
    void pollFailed(const Uuid& id, const Luminex::Failure& failure);
    void rebuildMaps();
    void pollRound(std::uint64_t generation);

    // The event log.
    void loadEvents(const Uuid& id);
    // The keeper of the switch's log file, made on first use.
    KeptFile& eventsKept(const Uuid& id);
    void record(const Uuid& id, const std::optional<Live>& old, const Live& fresh);
    void appendEvents(const Uuid& id, std::vector<Luminex::Event> added);
    void saveEvents(const Uuid& id);

    // Writes.
    void write(const Uuid& id, std::string text, std::optional<std::int64_t> port, std::vector<Step> steps, Finished done);
    void send(const Uuid& id, std::vector<Step> steps, size_t next, std::function<void(std::optional<Luminex::Failure>)> done);
    void single(const Uuid& id, const Step& step, std::function<void(std::optional<Luminex::Failure>)> done);

    Options m_options;
    std::map<Uuid, Live> m_live;
    std::map<std::string, UniFi::PortLocation> m_portMap;
    std::optional<QDateTime> m_portMapUpdated;
    std::map<std::string, std::string> m_names;
    std::map<Uuid, std::vector<Luminex::Event>> m_events;
    SaveStatus* m_eventsStatus = nullptr;
    // The log files, one a switch (children of the service). A log not read whole is not written over
    // during this run; one whose write failed is written again until a write works.
    std::map<Uuid, KeptFile*> m_eventFiles;
    std::map<Uuid, OwnChange> m_ownChange;
    std::set<Uuid> m_changing;
    // Switches whose last poll failed for want of an answer (not a login or a refused write).
    std::set<Uuid> m_outOfContact;
    int m_pollers = 0;
    std::uint64_t m_pollGeneration = 0;  // the running poll loop's; 0 while none runs
    std::uint64_t m_nextGeneration = 0;
    QNetworkAccessManager* m_network = nullptr;
};
