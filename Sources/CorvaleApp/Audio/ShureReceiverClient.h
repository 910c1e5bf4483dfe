#pragma once
// The control connection to one Shure wireless receiver (ULX-D, QLX-D, SLX-D, Axient Digital) on TCP
// 2202: the receiver's replies become a live receiver model, commands built by the core go out as they
// are, the client reconnects by itself after a drop while it is wanted, and while the receiver is on
// screen its meters report fast, the receiver's own rates being given back afterwards.
#include <QByteArray>
#include <QObject>
#include <QString>

#include <chrono>
#include <map>
#include <memory>

#include "Audio/ShureClock.h"
#include "Audio/ShureWireless.h"

class StreamLink;

class ShureReceiverClient : public QObject {
    Q_OBJECT
public:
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
    static constexpr std::chrono::milliseconds meterDelay{1000};
    static constexpr std::chrono::milliseconds closeDelay{300};
    static constexpr int fastRateMS = 200;
    static constexpr qint64 readLimit = 65536;
    static inline const QString closedText = QStringLiteral("Connection closed");

    explicit ShureReceiverClient(const QString& host, QObject* parent = nullptr);
    ShureReceiverClient(const QString& host, Options options, QObject* parent = nullptr);
    ~ShureReceiverClient() override;

    // The receiver's address, fixed; also the client's identity.
    const QString& host() const { return m_host; }
    Status status() const { return m_status; }
    const ShureWireless::Receiver& receiver() const { return m_receiver; }

    // Connects and keeps connecting while wanted; a second call does nothing.
    void start();
    // Fast meter reports wanted or not; applied now while connected, else 1 second after the next connect.
    void setMetering(bool on);
    // Sends a command as it is, without a terminator; dropped without a connection. True when it was
    // handed to a connected link.
    bool send(std::string_view command);
    // Gives the meter rates back while connected, stops reconnecting and closes the connection 0.3
    // seconds later, so that those commands leave first. The status stays as it was.
    void stop();

    // For the manager's termination handling.
    bool metering() const { return m_metering; }
    bool weChangedRate() const { return m_weChangedRate; }
    bool hasConnection() const { return m_link != nullptr; }
    const std::map<int, std::int64_t>& originalRates() const { return m_originalRates; }
    // Clears the metering wish and sends each channel's recorded rate back (0 where none was recorded).
    void giveBackMeterRates();

    // Every block of bytes received on the connection comes through here.
    void handleBytes(const QByteArray& bytes);

signals:
    void statusChanged();
    void receiverChanged();

private:
    void open();
    void dropped(const QString& message);
    void ready();
    void applyMeterRate();
    void setStatus(Status status);

    const QString m_host;
    Options m_options;
    std::shared_ptr<ShureClock> m_clock;
    Status m_status;
    ShureWireless::Receiver m_receiver;
    StreamLink* m_link = nullptr;
    bool m_linkReady = false;
    ShureWireless::Splitter m_splitter;
    bool m_wanted = false;
    ShureClock::Handle m_retry = 0;
    bool m_metering = false;
    std::map<int, std::int64_t> m_originalRates;
    bool m_weChangedRate = false;
};
