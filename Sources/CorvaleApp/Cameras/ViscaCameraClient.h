#pragma once
// One PTZ camera at a time over VISCA over IP: VISCA messages behind the 8-byte header in UDP datagrams.
// Outgoing messages are paced (longer after an inquiry, whose reply is read against it); continuous moves
// go first and only the latest of each kind is sent. Replies publish power, focus mode, version, name and
// the last error; the first answer makes the connection connected, 2 s of silence makes it failed (after
// connecting, and after each poll of a connection that was answered), and a 5 s poll goes on in every
// status so that a camera that wakes later is found. Sony cameras are named from their version reply;
// BirdDog cameras from their web page.
#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Cameras/CameraTimings.h"
#include "Cameras/ViscaCameraBrand.h"
#include "Cameras/ViscaPTZ.h"
#include "Foundation/LineStatus.h"
#include "Net/HttpClient.h"
#include "Platform/Timers.h"

class DatagramLink;

class ViscaCameraClient : public QObject {
    Q_OBJECT
public:
    using Brand = ViscaCamera::Brand;
    using Status = LineStatus;
    using Message = ViscaPTZ::Message;

    struct Options {
        quint16 port = CameraTimings::viscaPort;
        quint16 webPort = CameraTimings::birddogWebPort;
        std::shared_ptr<Timers> timers;  // none: the event loop's
    };

    explicit ViscaCameraClient(Brand brand, QObject* parent = nullptr);
    ViscaCameraClient(Brand brand, Options options, QObject* parent = nullptr);
    ~ViscaCameraClient() override;

    Brand brand() const { return m_brand; }
    const Status& status() const { return m_status; }
    const QString& host() const { return m_host; }
    std::optional<bool> power() const { return m_power; }
    std::optional<bool> autoFocus() const { return m_autoFocus; }
    std::optional<int> lastPreset() const { return m_lastPreset; }
    bool tally() const { return m_tally; }
    std::optional<ViscaPTZ::Version> version() const { return m_version; }
    const std::optional<QString>& lastError() const { return m_lastError; }
    const QString& name() const { return m_name; }
    std::uint32_t sequence() const { return m_sequence; }

    // The panel's echo of a command it has just given.
    void setPower(bool on);
    void setAutoFocus(bool on);
    void setTally(bool on);
    void setLastPreset(int preset);

    // Ends any connection, then opens one to `host` (a name or an address).
    void connect(const QString& host);
    void disconnect();
    // A one-shot command, sent only while connected.
    void send(const Message& message);
    // A continuous move of one kind ("pt", "zoom", "focus"), sent only while connected; the latest wins.
    void move(const std::string& kind, const Message& message);

    // The seam the socket uses: one datagram from the camera.
    void handleDatagram(const QByteArray& bytes);
    // For tests: the sequence number the next datagram follows.
    void setSequence(std::uint32_t sequence) { m_sequence = sequence; }

signals:
    void statusChanged();
    // Any published field other than the status.
    void changed();

private:
    void setStatus(Status status);
    void enqueue(const Message& message);
    void pump();
    void drain();
    void markAnswered();
    void failSilent();
    void checkFirstAnswer(quint64 generation);
    void pollOnce(quint64 generation);
    void fetchName(quint64 generation);
    void linkReady(quint64 generation);

    Brand m_brand;
    Options m_options;
    Status m_status;
    QString m_host;
    std::optional<bool> m_power;
    std::optional<bool> m_autoFocus;
    std::optional<int> m_lastPreset;
    bool m_tally = false;
    std::optional<ViscaPTZ::Version> m_version;
    std::optional<QString> m_lastError;
    QString m_name;

    DatagramLink* m_link = nullptr;  // the connection; none while idle
    bool m_linkReady = false;
    quint64 m_generation = 0;        // one per connect; late events of an earlier connection are dropped
    std::uint32_t m_sequence = 0;
    std::vector<Message> m_queue;
    std::map<std::string, Message> m_pendingMoves;
    bool m_pumping = false;
    std::optional<Message> m_lastInquiry;
    Timers::Handle m_poll = 0;
    Timers::Handle m_silence = 0;  // the wait for an answer to the last poll
    std::uint64_t m_answers = 0;    // answers counted since the client was made
    Timers::Handle m_drain = 0;  // the pause before the next datagram
    HttpClient::Call m_nameCall;
};
