#pragma once
// A fake ATEM switcher for tests and manual runs: it speaks the ATEM control protocol over UDP on a
// loopback address. It answers the hello, switches to a session id of its own, sends its whole state
// (product, topology, inputs, buses, fade to black, macros, recording and streaming status, then "InCm")
// over as many datagrams as it takes, sends keep-alives, resends what the client has not acknowledged,
// acknowledges each command and answers it with the change a switcher reports. Knobs bring the faults a
// client must live with: loss, duplicates, reordering, ids near the wrap, retransmit requests, silence,
// no end of the initial state, wrong length fields and a closed port.
//
// It shares no code with the client: its bytes are written here from the protocol's description.
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QTimer;
class QUdpSocket;

class FakeATEMSwitcher : public QObject {
    Q_OBJECT
public:
    struct Input {
        std::uint16_t id = 0;
        std::string longName;
        std::string shortName;
        std::uint8_t portType = 0;
    };

    // The switcher's initial state.
    struct Setup {
        std::string product = "ATEM Television Studio HD";
        int mixEffects = 1;
        int auxes = 1;
        std::vector<Input> inputs;  // none: eight cameras, black, bars and two media players
        std::map<int, std::string> macros;
        std::optional<std::uint16_t> recordingStatus = 0x0000;  // none: the switcher reports no recording
        std::optional<std::uint16_t> streamingStatus = 0x0001;
        int fillerBlocks = 0;       // blocks of a tag the client does not know, as real switchers send many
        int blocksPerDatagram = 8;  // how the initial state is cut into datagrams
    };

    // Faults and pacing.
    struct Knobs {
        std::uint16_t sessionID = 0x8001;
        std::uint16_t helloAnswerID = 0;   // the packet id of the answer to the hello; data ids follow it
        int dropEvery = 0;                 // the first sending of every Nth data datagram is lost (0: none)
        bool duplicate = false;            // every datagram goes twice
        bool reorder = false;              // every other fresh datagram is held back behind the next one
        bool initComplete = true;          // false: the initial state never ends with "InCm"
        bool wrongLength = false;          // every datagram states a length one more than it has
        bool silent = false;               // sends nothing and answers nothing
        std::chrono::milliseconds keepAlive{1000};
        std::chrono::milliseconds resendAfter{150};
        int window = 64;                   // unacknowledged datagrams at most before the state waits
    };

    // What the client sent, as the fake read it.
    struct Received {
        std::string tag;
        QByteArray body;
    };

    FakeATEMSwitcher() : FakeATEMSwitcher(Setup(), Knobs()) {}
    explicit FakeATEMSwitcher(Setup setup) : FakeATEMSwitcher(std::move(setup), Knobs()) {}
    FakeATEMSwitcher(Setup setup, Knobs knobs, QObject* parent = nullptr);
    ~FakeATEMSwitcher() override;

    // Listens on the address (127.0.0.x) and port (0: any free one); false when the port can't be had.
    bool listen(const QHostAddress& address = QHostAddress::LocalHost, quint16 port = 0);
    // Closes the socket, so that datagrams to the port are refused.
    void close();
    quint16 port() const { return m_port; }
    QHostAddress address() const { return m_address; }

    Knobs& knobs() { return m_knobs; }
    const Setup& setup() const { return m_setup; }

    // Sends a datagram asking the client to send again what it has not seen acknowledged.
    void requestRetransmit();
    // Acts as a restarted switcher: a new session id, announced with a new-session datagram.
    void restart(std::uint16_t sessionID);
    // Sends one change block now, as a reliable data datagram ("PrgI" with its body, say).
    void sendChange(const std::string& tag, const QByteArray& body);

    // What it has seen.
    int hellos() const { return m_hellos; }
    const std::vector<Received>& commands() const { return m_commands; }
    // How often the client acknowledged each of the fake's packet ids in this session (an acknowledgement
    // covers every earlier id, but is counted once, for the id it names).
    const std::map<std::uint16_t, int>& acks() const { return m_acks; }
    // Data datagrams of the current session sent at least once, and how many are unacknowledged.
    int dataSent() const { return m_dataSent; }
    // Datagrams sent again because the client had not acknowledged them in time.
    int resends() const { return m_resends; }
    int unacknowledged() const { return static_cast<int>(m_unacked.size()); }
    bool initialStateSent() const { return m_stateQueue.empty() && m_unacked.empty() && m_started; }
    // The state the fake holds now.
    std::uint16_t program(int me) const { return m_program.count(me) ? m_program.at(me) : 0; }
    std::uint16_t preview(int me) const { return m_preview.count(me) ? m_preview.at(me) : 0; }

signals:
    void commandReceived(const QString& tag);

private:
    struct Outgoing {
        std::uint16_t id = 0;
        QByteArray bytes;
        std::chrono::steady_clock::time_point sent;
    };

    void onReadyRead();
    void handle(const QByteArray& datagram, const QHostAddress& from, quint16 port);
    void answerHello();
    void startState();
    void pump();
    void resendDue();
    void keepAlive();
    void apply(const std::string& tag, const QByteArray& body);
    QByteArray datagram(std::uint8_t flags, std::uint16_t session, std::uint16_t acked, std::uint16_t id,
                        const QByteArray& payload) const;
    void sendData(const QByteArray& payload);
    void put(const QByteArray& bytes, bool fresh);
    void write(const QByteArray& bytes);
    std::vector<QByteArray> initialBlocks() const;

    Setup m_setup;
    Knobs m_knobs;
    QUdpSocket* m_socket = nullptr;
    QTimer* m_timer = nullptr;
    QHostAddress m_address;
    quint16 m_port = 0;
    QHostAddress m_client;
    quint16 m_clientPort = 0;

    bool m_started = false;               // the client acknowledged the hello's answer
    std::uint16_t m_nextID = 0;
    std::uint16_t m_clientLast = 0;       // the client's last data datagram taken in order
    std::vector<Outgoing> m_unacked;
    std::vector<QByteArray> m_stateQueue; // datagram payloads of the initial state still to send
    std::optional<QByteArray> m_held;     // a datagram held back for reordering
    std::chrono::steady_clock::time_point m_lastKeepAlive;
    int m_freshCount = 0;
    int m_dataSent = 0;
    int m_resends = 0;

    int m_hellos = 0;
    std::vector<Received> m_commands;
    std::map<std::uint16_t, int> m_acks;

    std::map<int, std::uint16_t> m_program;
    std::map<int, std::uint16_t> m_preview;
    std::map<int, bool> m_black;
};
