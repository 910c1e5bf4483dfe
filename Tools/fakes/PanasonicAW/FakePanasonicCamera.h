#pragma once
// A Panasonic AW camera's HTTP command interface on loopback: "/cgi-bin/aw_ptz?cmd=%23<command>&res=1"
// answered as the camera does (power, tally, auto focus, presets and their flag pages, moves), ER2 for
// everything but power while in standby, and ER1 for what it does not know. Knobs: a login asked for
// with a Basic or a Digest challenge, and the shared server's delay, silence and request log.
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>

#include <optional>
#include <set>

#include "Http/FakeHttpServer.h"

class FakePanasonicCamera : public QObject {
    Q_OBJECT
public:
    explicit FakePanasonicCamera(QHostAddress address = QHostAddress(QStringLiteral("127.0.0.1")),
                                 QObject* parent = nullptr);

    bool listen() { return m_server.listen(); }
    quint16 port() const { return m_server.port(); }
    FakeHttp::Server& server() { return m_server; }
    const FakeHttp::Server& server() const { return m_server; }

    bool power = true;
    bool tally = false;
    bool autoFocus = true;
    int lastPreset = 0;            // the camera's number, from 0
    std::set<int> stored{0, 4};    // the camera's numbers, from 0
    QByteArray lastMove;           // the last PTS, Z or F command
    // When set, every request needs this user and password; others get 401 with the challenge.
    std::optional<std::pair<QByteArray, QByteArray>> login;
    enum class Challenge { basic, digest } challenge = Challenge::basic;

private:
    FakeHttp::Response answer(const FakeHttp::Request& request);
    bool authorised(const FakeHttp::Request& request) const;
    QByteArray command(const QByteArray& cmd);

    FakeHttp::Server m_server;
};
