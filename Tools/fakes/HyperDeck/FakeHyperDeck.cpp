#include "HyperDeck/FakeHyperDeck.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <utility>

namespace {

QByteArray text(const std::string& s) { return QByteArray::fromStdString(s); }
QByteArray flag(bool on) { return on ? "true" : "false"; }

}  // namespace

FakeHyperDeck::FakeHyperDeck() : FakeHyperDeck(Setup{}, Knobs{}) {}

FakeHyperDeck::FakeHyperDeck(Setup setup) : FakeHyperDeck(std::move(setup), Knobs{}) {}

FakeHyperDeck::FakeHyperDeck(Setup setup, Knobs knobs, QObject* parent)
    : QObject(parent), m_setup(std::move(setup)), m_knobs(knobs) {
    if (m_setup.clips.empty())
        m_setup.clips = {{"Intro.mov", "00:00:00:00", "00:01:00:00"},
                         {"Interview.mov", "00:01:00:00", "00:25:10:12"},
                         {"Outro.mov", "00:26:10:12", "00:00:45:00"}};
    if (m_setup.mediaSlots.empty())
        m_setup.mediaSlots = {{1, {{"status", "mounted"}, {"volume name", "Media 1"}, {"recording time", "7260"}}},
                         {2, {{"status", "mounted"}, {"volume name", "Media 2"}, {"recording time", "120"}}}};
    m_server = new QTcpServer(this);
    connect(m_server, &QTcpServer::newConnection, this, [this] { accept(); });
}

FakeHyperDeck::~FakeHyperDeck() {
    for (Client* client : m_clients) {
        client->socket->disconnect(this);
        client->socket->abort();
        delete client;
    }
}

bool FakeHyperDeck::listen(const QHostAddress& address, quint16 port) {
    if (!address.isLoopback()) return false;
    return m_server->listen(address, port);
}

quint16 FakeHyperDeck::port() const { return m_server->serverPort(); }

void FakeHyperDeck::accept() {
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        auto* client = new Client;
        client->socket = socket;
        m_clients.push_back(client);
        connect(socket, &QTcpSocket::readyRead, this, [this, client] { read(*client); });
        connect(socket, &QTcpSocket::disconnected, this, [this, client] {
            std::erase(m_clients, client);
            client->socket->deleteLater();
            delete client;
        });
        reply(*client, "500 connection info:\nprotocol version: 1.11\nmodel: " + text(m_setup.model) + "\n\n");
    }
}

void FakeHyperDeck::reply(Client& client, const QByteArray& bytes) {
    QByteArray out = bytes;
    if (m_knobs.crlf) out.replace("\n", "\r\n");
    if (m_knobs.holdReplies)
        client.held += out;
    else
        client.socket->write(out);
}

void FakeHyperDeck::release() {
    for (Client* client : m_clients) client->socket->write(std::exchange(client->held, {}));
}

void FakeHyperDeck::notify(bool Client::*wants, const QByteArray& bytes) {
    for (Client* client : m_clients)
        if (client->*wants) reply(*client, bytes);
}

QByteArray FakeHyperDeck::transportInfo(int code) const {
    const QByteArray tc = "00:00:" + QByteArray::number(10 + m_clip).rightJustified(2, '0') + ":00";
    return QByteArray::number(code) + " transport info:\nstatus: " + text(m_status) +
           "\nspeed: " + QByteArray::number(m_speed) + "\nslot id: " + QByteArray::number(m_slot) +
           "\nclip id: " + QByteArray::number(m_clip) + "\nsingle clip: " + flag(m_singleClip) +
           "\ndisplay timecode: " + tc + "\ntimecode: " + tc + "\nvideo format: " + text(m_setup.videoFormat) +
           "\nloop: " + flag(m_loop) + "\n\n";
}

QByteArray FakeHyperDeck::slotInfo(int code, int slot) const {
    QByteArray out = QByteArray::number(code) + " slot info:\nslot id: " + QByteArray::number(slot) + "\n";
    const auto it = m_setup.mediaSlots.find(slot);
    if (it == m_setup.mediaSlots.end())
        out += "status: empty\n";
    else
        for (const auto& [key, value] : it->second) out += text(key) + ": " + text(value) + "\n";
    return out + "\n";
}

QByteArray FakeHyperDeck::remoteInfo(int code) const {
    return QByteArray::number(code) + " remote info:\nenabled: " + flag(m_setup.remoteEnabled) +
           "\noverride: " + flag(m_override) + "\n\n";
}

void FakeHyperDeck::read(Client& client) {
    client.buffer += client.socket->readAll();
    qsizetype lf;
    while ((lf = client.buffer.indexOf('\n')) >= 0) {
        QByteArray line = client.buffer.left(lf);
        client.buffer.remove(0, lf + 1);
        if (line.endsWith('\r')) line.chop(1);
        if (line.isEmpty()) continue;
        m_commands << QString::fromUtf8(line);
        handle(client, QString::fromUtf8(line));
    }
}

void FakeHyperDeck::handle(Client& client, const QString& command) {
    const auto value = [&](const QString& key) {
        const qsizetype at = command.indexOf(key + QStringLiteral(": "));
        if (at < 0) return QString();
        const QString rest = command.mid(at + key.size() + 2);
        return rest.section(QLatin1Char(' '), 0, 0);
    };
    const auto verb = command.section(QLatin1Char(':'), 0, 0).trimmed();
    if (verb == "device info") {
        reply(client, "204 device info:\nprotocol version: 1.11\nmodel: " + text(m_setup.model) +
                          "\nunique id: 7c2e0d0a1b2c\nslot count: 2\nsoftware version: 8.0\nname: " +
                          text(m_setup.name) + "\n\n");
    } else if (verb == "transport info") {
        reply(client, transportInfo(208));
    } else if (verb == "slot info") {
        reply(client, slotInfo(202, value(QStringLiteral("slot id")).toInt()));
    } else if (verb == "clips get") {
        QByteArray out = "205 clips info:\nclip count: " + QByteArray::number(qsizetype(m_setup.clips.size())) + "\n";
        for (std::size_t i = 0; i < m_setup.clips.size(); ++i) {
            const Clip& clip = m_setup.clips[i];
            out += QByteArray::number(qsizetype(i + 1)) + ": " + text(clip.name) + " " + text(clip.start) + " " +
                   text(clip.duration) + "\n";
        }
        reply(client, out + "\n");
    } else if (verb == "remote" && !command.contains(QLatin1Char(':'))) {
        reply(client, remoteInfo(210));
    } else if (verb == "notify") {
        client.transport = value(QStringLiteral("transport")) == "true" || client.transport;
        client.slot = value(QStringLiteral("slot")) == "true" || client.slot;
        client.remote = value(QStringLiteral("remote")) == "true" || client.remote;
        reply(client, "200 ok\n");
    } else if (verb == "remote") {
        m_override = value(QStringLiteral("override")) == "true";
        reply(client, "200 ok\n");
        notify(&Client::remote, remoteInfo(510));
    } else if (!m_setup.remoteEnabled && !m_override) {
        reply(client, "111 remote control disabled\n");
    } else if (verb == "play") {
        if (const QString loop = value(QStringLiteral("loop")); !loop.isEmpty()) m_loop = loop == "true";
        if (const QString single = value(QStringLiteral("single clip")); !single.isEmpty()) m_singleClip = single == "true";
        if (const QString clip = value(QStringLiteral("clip id")); !clip.isEmpty()) m_clip = clip.toInt();
        reply(client, "200 ok\n");
        setStatus("play", 100);
    } else if (verb == "stop" || verb == "record") {
        reply(client, "200 ok\n");
        setStatus(verb == "stop" ? "stopped" : "record", verb == "stop" ? 0 : 100);
    } else if (verb == "preview") {
        reply(client, "200 ok\n");
        setStatus(value(QStringLiteral("enable")) == "true" ? "preview" : "stopped", 0);
    } else if (verb == "goto") {
        const QString clip = value(QStringLiteral("clip id"));
        const int count = static_cast<int>(m_setup.clips.size());
        if (clip.startsWith(QLatin1Char('+')) || clip.startsWith(QLatin1Char('-')))
            m_clip = std::clamp(m_clip + clip.toInt(), 1, std::max(count, 1));
        else if (clip.toInt() >= 1 && clip.toInt() <= count)
            m_clip = clip.toInt();
        reply(client, "200 ok\n");
        notify(&Client::transport, transportInfo(508));
    } else if (verb == "slot select") {
        reply(client, "200 ok\n");
        selectSlot(value(QStringLiteral("slot id")).toInt());
    } else {
        reply(client, "100 syntax error\n");
    }
}

void FakeHyperDeck::setStatus(const std::string& status, int speed) {
    m_status = status;
    m_speed = speed;
    notify(&Client::transport, transportInfo(508));
}

void FakeHyperDeck::selectSlot(int slot) {
    m_slot = slot;
    notify(&Client::slot, slotInfo(502, slot));
    notify(&Client::transport, transportInfo(508));
}

void FakeHyperDeck::setRemoteEnabled(bool enabled) {
    m_setup.remoteEnabled = enabled;
    notify(&Client::remote, remoteInfo(510));
}

void FakeHyperDeck::closeClients() {
    for (Client* client : std::vector<Client*>(m_clients)) client->socket->disconnectFromHost();
}
