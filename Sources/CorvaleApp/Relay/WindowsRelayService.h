#pragma once
// The paired Windows PCs, the adapters each reported last, their reachability, discovery, pairing and
// forgetting, and the one operation that changes an adapter's settings. Bound to the main thread. The
// network goes through a RelayTransport, so the rules here work (and are tested) with scripted replies.
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/Timers.h"
#include "Relay/RelayDiscovery.h"
#include "Relay/RelayTransport.h"
#include "Relay/RemotePC.h"
#include "Relay/WindowsRelay.h"
#include "Relay/WindowsRelayKeys.h"

class WindowsRelayService : public QObject {
    Q_OBJECT

public:
    // One paired PC. Kept in the user default "winrelay.relays" as a JSON array of these records.
    struct Relay {
        QString id;
        QString name;
        QString host;
        qint64 port = WindowsRelay::httpPort;
        std::optional<QString> os;
        std::optional<QString> version;
        std::optional<QStringList> otherHosts;
        bool operator==(const Relay&) const = default;
    };

    // The outcome of a PC's latest refresh. A PC without an entry counts as idle.
    struct State {
        enum class Kind { idle, loading, ready, unreachable };
        Kind kind = Kind::idle;
        QString message;  // why the PC is unreachable
        bool operator==(const State&) const = default;
        static State unreachable(const QString& message) { return {Kind::unreachable, message}; }
    };

    using Found = RelayDiscovery::Entry;
    using AdapterList = std::vector<WindowsRelay::Adapter>;
    using AdaptersCallback = std::function<void(QString relayId, AdapterList adapters)>;
    using ApplyCallback = std::function<void(std::optional<QString> problem)>;
    using Reply = RelayTransport::Outcome;  // failure (a full sentence) or status and body
    using ReplyCallback = std::function<void(const Reply&)>;
    struct InfoResult {
        std::optional<WindowsRelay::Info> info;
        QString failure;
    };
    struct PairResult {
        std::optional<Relay> relay;
        QString failure;
        bool keyKept = true;  // paired, but the keychain did not keep the key: it serves until Vantrel quits
    };

    // What the user is told where they paired when the keychain would not keep the key.
    static inline const QString keyNotKeptText =
        QStringLiteral("The pairing key couldn\u2019t be saved in the Keychain, so it is kept only until Vantrel quits.");

    // Timings, shortened by tests; the clock measures the time since the last discovery a failed refresh
    // started.
    struct Options {
        bool refreshLoop = true;                              // the 10-second refresh loop starts at creation
        std::chrono::milliseconds refreshInterval{10'000};    // from the end of one pass to the next
        std::chrono::milliseconds followUpDelay{8'000};       // after a change the PC accepted with 202
        std::chrono::milliseconds searchSpacing{30'000};      // failed refreshes search at most this often
        double searchWait = 1.5;                              // seconds a discovery collects replies
        std::function<std::chrono::steady_clock::time_point()> clock;  // default: steady_clock::now
        std::function<std::string(std::size_t)> random;       // default: the system's secure source
        QString macName;                                      // default: this computer's host name, or "Mac"
        std::shared_ptr<Timers> timers;                       // the refresh loop's; none: the event loop's
    };

    static constexpr const char* relaysKey = "winrelay.relays";
    static constexpr const char* macIdKey = "winrelay.macId";

    // Reads the paired PCs and this computer's identifier from the user defaults and starts the refresh
    // loop. Without a transport the service uses the network.
    explicit WindowsRelayService(QObject* parent = nullptr);
    WindowsRelayService(std::unique_ptr<RelayTransport> transport, QObject* parent = nullptr);
    WindowsRelayService(std::unique_ptr<RelayTransport> transport, Options options, QObject* parent = nullptr);
    ~WindowsRelayService() override;

    const std::vector<Relay>& relays() const { return m_relays; }
    const std::map<QString, AdapterList>& adapters() const { return m_adapters; }
    const std::map<QString, State>& state() const { return m_state; }
    State state(const QString& relayId) const;
    const std::vector<Found>& found() const { return m_found; }
    bool searching() const { return m_searching; }
    const QString& lastAction() const { return m_lastAction; }
    const QString& macId() const { return m_macId; }
    const Relay* relay(const QString& relayId) const;
    // A paired PC as the views read it: record, state and last adapter list together.
    RemotePC remotePC(const Relay& relay) const;
    std::vector<RemotePC> remotePCs() const;

    // Called after each successful refresh with the relay id and the stored list.
    AdaptersCallback onAdapters;

    // ---- Requests. `done` always runs later, on the main thread.
    // Unsigned, to an address: a request that gets no reply fails with the no-answer sentence (or the
    // firewall sentence when discovery found that host).
    void plain(const QString& host, qint64 port, const QString& path, const QByteArray& method,
               const std::optional<QByteArray>& body, ReplyCallback done);
    // Signed, to a paired PC; the reply's signature is checked. A key the keychain did not give before is
    // asked for again.
    void signedRequest(const Relay& relay, const QString& path, const QByteArray& method, const QByteArray& body,
                       ReplyCallback done);
    // GET "/info", which must answer 200 with an Info.
    void info(const QString& host, qint64 port, std::function<void(const InfoResult&)> done);

    // ---- Discovery: probes, publishes `found` and follows paired PCs that answered elsewhere.
    void search(const std::optional<QString>& also = std::nullopt, std::function<void()> done = {});

    // ---- Pairing and forgetting. The new key signs this run's requests even when the keychain refuses to
    // keep it; the result says so.
    void pair(const QString& host, qint64 port, const QString& code, std::function<void(const PairResult&)> done);
    void forget(const QString& relayId, std::function<void()> done = {});

    // ---- Keys, in the keychain only.
    static std::optional<WindowsRelay::Key> key(const QString& relayId);
    static bool storeKey(const std::optional<WindowsRelay::Key>& key, const QString& relayId, const QString& label);

    // ---- Refresh and apply.
    // Re-reads one PC's adapters; `done` (optional) runs when the refresh has ended, whatever its outcome.
    // A key the keychain did not give before is asked for again.
    void refresh(const QString& relayId, std::function<void()> done = {});
    // A pass of the refresh loop: refreshes every PC paired at the time of the call; `done` runs when all
    // have ended. It does not go back to the keychain for a key it did not give.
    void refreshAll(std::function<void()> done = {});
    // Sends one adapter configuration to one PC. `done` runs later on the main thread with nothing when
    // the PC took the change, else the reason to show.
    void apply(const QString& relayId, const QString& adapter, const WindowsRelay::Settings& settings,
               ApplyCallback done);

    // Writes `relays` to the user defaults.
    void save() const;

    // How long after an accepted (HTTP 202) change the PC is looked at again. Tests shorten it.
    void setFollowUpDelay(std::chrono::milliseconds delay) { m_options.followUpDelay = delay; }

    static QString encodeRelays(const std::vector<Relay>& relays);
    static std::optional<std::vector<Relay>> decodeRelays(const QByteArray& json);
    // Host rank for discovery: Parallels' shared and host-only subnets first, loopback last.
    static int hostRank(const QString& host);

signals:
    void relaysChanged();
    void adaptersChanged(const QString& relayId);
    void stateChanged(const QString& relayId);
    void foundChanged();
    void searchingChanged();
    void lastActionChanged();

private:
    void load();
    void publishRelays();
    void setState(const QString& relayId, const State& state);
    void setLastAction(const QString& text);
    void setSearching(bool searching);
    void applyDiscovery(const std::vector<Found>& entries);
    void send(const Relay& relay, const QString& path, const QByteArray& method, const QByteArray& body,
              bool askForKey, ReplyCallback done);
    void refreshPass(const QString& relayId, bool askForKey, std::function<void()> done);
    void refreshFailed(const QString& relayId, const QString& sentTo, const QString& message, std::function<void()> done);
    void finishApply(const Relay& relay, const Reply& reply, ApplyCallback done);
    void startLoop(std::chrono::milliseconds delay);
    Relay* relayRecord(const QString& relayId);
    std::chrono::steady_clock::time_point now() const;

    std::unique_ptr<RelayTransport> m_transport;
    Options m_options;
    std::vector<Relay> m_relays;
    std::map<QString, AdapterList> m_adapters;
    std::map<QString, State> m_state;
    std::vector<Found> m_found;
    bool m_searching = false;
    QString m_lastAction;
    QString m_macId;
    std::optional<std::chrono::steady_clock::time_point> m_lastSearch;  // none: the distant past
    Timers::Handle m_loop = 0;  // the refresh loop's next pass
};
