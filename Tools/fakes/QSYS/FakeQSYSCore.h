#pragma once
// A Q-SYS Core on TCP, written from Q-SYS's published Remote Control (QRC) documentation: JSON-RPC 2.0
// objects each ended by a zero byte. On every connection it first pushes an "EngineStatus" notification,
// then answers "Logon" (with access control on, everything else is refused with error 10 until a logon
// succeeds), "StatusGet", "NoOp", "Component.GetComponents", "Component.GetControls", "Component.Get",
// "Component.Set" (which changes the control and reports it through the change groups),
// "ChangeGroup.AddComponentControl", "ChangeGroup.AddControl", "ChangeGroup.Remove", "ChangeGroup.Poll",
// "ChangeGroup.AutoPoll", "ChangeGroup.Invalidate", "ChangeGroup.Clear" and "ChangeGroup.Destroy". An
// auto-polled change group sends its changes under the id of the "ChangeGroup.AutoPoll" request, every
// rate seconds while something changed. Knobs cover the faults a client must survive: messages split
// across writes, several in one write, garbage between zero bytes, replies held back, silence, closing.
//
// It shares no code with the client: its messages are built here from the protocol's description.
#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class QTcpServer;
class QTcpSocket;
class QTimer;

class FakeQSYSCore : public QObject {
    Q_OBJECT
public:
    struct Control {
        std::string name;
        std::string type;   // "Float", "Integer", "Boolean", "Trigger", "String", …
        nlohmann::json value;  // a number, a boolean or a text; null: none
        std::string string;    // the text of the value; empty: rendered from the value
        std::optional<double> min, max;
        std::string direction = "Read/Write";
    };
    struct Component {
        std::string name;
        std::string type;
        std::vector<Control> controls;
    };

    struct Knobs {
        bool pushEngineStatus = true;  // an "EngineStatus" notification on every new connection
        bool accessControl = false;    // requests are refused with error 10 until a logon succeeds
        QString user = QStringLiteral("operator");
        QString password = QStringLiteral("1234");
        bool silent = false;           // reads and logs, never answers
        bool holdReplies = false;      // answers wait for releaseHeld()
        int splitAt = 0;               // > 0: every write goes out in pieces of this many bytes, one per turn
        bool mergeWrites = false;      // the answers to one read go out in one write
        QByteArray garbage;            // written, with a zero byte of its own, before every message
        bool autoPollTimer = true;     // false: auto-polled groups report only on pollNow()
    };

    struct Request {
        std::string method;
        nlohmann::json params;
        std::optional<nlohmann::json> id;  // absent: a notification
        qint64 atMS = 0;                   // since the fake was made
    };

    explicit FakeQSYSCore(QObject* parent = nullptr);
    ~FakeQSYSCore() override;

    bool listen(const QHostAddress& address = QHostAddress(QStringLiteral("127.0.0.1")), quint16 port = 0);
    QString host() const;
    quint16 port() const;

    Knobs& knobs() { return m_knobs; }
    std::vector<Component>& design() { return m_design; }
    const std::vector<Component>& design() const { return m_design; }
    nlohmann::json& engineStatus() { return m_status; }

    // Every request received, in order; pieces that are not JSON objects are counted in garbageReceived.
    const std::vector<Request>& requests() const { return m_requests; }
    QStringList methods() const;
    void clearRequests() { m_requests.clear(); }
    int garbageReceived() const { return m_garbage; }
    int accepted() const { return m_accepted; }
    int openConnections() const;

    // A change made at the Core (a fader moved on its own): reported by the change groups that hold it.
    bool change(const std::string& component, const std::string& control, const nlohmann::json& value);
    const Control* control(const std::string& component, const std::string& name) const;
    // Reports the changes of every auto-polled group now.
    void pollNow();
    // Writes raw bytes to every connection, as they are.
    void sendRaw(const QByteArray& bytes);
    // Writes one message (with its zero byte) to every connection.
    void sendMessage(const nlohmann::json& message);
    // Writes what holdReplies kept back; only the first `count` messages when given.
    void releaseHeld(std::optional<int> count = std::nullopt);
    int heldCount() const;
    void closeConnections();

    static std::vector<Component> sampleDesign();

signals:
    void requestReceived(const QString& method);

private:
    struct Group {
        std::set<std::pair<std::string, std::string>> controls;  // (component, control)
        std::set<std::pair<std::string, std::string>> dirty;
        std::optional<nlohmann::json> autoPollID;
        QTimer* timer = nullptr;
    };
    struct Session {
        QByteArray buffer;
        bool loggedOn = false;
        std::map<std::string, Group> groups;
        QList<QByteArray> held;      // whole messages waiting for releaseHeld()
        QByteArray outgoing;         // pieces of a split write still to go
        QByteArray merged;           // the answers of the read being handled, with mergeWrites
        bool merging = false;
    };

    void accept();
    void readFrom(QTcpSocket* socket);
    void handle(QTcpSocket* socket, const nlohmann::json& request);
    std::optional<nlohmann::json> answer(QTcpSocket* socket, Session& session, const std::string& method,
                                         const nlohmann::json& params, const std::optional<nlohmann::json>& id);
    void send(QTcpSocket* socket, const nlohmann::json& message, bool hold);
    void write(QTcpSocket* socket, const QByteArray& bytes);
    void writePiece(QTcpSocket* socket);
    void report(QTcpSocket* socket, const std::string& groupID, bool onlyIfChanged);
    void forget(QTcpSocket* socket);
    nlohmann::json controlJSON(const Component& component, const Control& control) const;
    nlohmann::json changeJSON(const std::string& component, const Control& control) const;
    Component* component(const std::string& name);

    Knobs m_knobs;
    std::vector<Component> m_design;
    nlohmann::json m_status;
    QTcpServer* m_server = nullptr;
    QList<QPointer<QTcpSocket>> m_sockets;
    std::map<QTcpSocket*, Session> m_sessions;
    std::vector<Request> m_requests;
    QElapsedTimer m_started;
    int m_accepted = 0;
    int m_garbage = 0;
};
