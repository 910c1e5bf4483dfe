#pragma once
// A VISCA-over-IP camera on loopback. Every datagram it receives is kept (header fields and VISCA
// message). It answers the sequence reset with its reply, a command with an acknowledgement and a
// completion, an inquiry with its completion carrying the camera's state, each under the sender's
// sequence number. Knobs: silence, an error code for the next command, a delay before every answer, and
// closing the port then opening it again on the same number. Like a BirdDog camera it can also serve its
// "/about" page over HTTP, on the camera's address and a port of its own.
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>

#include <memory>
#include <optional>

#include "Http/FakeHttpServer.h"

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

    // Serves "/about" with this JSON body (the camera must be listening). False when no port was free.
    bool serveAboutPage(const QByteArray& body);
    quint16 webPort() const { return m_web ? m_web->port() : 0; }
    // The page's server, for its request log and knobs; none before serveAboutPage.
    FakeHttp::Server* webServer() { return m_web.get(); }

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
    QHostAddress m_address;
    quint16 m_port = 0;
    std::unique_ptr<FakeHttp::Server> m_web;
    QList<Received> m_received;
};
