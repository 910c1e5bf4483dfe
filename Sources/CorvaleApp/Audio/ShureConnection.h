#pragma once
// What the Shure clients (microphones and DSPs, wireless receivers) share: the control connection to one
// device on TCP 2202, its status as data, the received bytes read as whole `< … >` messages, and, while
// the connection is wanted, a new attempt 4 seconds after every loss. What to ask once connected and what
// the messages mean is the client's.
#include <QByteArray>
#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Audio/ShureClock.h"
#include "Audio/ShureWireless.h"
#include "Net/CurrentLink.h"

class ShureConnection : public QObject {
    Q_OBJECT
public:
    // There is no idle state: a client never opened shows connecting, and stopping keeps the last state.
    struct Status {
        enum class Kind { connecting, connected, failed };
        Kind kind = Kind::connecting;
        QString message;  // failed only: shown to the user
        bool operator==(const Status&) const = default;
        static Status connecting() { return {}; }
        static Status connected() { return {Kind::connected, {}}; }
        static Status failed(const QString& message) { return {Kind::failed, message}; }
    };

    struct Options {
        quint16 port = ShureWireless::port;
        // Linux waits about two minutes on a silent host before it reports a failed connect; this limit
        // reports it sooner, as the waiting state of other platforms does.
        std::chrono::milliseconds connectTimeout{5000};
        std::shared_ptr<ShureClock> clock;  // none: the system clock
    };

    static constexpr std::chrono::milliseconds retryDelay{4000};
    static constexpr qint64 readLimit = 65536;
    static inline const QString closedText = QStringLiteral("Connection closed");

    explicit ShureConnection(const QString& host, QObject* parent = nullptr);
    ShureConnection(const QString& host, Options options, QObject* parent = nullptr);
    ~ShureConnection() override;

    // The device's address as typed or found, fixed; also the client's identity in lists.
    const QString& host() const { return m_host; }
    Status status() const { return m_status; }
    // Whether the client is meant to stay connected (and reconnect after a drop).
    bool wanted() const { return m_wanted; }
    bool hasConnection() const { return bool(m_link); }

    // Becomes wanted and connects; a second call does nothing.
    void start();
    // Sends a command as it is, without a terminator; dropped without a connection. True when it was
    // handed to a connected link.
    bool send(std::string_view command);

    // Every block of bytes received on the connection comes through here.
    virtual void handleBytes(const QByteArray& bytes) = 0;

signals:
    void statusChanged();

protected:
    // The connection is up and shown as connected: the client asks what it needs.
    virtual void ready() = 0;
    // No longer wanted: a pending reconnection is cancelled. The connection is left to the caller.
    void stopWanting();
    void closeLink();
    // The connection, still open, for the caller to close.
    StreamLink* releaseLink() { return m_link.release(); }
    // The whole messages that these bytes complete; bytes that are not UTF-8 are read as replacement
    // characters.
    std::vector<std::string> messages(const QByteArray& bytes);
    ShureClock& clock() const { return *m_clock; }
    // Counts the connections opened, so that a timer of an earlier one can tell it is stale.
    std::uint64_t generation() const { return m_generation; }

private:
    void open();
    void linkStateChanged(StreamLink::State state);
    void dropped(const QString& message);
    void setStatus(Status status);

    const QString m_host;
    Options m_options;
    std::shared_ptr<ShureClock> m_clock;
    Status m_status;
    CurrentLink m_link;
    bool m_linkReady = false;
    std::uint64_t m_generation = 0;
    ShureWireless::Splitter m_splitter;
    std::string m_textCarry;  // the start of a character the last chunk cut, for the next one
    bool m_wanted = false;
    ShureClock::Handle m_retry = 0;
};
