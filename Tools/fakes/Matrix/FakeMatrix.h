#pragma once
// A fake video matrix switcher on a loopback address, written from the makers' published control
// references: AVPro Edge ("GET STA", "SET OUT2 VS IN3"), Atlona ("Status", "x3AVx2", "Recall1"), Extron SIS
// ("I", ESC "0*1*1VC", "3*2!", ESC "1NI", "5."), Kramer Protocol 3000 ("#INFO-IO?", "#VID? 2",
// "#ROUTE 1,2,3", "#PRST-RCL 1") and Lightware LW3 in its current tree ("/MEDIA/XP/VIDEO") or its older V1
// tree ("/V1/MEDIA/VIDEO/XP"). The Telnet makers open with option negotiation; any maker can ask for a user
// and a password, a password only, or nothing, and answers a wrong login with a refusal and a new prompt,
// at once or after a fail delay, or hangs up. It can also log an idle session out back to its login prompt,
// send a keep-alive byte now and again, or flood without a line end after the login.
// It keeps routes, names and presets that the commands change, and records every command after the login.
//
// It shares no code with the client: its texts are written here from the makers' descriptions.
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <utility>
#include <vector>

class QTcpServer;
class QTcpSocket;

class FakeMatrix : public QObject {
    Q_OBJECT
public:
    enum class Maker { avpro, atlona, extron, kramer, lightware };
    enum class Login { none, userAndPassword, passwordOnly };

    struct Knobs {
        Login login = Login::none;
        QString user = QStringLiteral("admin");
        QString password = QStringLiteral("secret");
        QByteArray rejection = "Login incorrect";  // the line after a wrong login, before the next prompt
        bool promptAgain = true;    // after a wrong login a new prompt follows; false: the connection is closed
        bool closeOnRefusal = true; // without a new prompt the connection is closed; false: it stays, silent
        bool delayRefusal = false;  // a wrong login is answered only at refuse(); lines meanwhile are dropped
        int refusalDelayMs = 0;     // ... or this long after it, on the fake's own clock
        QByteArray promptTail;      // written after every login prompt (a colour reset, NUL padding)
        QByteArray welcome;         // what follows a good login in place of "Welcome" on a line of its own
        bool negotiate = true;      // Telnet makers: IAC DO ECHO, IAC WILL SUPPRESS-GO-AHEAD first
        bool lightwareV1 = false;   // Lightware answers only in the V1 tree
        bool silent = false;        // takes commands after the login but never answers
        bool refuse = false;        // answers route and preset commands with the maker's error
        QByteArray banner = "\r\nMatrix switcher\r\n";
        QByteArray lineEnd = "\r\n";
        QByteArray keepAlive;       // written every keepAliveMs on each connection (a NUL, IAC NOP)
        int keepAliveMs = 0;
        qint64 floodAfterLogin = 0; // bytes of text without a line end written after a good login
    };

    explicit FakeMatrix(Maker maker, const QString& address = QStringLiteral("127.0.0.1"), QObject* parent = nullptr);
    ~FakeMatrix() override;

    quint16 port() const { return m_port; }
    QString address() const { return m_address.toString(); }
    QString host() const { return address() + QLatin1Char(':') + QString::number(port()); }
    int connections() const { return m_connections; }
    int openConnections() const { return int(m_sockets.size()); }
    // Commands received after the login, without CR or LF (Extron's own "!", "." and "," stay).
    const QList<QByteArray>& commands() const { return m_commands; }
    // Every byte received, negotiation answers included.
    const QByteArray& bytes() const { return m_bytes; }
    const QStringList& logins() const { return m_logins; }  // "user/password" tried
    const QStringList& userNames() const { return m_userNames; }  // every line given at a user prompt
    // Ends the fail delay of every connection that waits on a wrong login: the refusal goes out now.
    void refuse();
    void clearRecords();
    // Writes raw bytes to every connected client.
    void push(const QByteArray& bytes);
    // Logs every logged-in session out back to the login prompt (a user prompt unless only a password is
    // asked for), as an idle session's time-out does.
    void logOut();
    void closeConnections();

    Knobs knobs;
    int inputs = 4;
    int outputs = 4;
    std::map<int, int> routes{{1, 1}, {2, 2}, {3, 3}, {4, 4}};  // output → input (0: none)
    std::map<int, QString> inputNames;
    std::map<int, QString> outputNames;
    std::map<int, std::map<int, int>> presets;

signals:
    void commandReceived();

private:
    struct Session;
    void serve(QTcpSocket* socket);
    void read(QTcpSocket* socket, Session& session);
    void loginLine(QTcpSocket* socket, Session& session, const QByteArray& text);
    void refusal(QTcpSocket* socket, Session& session);
    QByteArray ask(bool password) const;
    void command(QTcpSocket* socket, const QByteArray& text);
    QList<QByteArray> reply(const QByteArray& command);
    QList<QByteArray> avpro(const QByteArray& command);
    QList<QByteArray> atlona(const QByteArray& command);
    QList<QByteArray> extron(const QByteArray& command);
    QList<QByteArray> kramer(const QByteArray& command);
    QList<QByteArray> lightware(const QByteArray& command);
    bool isTelnet() const { return m_maker == Maker::avpro || m_maker == Maker::atlona || m_maker == Maker::extron; }

    Maker m_maker;
    QHostAddress m_address;
    quint16 m_port = 0;
    QTcpServer* m_server = nullptr;
    std::vector<QTcpSocket*> m_sockets;
    int m_connections = 0;
    QList<QByteArray> m_commands;
    QStringList m_logins;
    QStringList m_userNames;
    QByteArray m_bytes;
    std::vector<std::pair<QPointer<QTcpSocket>, std::shared_ptr<Session>>> m_sessions;
};
