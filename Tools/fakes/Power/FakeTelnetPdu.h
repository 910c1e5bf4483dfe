#pragma once
// A fake Telnet power controller on a loopback address, written from the makers' published command
// references: WattBox ("?OutletStatus", "!OutletSet=3,ON", LF), APC ("olStatus all", "olOn 3", the "apc>"
// prompt), Panamax ("?OUTLETSTAT", "!SWITCH 3 ON", CR), Dataprobe iBoot-PDU ("get outlets", "set outlet 3
// on") and CyberPower ("oltctrl index 3 act on"). It negotiates (DO ECHO, WILL SUPPRESS-GO-AHEAD), shows
// a banner, asks for a user and a password (or a password only, or nothing), echoes when asked, refuses
// a wrong login with a message or by asking again silently, at once or after a fail delay, with or
// without hanging up (telling whoever listens of every login tried), keeps outlet states that the commands
// change, and records every line after the login. It can also log an idle session out back to its login
// prompt, go quiet after the user name, send a keep-alive byte now and again, or flood without a line end
// after the login.
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

class QTcpServer;
class QTcpSocket;

class FakeTelnetPdu : public QObject {
    Q_OBJECT
public:
    enum class Maker { wattbox, apc, panamax, iboot, cyberpower };
    enum class Login { userAndPassword, passwordOnly, none };
    struct Outlet {
        QString name;
        bool on = false;
    };
    struct Knobs {
        Login login = Login::userAndPassword;
        QString user = QStringLiteral("admin");
        QString password = QStringLiteral("secret");
        bool negotiate = true;
        bool echo = false;
        bool silent = false;            // logs in, then never answers a command
        bool endWithPrompt = true;      // replies end with the maker's prompt (">" brands)
        bool wattboxUserAgain = true;   // WattBox asks for the user again after a wrong login
        bool askAgainSilently = false;  // after a wrong login asks again (user, or password only) with no message
        int userPromptRepeats = 0;      // asks for the user this many more times before the password (a banner quirk)
        bool quietAfterUser = false;    // takes the user name, then says nothing more and drops what is typed
        QByteArray banner = "\r\nPower controller\r\n";
        QByteArray promptTail;          // written after every login prompt (a colour reset, NUL padding)
        bool promptAfterRefusal = true; // "Access denied" is followed by a new prompt
        bool hangUpOnRefusal = false;   // the connection is closed after a refusal
        bool delayRefusal = false;      // a wrong login is answered only at refuse(); lines meanwhile are dropped
        QByteArray welcome;             // what follows a good login in place of the maker's own
        int idleLogoutMs = 0;           // a logged-in session that sends nothing this long is logged out
        QByteArray keepAlive;           // written every keepAliveMs on each connection (a NUL, IAC NOP)
        int keepAliveMs = 0;
        qint64 floodAfterLogin = 0;     // bytes of text without a line end written after a good login
    };

    // Listens on `address` at `port`; without a port, or with 0, at any free one.
    FakeTelnetPdu(Maker maker, const QString& address = QStringLiteral("127.0.0.1"), QObject* parent = nullptr);
    FakeTelnetPdu(Maker maker, const QString& address, quint16 port, QObject* parent = nullptr);
    ~FakeTelnetPdu() override;

    bool listening() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    QString address() const { return m_address.toString(); }
    QString host() const { return address() + QLatin1Char(':') + QString::number(port()); }
    int connections() const { return m_connections; }
    // Lines received after the login, without their line ends.
    const QStringList& commands() const { return m_commands; }
    // Bytes of every kind received (negotiation answers included), in order.
    const QByteArray& bytes() const { return m_bytes; }
    const QStringList& logins() const { return m_logins; }  // "user/password" tried
    const QStringList& userNames() const { return m_userNames; }  // every line given at a user prompt
    void closeConnections();
    // Ends the fail delay of every connection that waits on a wrong login: the refusal goes out now.
    void refuse();
    // Writes raw bytes to every connection.
    void push(const QByteArray& bytes);
    // Logs every logged-in session out back to the login prompt, as an idle session's time-out does.
    void logOut();

    Knobs knobs;
    QString model = QStringLiteral("WB-800-IPVM-12");
    std::vector<Outlet> outlets{{QStringLiteral("Amp 1"), true}, {QStringLiteral("Lights"), false}};

signals:
    void commandReceived();
    // A user and password were given (the user is empty when only a password is asked for).
    void loginTried(const QString& user, bool passwordMatched, bool accepted);

private:
    struct Session;
    void serve(QTcpSocket* socket);
    void read(QTcpSocket* socket, Session& session);
    void line(QTcpSocket* socket, Session& session, const QString& text);
    void refusal(QTcpSocket* socket, Session& session);
    void loggedIn(QTcpSocket* socket, Session& session);
    void logOut(QTcpSocket* socket, Session& session);
    QByteArray reply(const QString& command);
    QByteArray prompt() const;
    QByteArray ask(bool password) const;
    void set(int number, const QString& action);

    Maker m_maker;
    QHostAddress m_address;
    quint16 m_port = 0;
    QTcpServer* m_server = nullptr;
    std::vector<QTcpSocket*> m_sockets;
    int m_connections = 0;
    QStringList m_commands;
    QStringList m_logins;
    QStringList m_userNames;
    QByteArray m_bytes;
    std::vector<std::pair<QPointer<QTcpSocket>, std::shared_ptr<Session>>> m_sessions;
};
