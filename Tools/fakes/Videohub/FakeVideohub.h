#pragma once
// A fake Videohub router for tests and manual runs: it speaks the router's text protocol over TCP on a
// loopback address. Each client gets the preamble and the whole state when it connects (device, labels,
// locks, routing), "ACK" or "NAK" for each block it writes, and every change anyone makes. Locks are
// reported as each client sees them: "O" to the owner, "L" to the others, "U" when free; "F" frees a lock
// whoever holds it. Knobs bring what a client must live with: CR LF line ends, lines split across
// writes, a server with no router or old firmware, refusals, and closing.
//
// It shares no code with the client: its text is written here from the protocol's description.
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>

#include <map>
#include <string>
#include <vector>

class QTcpServer;
class QTcpSocket;

class FakeVideohub : public QObject {
    Q_OBJECT
public:
    struct Setup {
        std::string model = "Blackmagic Smart Videohub 12G 40x40";
        std::string present = "true";  // empty: the line is left out
        int inputs = 12;
        int outputs = 8;
        std::map<int, std::string> inputLabels;   // none given: "Camera 1" …
        std::map<int, std::string> outputLabels;  // none given: "Monitor 1" …
        std::map<int, int> routing;               // empty: output n shows input n modulo the inputs
    };
    struct Knobs {
        bool crlf = false;           // end lines in CR LF
        int chunk = 0;               // write in pieces of this many bytes (0: whole blocks)
        bool refuseAll = false;      // answer every block with NAK
    };

    FakeVideohub();
    explicit FakeVideohub(Setup setup);
    FakeVideohub(Setup setup, Knobs knobs, QObject* parent = nullptr);
    ~FakeVideohub() override;

    bool listen(const QHostAddress& address = QHostAddress::LocalHost, quint16 port = 0);
    quint16 port() const;
    Knobs& knobs() { return m_knobs; }

    // What every client has written, in order, and how many are connected.
    const QByteArray& received() const { return m_received; }
    int clients() const { return static_cast<int>(m_clients.size()); }
    // Takes a lock as another client would (every connected client sees "L").
    void lockAsOther(int output);
    // Sends raw bytes to every client, then optionally closes them.
    void sendRaw(const QByteArray& bytes);
    void closeClients();

signals:
    void blockReceived(const QString& header);

private:
    struct Client {
        QTcpSocket* socket = nullptr;
        QByteArray buffer;
        QList<QByteArray> block;
    };

    void accept();
    void read(Client& client);
    void handle(Client& client, const QList<QByteArray>& block);
    void write(QTcpSocket* socket, const QByteArray& text);
    QByteArray locksFor(QTcpSocket* socket, const std::vector<int>& outputs) const;
    QByteArray snapshot(QTcpSocket* socket) const;

    Setup m_setup;
    Knobs m_knobs;
    QTcpServer* m_server = nullptr;
    std::vector<Client*> m_clients;
    std::map<int, QTcpSocket*> m_lockOwner;  // nullptr: held by a client that is not connected here
    QByteArray m_received;
};
