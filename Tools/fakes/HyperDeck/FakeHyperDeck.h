#pragma once
// A fake HyperDeck recorder for tests and manual runs: it speaks the recorder's text protocol over TCP on
// a loopback address. It greets each client with "500 connection info", answers device, transport, slot,
// clip-list and remote queries (204, 208, 202, 205, 210), carries out the transport commands, and sends
// the 508, 502 and 510 notifications a client asked for. While remote control is off it refuses commands
// with "111". Knobs hold the replies back (a slow deck) and end lines in CR LF.
//
// It shares no code with the client: its text is written here from the protocol's description.
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QStringList>

#include <map>
#include <string>
#include <vector>

class QTcpServer;
class QTcpSocket;

class FakeHyperDeck : public QObject {
    Q_OBJECT
public:
    struct Clip {
        std::string name;
        std::string start;
        std::string duration;
    };
    struct Setup {
        std::string model = "HyperDeck Studio HD Plus";
        std::string name = "Deck A";
        std::vector<Clip> clips;  // none given: three clips
        std::map<int, std::map<std::string, std::string>> mediaSlots;  // none given: two mounted slots
        bool remoteEnabled = true;
        std::string videoFormat = "1080p30";
    };
    struct Knobs {
        bool crlf = false;
        bool holdReplies = false;  // keep replies until release()
    };

    FakeHyperDeck();
    explicit FakeHyperDeck(Setup setup);
    FakeHyperDeck(Setup setup, Knobs knobs, QObject* parent = nullptr);
    ~FakeHyperDeck() override;

    bool listen(const QHostAddress& address = QHostAddress::LocalHost, quint16 port = 0);
    quint16 port() const;
    Knobs& knobs() { return m_knobs; }

    // Every command line received, in order (without line ends).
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
    struct Client {
        QTcpSocket* socket = nullptr;
        QByteArray buffer;
        bool transport = false, slot = false, remote = false;  // notifications asked for
        QByteArray held;
    };

    void accept();
    void read(Client& client);
    void handle(Client& client, const QString& command);
    void reply(Client& client, const QByteArray& text);
    void notify(bool Client::*wants, const QByteArray& text);
    QByteArray transportInfo(int code) const;
    QByteArray slotInfo(int code, int slot) const;
    QByteArray remoteInfo(int code) const;

    Setup m_setup;
    Knobs m_knobs;
    QTcpServer* m_server = nullptr;
    std::vector<Client*> m_clients;
    QStringList m_commands;
    std::string m_status = "stopped";
    int m_speed = 0;
    int m_clip = 1;
    int m_slot = 1;
    bool m_loop = false;
    bool m_singleClip = false;
    bool m_override = false;
};
