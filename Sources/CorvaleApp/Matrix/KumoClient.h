#pragma once
// One AJA KUMO router at a time over its HTTP parameter interface. A connect logs in when given a password
// (the router answers with a cookie that the client's own cookie jar keeps for the client's whole life),
// reads the product number, name and size, the routing table and the two label lines of every source and
// destination, then reads the routing table again every 2 s until it is told to stop. Routes and renames
// are single writes.
//
// Each connect starts a connection of its own, numbered; a disconnect or a newer connect cancels what the
// old one has under way, and any answer or timer that still reaches it finds its number stale and writes
// nothing. No more than 8 requests are in flight at once; a request has 4 s (the login 60 s) to finish.
#include <QByteArray>
#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Matrix/AJAKumoState.h"
#include "Net/HttpClient.h"
#include "Platform/Timers.h"

class QNetworkAccessManager;

class KumoClient : public QObject {
    Q_OBJECT
public:
    struct Status {
        enum class Kind { failed, idle, connecting, connected, needsPassword };
        Kind kind = Kind::idle;
        QString message;  // failed only

        static Status failure(QString message) { return {Kind::failed, std::move(message)}; }
        bool is(Kind k) const { return kind == k; }
        bool operator==(const Status&) const = default;
    };

    struct Options {
        std::shared_ptr<Timers> timers;  // none: the event loop's
        std::chrono::milliseconds requestLimit{4000};
        std::chrono::milliseconds loginLimit{60000};
        std::chrono::milliseconds pollInterval{2000};
    };

    static constexpr int maxInFlight = 8;

    explicit KumoClient(QObject* parent = nullptr);
    explicit KumoClient(Options options, QObject* parent = nullptr);
    ~KumoClient() override;

    const Status& status() const { return m_status; }
    const AJAKumo::State& state() const { return m_state; }
    const std::optional<QString>& lastError() const { return m_lastError; }
    const QString& host() const { return m_host; }

    // Ends any connection, then connects to `host` ("address" or "address:port"), logging in first when a
    // password is given (an empty one included).
    void connect(const QString& host, const std::optional<QString>& password = std::nullopt);
    void disconnect();
    // Routes `source` to `destination`; shown once the router has taken it.
    void route(std::int64_t destination, std::int64_t source);
    // Writes both label lines of a source (or, without one, of a destination); a line is shown once the
    // router has taken it.
    void rename(std::optional<std::int64_t> source, std::optional<std::int64_t> destination, const QString& line1,
                const QString& line2);

    // For tests: requests under way (sent, not yet ended) and the most there have been at once.
    int inFlight() const { return m_inFlight; }
    int peakInFlight() const { return m_peakInFlight; }
    // For tests: whether a connection still has anything under way or scheduled.
    bool busy() const;

signals:
    // Any of status, state or lastError changed.
    void changed();

private:
    enum class Error { none, badURL, authenticationRequired, badServerResponse, transport };
    struct Outcome {
        Error error = Error::none;
        QString description;
        QByteArray body;
        bool ok() const { return error == Error::none; }
    };
    using Done = std::function<void(const Outcome&)>;
    struct Pending;
    // One index's answers: the value of each read, none where it failed or carried no value.
    using Answers = std::vector<std::optional<std::string>>;
    struct FanOut;

    // Requests. `owner` is the connection that waits for the answer (0: a route or rename, which no
    // disconnect cancels); a cancelled owner's requests end without an answer.
    void fetch(std::uint64_t owner, const std::string& path, Done done);
    void post(std::uint64_t owner, const QUrl& url, QByteArray body, Done done);
    void enqueue(std::unique_ptr<Pending> pending);
    void pump();
    void begin(Pending& pending);
    void end(std::uint64_t id, const Outcome& outcome);
    void cancelOwner(std::uint64_t owner);
    // A parameter's value, none when the read failed or the reply had none.
    void read(std::uint64_t owner, const std::string& param, std::function<void(std::optional<std::string>)> done);

    // The connection sequence and its polling, each step checked against the connection still current.
    bool current(std::uint64_t connection) const { return connection == m_connection; }
    void login(std::uint64_t connection, const QString& password);
    void readProduct(std::uint64_t connection);
    void readName(std::uint64_t connection);
    void sizeFound(std::uint64_t connection);
    void probe(std::uint64_t connection, std::size_t step);
    void refreshRouting(std::uint64_t connection, std::function<void()> then);
    void loadLabels(std::uint64_t connection, std::function<void()> then);
    void schedulePoll(std::uint64_t connection);
    // Runs `operation` for the indices 1…n, at most 8 at a time, and `done` with the answers in the order
    // they finished.
    void each(std::uint64_t connection, std::int64_t n,
              std::function<void(std::int64_t, std::function<void(Answers)>)> operation,
              std::function<void(std::vector<std::pair<std::int64_t, Answers>>)> done);

    void setStatus(Status status);
    void setLastError(std::optional<QString> error);

    Options m_options;
    QNetworkAccessManager* m_network = nullptr;
    Status m_status;
    AJAKumo::State m_state;
    std::optional<QString> m_lastError;
    QString m_host;

    std::uint64_t m_connection = 0;  // the current connection's number; a disconnect moves it on
    std::uint64_t m_router = 0;      // moves on with each connect only: routes and renames of an earlier one write nothing
    Timers::Handle m_pollTimer = 0;
    std::uint64_t m_lastRequest = 0;
    std::map<std::uint64_t, std::unique_ptr<Pending>> m_requests;  // started, or waiting for a place
    std::deque<std::uint64_t> m_waiting;
    int m_inFlight = 0;
    int m_peakInFlight = 0;
};
