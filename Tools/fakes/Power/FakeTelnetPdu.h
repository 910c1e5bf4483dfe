#pragma once
// A fake Telnet power controller on a loopback address, written from the makers' published command
// references: WattBox ("?OutletStatus", "!OutletSet=3,ON", LF), APC ("olStatus all", "olOn 3", the "apc>"
// prompt), Panamax ("?OUTLETSTAT", "!SWITCH 3 ON", CR), Dataprobe iBoot-PDU ("get outlets", "set outlet 3
// on") and CyberPower ("oltctrl index 3 act on"). It negotiates (DO ECHO, WILL SUPPRESS-GO-AHEAD), shows
// a banner, asks for a user and a password (or a password only, or nothing), echoes when asked, refuses
// a wrong login with a message or by asking again silently (telling whoever listens of every login
// tried), keeps outlet states that the commands change, and records every line after the login.
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QStringList>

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
        QByteArray banner = "\r\nPower controller\r\n";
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
    void closeConnections();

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
    QByteArray reply(const QString& command);
    QByteArray prompt() const;
    void set(int number, const QString& action);

    Maker m_maker;
    QHostAddress m_address;
    quint16 m_port = 0;
    QTcpServer* m_server = nullptr;
    std::vector<QTcpSocket*> m_sockets;
    int m_connections = 0;
    QStringList m_commands;
    QStringList m_logins;
    QByteArray m_bytes;
};
