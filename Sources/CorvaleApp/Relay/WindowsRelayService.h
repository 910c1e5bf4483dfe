#pragma once
// The paired Windows PCs, the adapters each reported last, and the one operation that changes an
// adapter's settings. Bound to the main thread. The requests themselves go through a RelayTransport,
// so the rules here work (and are tested) without any network.
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "Relay/WindowsRelay.h"

class RelayTransport;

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

    using AdapterList = std::vector<WindowsRelay::Adapter>;
    using AdaptersCallback = std::function<void(QString relayId, AdapterList adapters)>;
    using ApplyCallback = std::function<void(std::optional<QString> problem)>;

    static constexpr const char* relaysKey = "winrelay.relays";
    static constexpr const char* macIdKey = "winrelay.macId";

    // Reads the paired PCs and this computer's identifier from the user defaults. Without a transport
    // every request fails with "The PC isn't answering."
    explicit WindowsRelayService(QObject* parent = nullptr);
    WindowsRelayService(std::unique_ptr<RelayTransport> transport, QObject* parent = nullptr);
    ~WindowsRelayService() override;

    const std::vector<Relay>& relays() const { return m_relays; }
    const std::map<QString, AdapterList>& adapters() const { return m_adapters; }
    const std::map<QString, State>& state() const { return m_state; }
    State state(const QString& relayId) const;
    const QString& lastAction() const { return m_lastAction; }
    const QString& macId() const { return m_macId; }
    const Relay* relay(const QString& relayId) const;

    // Called after each successful refresh with the relay id and the stored list.
    AdaptersCallback onAdapters;

    // Re-reads one PC's adapters; `done` (optional) runs when the refresh has ended, whatever its outcome.
    void refresh(const QString& relayId, std::function<void()> done = {});

    // Sends one adapter configuration to one PC. `done` runs later on the main thread with nothing when
    // the PC took the change, else the reason to show.
    void apply(const QString& relayId, const QString& adapter, const WindowsRelay::Settings& settings,
               ApplyCallback done);

    // Writes `relays` to the user defaults.
    void save() const;

    // How long after an accepted (HTTP 202) change the PC is looked at again. Tests shorten it.
    void setFollowUpDelay(std::chrono::milliseconds delay) { m_followUpDelay = delay; }

    static QString encodeRelays(const std::vector<Relay>& relays);
    static std::optional<std::vector<Relay>> decodeRelays(const QByteArray& json);

signals:
    void relaysChanged();
    void adaptersChanged(const QString& relayId);
    void stateChanged(const QString& relayId);
    void lastActionChanged();

private:
    void load();
    void setState(const QString& relayId, const State& state);
    void setLastAction(const QString& text);
    void finishApply(const Relay& relay, int status, const QByteArray& body, ApplyCallback done);

    std::unique_ptr<RelayTransport> m_transport;
    std::vector<Relay> m_relays;
    std::map<QString, AdapterList> m_adapters;
    std::map<QString, State> m_state;
    QString m_lastAction;
    QString m_macId;
    std::chrono::milliseconds m_followUpDelay{8000};
};

// What the service needs of the network: one PC's adapter list and one apply request. The real
// transport signs the requests and checks the signed replies; a failure message is a full sentence.
class RelayTransport {
public:
    struct Outcome {
        std::optional<QString> failure;  // the request got no (acceptable) reply
        int status = 0;
        QByteArray body;
        static Outcome failed(const QString& message) { return {message, 0, {}}; }
        static Outcome answered(int status, const QByteArray& body) { return {std::nullopt, status, body}; }
    };
    using Completion = std::function<void(const Outcome&)>;

    virtual ~RelayTransport() = default;
    // GET "/adapters" of the PC.
    virtual void fetchAdapters(const WindowsRelayService::Relay& relay, Completion done) = 0;
    // POST "/adapters/apply" with the encoded request.
    virtual void apply(const WindowsRelayService::Relay& relay, const QByteArray& body, Completion done) = 0;
};

// The transport used until the network half exists: every request fails, on the next turn of the
// event loop.
class UnconnectedRelayTransport : public RelayTransport {
public:
    static constexpr const char* message = "The PC isn't answering.";
    void fetchAdapters(const WindowsRelayService::Relay& relay, Completion done) override;
    void apply(const WindowsRelayService::Relay& relay, const QByteArray& body, Completion done) override;
};
