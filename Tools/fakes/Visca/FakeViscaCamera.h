#pragma once
// A VISCA-over-IP camera on loopback. Every datagram it receives is kept (header fields and VISCA
// message). It answers the sequence reset with its reply, a command with an acknowledgement and a
// completion, an inquiry with its completion carrying the camera's state, each under the sender's
// sequence number. Knobs: silence, an error code for the next command, a delay before every answer, and
// closing the port then opening it again on the same number.
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>

#include <optional>

class QUdpSocket;

class FakeViscaCamera : public QObject {
    Q_OBJECT
public:
    struct Received {
        quint16 type = 0;       // 0x0100 command, 0x0110 inquiry, 0x0200 control
        quint32 sequence = 0;
        QByteArray message;     // the VISCA part (or the control payload)
    };

    explicit FakeViscaCamera(QObject* parent = nullptr);
    ~FakeViscaCamera() override;

    bool listen(const QHostAddress& address = QHostAddress(QStringLiteral("127.0.0.1")), quint16 port = 0);
    void close();
    quint16 port() const { return m_port; }

    QList<Received> received() const { return m_received; }
    void clearReceived() { m_received.clear(); }

    // The camera's state, as its inquiries report it.
    bool power = true;
    bool autoFocus = true;
    quint16 vendor = 0x0001;
    quint16 model = 0x0519;
    quint16 rom = 0x0200;
    // Answers nothing at all.
    bool silent = false;
    // The next command is answered with this error code (90 6y ee FF) instead of its completion.
    std::optional<quint8> nextError;
    // Milliseconds before each answer.
    int latency = 0;

signals:
    void datagramReceived();

private:
    void readPending();
    void answer(const QHostAddress& to, quint16 port, quint16 type, quint32 sequence, const QByteArray& message);
    void reply(const QHostAddress& to, quint16 port, quint16 type, quint32 sequence, const QByteArray& payload);

    QUdpSocket* m_socket = nullptr;
    quint16 m_port = 0;
    QList<Received> m_received;
};
