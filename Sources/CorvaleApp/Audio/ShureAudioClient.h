#pragma once
// The control connection to one Shure microphone, speaker or audio DSP (MXA, DCA901, MXN5, P300,
// IntelliMix, ANI, SCM820) on TCP 2202: the device's replies become a live device model, the card's
// commands go out as built by the core, slider commands are coalesced to the last value of each 80 ms
// window, and the client reconnects by itself after a drop while it is wanted.
#include <QByteArray>
#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "Audio/ShureAudio.h"
#include "Audio/ShureClock.h"
#include "Audio/ShureWireless.h"

class StreamLink;

class ShureAudioClient : public QObject {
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

    static constexpr std::chrono::milliseconds individualDelay{1500};
    static constexpr std::chrono::milliseconds errorClearDelay{3000};
    static constexpr std::chrono::milliseconds retryDelay{4000};
    static constexpr std::chrono::milliseconds flushDelay{80};
    static constexpr qint64 readLimit = 65536;
    static inline const QString closedText = QStringLiteral("Connection closed");

    explicit ShureAudioClient(const QString& host, QObject* parent = nullptr);
    ShureAudioClient(const QString& host, Options options, QObject* parent = nullptr);
    ~ShureAudioClient() override;

    // The device's address as typed or found, fixed; also the client's identity in lists.
    const QString& host() const { return m_host; }
    Status status() const { return m_status; }
    // Everything the device has reported; kept across reconnections.
    const ShureAudio::Device& device() const { return m_device; }
    // Whether the client is meant to stay connected (and reconnect after a drop).
    bool wanted() const { return m_wanted; }
    bool hasConnection() const { return m_link != nullptr; }

    // Becomes wanted and connects; a second call does nothing.
    void start();
    // No longer wanted: a pending reconnection is cancelled and the connection closed at once. The
    // status stays as it was.
    void stop();
    // Sends a command as it is, without a terminator; dropped without a connection. True when it was
    // handed to a connected link.
    bool send(std::string_view command);
    // Coalesced sends: of the commands given under one key within a flush window only the last goes
    // out; a window opens with the first command after a flush. Without a connection the flush drops them.
    void sendLatest(const std::string& key, std::string command);
    // A coalesced gain change of one channel, built with the device's model when the window closes.
    void setGain(int channel, double dB);

    // Every block of bytes received on the connection comes through here.
    void handleBytes(const QByteArray& bytes);

signals:
    void statusChanged();
    void deviceChanged();

private:
    void open();
    void ready();
    void dropped(const QString& message);
    void closeLink();
    void flushCommands();
    void flushGains();
    void setStatus(Status status);

    const QString m_host;
    Options m_options;
    std::shared_ptr<ShureClock> m_clock;
    Status m_status;
    ShureAudio::Device m_device;
    StreamLink* m_link = nullptr;
    bool m_linkReady = false;
    // Counts the connections opened, so that a timer of an earlier one can tell it is stale.
    std::uint64_t m_generation = 0;
    ShureWireless::Splitter m_splitter;
    bool m_wanted = false;
    bool m_askedDCA = false;
    ShureClock::Handle m_retry = 0;
    std::map<std::string, std::string> m_pendingCommands;
    ShureClock::Handle m_commandFlush = 0;
    std::map<int, double> m_pendingGains;
    ShureClock::Handle m_gainFlush = 0;
};
