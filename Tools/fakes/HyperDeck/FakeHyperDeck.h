#pragma once
// A fake HyperDeck recorder for tests and manual runs: it speaks the recorder's Ethernet protocol over TCP
// on a loopback address, as Blackmagic documents it, so that any client of that protocol can use it. Its
// lines end in CR LF; it reads lines ended by LF or CR LF, and takes a command either on one line
// ("play: loop: true single clip: false") or in the multiline form ("play:", one "name: value" line per
// parameter, a blank line).
//
// It greets each client with "500 connection info", answers device, transport, slot, clip-list, clip
// count, notification and remote queries (204, 208, 202, 205 in list version 1 or 2, 214, 209, 210),
// carries out play, stop, record, preview, goto and slot select, and sends the 508, 502 and 510
// notifications each client asked for. It answers ping, closes the connection on quit, and closes a
// connection that stays silent for the period its client gave the watchdog. While remote control is off
// it refuses the commands that change the deck with "111 remote control disabled", except for a client
// that turned on its own override. Errors carry the documented codes and texts (100 syntax error, 101
// unsupported parameter, 102 invalid value, 107 timeline empty, 109 out of range).
//
// Knobs hold the replies back (a slow deck), answer "clips get" with a slot notification (a faulty
// firmware), and shorten the watchdog's second for tests.
//
// It shares no code with the client: its text is written here from the protocol's description.
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QTcpServer;
class QTcpSocket;
class QTimer;

class FakeHyperDeck : public QObject {
    Q_OBJECT
public:
    struct Clip {
        std::string name;
        std::string start;     // timecode on the timeline
        std::string duration;  // timecode
    };
    struct Setup {
        std::string model = "HyperDeck Studio HD Plus";
        std::string name = "Deck A";
        std::vector<Clip> clips;  // none given: three clips
        std::map<int, std::map<std::string, std::string>> mediaSlots;  // none given: two mounted slots
        bool remoteEnabled = true;
        std::string videoFormat = "1080p30";
        int timecodeRate = 30;                 // frames in a second of timecode, to match videoFormat
        std::string timecode = "00:00:11:00";  // where the playhead stands when the deck starts
    };
    struct Knobs {
        bool holdReplies = false;  // keep replies until release()
        bool clipsAsSlotInfo = false;  // answers "clips get" with a 502 slot info block instead of the list
        // How long one second of a watchdog period lasts; tests shorten it.
        std::chrono::milliseconds watchdogSecond{1000};
    };

    FakeHyperDeck();
    explicit FakeHyperDeck(Setup setup);
    FakeHyperDeck(Setup setup, Knobs knobs, QObject* parent = nullptr);
    ~FakeHyperDeck() override;

    bool listen(const QHostAddress& address = QHostAddress::LocalHost, quint16 port = 0);
    quint16 port() const;
    Knobs& knobs() { return m_knobs; }

    // Every command line received, in order (without line ends; the blank line that ends a multiline
    // command is not kept).
    const QStringList& commands() const { return m_commands; }
    int clients() const { return static_cast<int>(m_clients.size()); }
    // Sends the held replies.
    void release();
    // Changes the deck as its front panel would, notifying clients that asked.
    void setStatus(const std::string& status, int speed = 100);
    void selectSlot(int slot);
    void setRemoteEnabled(bool enabled);
    void closeClients();

private:
    using Params = std::vector<std::pair<QString, QString>>;
    using Parsed = std::pair<Params, int>;  // a command's parameters, or the code of the error that refuses it
    struct Client {
        QTcpSocket* socket = nullptr;
        QTimer* watchdog = nullptr;  // running while the client gave a period
        QByteArray buffer;
        std::optional<QString> multiline;  // the name of a multiline command being collected
        QStringList body;                  // its parameter lines so far
        bool transport = false, slot = false, remote = false, configuration = false;  // notifications asked for
        bool overriding = false;  // remote control for this connection only, whatever the deck's setting
        bool quitting = false;
        QByteArray held;
    };

    void accept();
    void read(Client& client);
    void take(Client& client, const QString& line);
    void dispatch(Client& client, const QString& name, const std::function<Parsed(const QStringList& names)>& parse);
    void run(Client& client, const QString& name, const Params& params);
    void reply(Client& client, const QByteArray& text);
    void notify(bool Client::*wants, const std::function<QByteArray(const Client&)>& build);
    void notifyTransport();
    QByteArray transportInfo(int code) const;
    QByteArray slotInfo(int code, int slot) const;
    QByteArray remoteInfo(int code, const Client& client) const;
    QByteArray clipList(int version) const;
    QByteArray gotoPosition(const QString& key, const QString& value);
    void cue(int clip);
    long long clipStart(int clip) const;
    long long clipEnd(int clip) const;  // its last frame
    int clipAt(long long frame) const;  // 0: no clip holds the frame
    std::optional<long long> frames(const QString& tc) const;
    QByteArray timecode(long long frame) const;

    Setup m_setup;
    Knobs m_knobs;
    QTcpServer* m_server = nullptr;
    std::vector<Client*> m_clients;
    QStringList m_commands;
    std::string m_status = "stopped";
    int m_speed = 0;
    int m_clip = 1;
    long long m_frame = 0;  // the playhead on the timeline
    int m_slot = 1;
    bool m_loop = false;
    bool m_singleClip = false;
};
