#pragma once
// The connection to one Biamp Tesira server at a time, speaking the Tesira Text Protocol over Telnet: it
// refuses the Telnet options the server proposes, waits for the welcome line (or declares the link open
// 1.5 s after it is up), finds the design's level and mute blocks that carry instance tags, polls the
// selected block every second and sends level, mute and preset-recall commands. One command is in flight
// at a time; each reply line answers the command in flight.
//
// A command that goes unanswered for 3 s releases its caller with no reply. Its own time-out ends with its
// reply, and the next command waits until either the late reply has come (and been dropped) or a further
// settling wait has passed, so that a late reply is never taken for the answer to a later command.
#include <QByteArray>
#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Audio/Tesira.h"
#include "Console/Telnet.h"
#include "Foundation/LineCutter.h"
#include "Net/CurrentLink.h"
#include "Platform/Timers.h"

class TesiraClient : public QObject {
    Q_OBJECT
public:
    struct Status {
        enum class Kind { idle, connecting, connected, failed };
        Kind kind = Kind::idle;
        QString message;  // failed only: shown to the user
        bool operator==(const Status&) const = default;
        static Status idle() { return {}; }
        static Status connecting() { return {Kind::connecting, {}}; }
        static Status connected() { return {Kind::connected, {}}; }
        static Status failed(const QString& message) { return {Kind::failed, message}; }
    };

    struct Options {
        std::shared_ptr<Timers> timers;  // none: the event loop's
        std::chrono::milliseconds welcomeWait{1500};
        std::chrono::milliseconds replyTimeout{3000};
        // After a time-out: how long the queue waits for the late reply before it goes on.
        std::chrono::milliseconds settleWait{3000};
        std::chrono::milliseconds pollInterval{1000};
        // Linux waits about two minutes on a silent host before it reports a failed connect; this limit
        // reports it sooner, as the waiting state of other platforms does.
        std::chrono::milliseconds connectTimeout{5000};
    };

    using ReplyHandler = std::function<void(std::optional<Tesira::Reply>)>;

    static constexpr qint64 readLimit = 65536;
    static inline const QString closedText = QStringLiteral("Connection closed.");
    static inline const QString aliasesFailedText = QStringLiteral("Couldn't read the instance tags.");

    explicit TesiraClient(QObject* parent = nullptr);
    explicit TesiraClient(Options options, QObject* parent = nullptr);
    ~TesiraClient() override;

    const Status& status() const { return m_status; }
    // The text last given to connectTo().
    const QString& host() const { return m_host; }
    // The instance tags of the running design, "DEVICE" left out.
    const std::vector<std::string>& aliases() const { return m_aliases; }
    // The level and mute blocks found, in the order of aliases().
    const std::vector<Tesira::Block>& blocks() const { return m_blocks; }
    const Tesira::Block* block(const std::string& alias) const;
    bool probing() const { return m_probing; }
    const std::optional<std::string>& selected() const { return m_selected; }
    // The last outcome of discovery or of a preset recall.
    const std::optional<QString>& lastResult() const { return m_lastResult; }
    bool hasConnection() const { return bool(m_link); }

    // Closes any connection and opens one to "host" or "host:port" (port 23 unless a valid one follows).
    void connectTo(const QString& text);
    // Closes the connection and answers every pending command with no reply. The blocks, the selection
    // and the last result stay until the next connectTo().
    void disconnect();

    // Queues one command line (without its line feed); `done` gets its reply, or none after the time-out,
    // on a disconnect, or (at the next turn of the event loop) at once when there is no connection.
    void ask(const std::string& command, ReplyHandler done);
    // Lists the instance tags and builds the blocks, one query at a time; `done` runs at the end.
    void discover(std::function<void()> done = {});
    // Reads every channel's level and mute of the selected block; `done` runs at the end.
    void refreshSelected(std::function<void()> done = {});

    // Every change starts a refresh of the new selection.
    void setSelected(std::optional<std::string> alias);
    // Stores the level at once, then sends it with one decimal; a level that is not finite does nothing.
    void setLevel(const std::string& alias, int channel, double dB);
    void setMute(const std::string& alias, int channel, bool on);
    // Sends a preset recall and reports its outcome in lastResult(); no answer changes nothing.
    void recallPreset(long long id);

    // Every block of bytes received on the connection comes through here.
    void handleBytes(const QByteArray& bytes);

signals:
    void statusChanged();
    void aliasesChanged();
    void blocksChanged();
    void probingChanged();
    void selectedChanged();
    void lastResultChanged();

private:
    struct Pending {
        std::uint64_t id = 0;
        std::string command;
        ReplyHandler done;
    };
    struct Discovery;
    struct Refresh;

    void setStatus(Status status);
    void setProbing(bool probing);
    void setLastResult(const QString& text);
    void linkStateChanged(StreamLink::State state);
    void declareOpen();
    void closeLink();
    void line(const std::string& text);
    void answer(const Tesira::Reply& reply);
    void pump();
    void timedOut(std::uint64_t id);
    void releaseAll();
    void schedulePoll();
    void discoverNext(const std::shared_ptr<Discovery>& run);
    void finishDiscovery(const std::shared_ptr<Discovery>& run);
    void refreshNext(const std::shared_ptr<Refresh>& run);
    Tesira::Block* findBlock(const std::string& alias);
    void changeBlock(const std::string& alias, const std::function<void(Tesira::Block&)>& change);

    Options m_options;
    std::shared_ptr<Timers> m_timers;
    Status m_status;
    QString m_host;
    std::vector<std::string> m_aliases;
    std::vector<Tesira::Block> m_blocks;
    bool m_probing = false;
    std::optional<std::string> m_selected;
    std::optional<QString> m_lastResult;

    CurrentLink m_link;
    bool m_linkReady = false;
    // Counts connectTo() calls, so that timers and query chains of an earlier connection can tell they are stale.
    std::uint64_t m_generation = 0;
    std::uint64_t m_discoveries = 0;
    LineCutter m_lines = Tesira::lineCutter();
    Telnet::Refusals m_refusals;  // of this connection
    bool m_welcomed = false;
    Timers::Handle m_welcomeTimer = 0;

    std::deque<Pending> m_outbox;
    std::optional<Pending> m_inFlight;
    std::uint64_t m_lastId = 0;
    Timers::Handle m_replyTimer = 0;
    // A command timed out and its reply may still come: it is dropped, and nothing is sent meanwhile.
    bool m_awaitingLate = false;
    Timers::Handle m_settleTimer = 0;

    bool m_polling = false;
    Timers::Handle m_pollTimer = 0;
    bool m_destroying = false;
};
