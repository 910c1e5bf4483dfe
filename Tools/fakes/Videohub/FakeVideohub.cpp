#include "Videohub/FakeVideohub.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <utility>

namespace {

QByteArray block(const char* header, const QList<QByteArray>& lines) {
    QByteArray out = QByteArray(header) + ":\n";
    for (const QByteArray& line : lines) out += line + "\n";
    return out + "\n";
}

QByteArray text(const std::string& s) { return QByteArray::fromStdString(s); }

}  // namespace

FakeVideohub::FakeVideohub() : FakeVideohub(Setup{}, Knobs{}) {}

FakeVideohub::FakeVideohub(Setup setup) : FakeVideohub(std::move(setup), Knobs{}) {}

FakeVideohub::FakeVideohub(Setup setup, Knobs knobs, QObject* parent)
    : QObject(parent), m_setup(std::move(setup)), m_knobs(knobs) {
    for (int i = 0; i < m_setup.inputs; ++i)
        if (!m_setup.inputLabels.count(i)) m_setup.inputLabels[i] = "Camera " + std::to_string(i + 1);
    const bool routed = !m_setup.routing.empty();
    for (int o = 0; o < m_setup.outputs; ++o) {
        if (!m_setup.outputLabels.count(o)) m_setup.outputLabels[o] = "Monitor " + std::to_string(o + 1);
        if (!routed && m_setup.inputs > 0) m_setup.routing[o] = o % m_setup.inputs;
    }
    m_server = new QTcpServer(this);
    connect(m_server, &QTcpServer::newConnection, this, [this] { accept(); });
}

FakeVideohub::~FakeVideohub() {
    for (Client* client : m_clients) {
        client->socket->disconnect(this);
        client->socket->abort();
        delete client;
    }
}

bool FakeVideohub::listen(const QHostAddress& address, quint16 port) {
    if (!address.isLoopback()) return false;
    return m_server->listen(address, port);
}

quint16 FakeVideohub::port() const { return m_server->serverPort(); }

void FakeVideohub::write(QTcpSocket* socket, const QByteArray& bytes) {
    QByteArray out = bytes;
    if (m_knobs.crlf) out.replace("\n", "\r\n");
    if (m_knobs.chunk <= 0) {
        socket->write(out);
        return;
    }
    for (qsizetype at = 0; at < out.size(); at += m_knobs.chunk) {
        socket->write(out.mid(at, m_knobs.chunk));
        socket->flush();
    }
}

QByteArray FakeVideohub::locksFor(QTcpSocket* socket, const std::vector<int>& outputs) const {
    QList<QByteArray> lines;
    for (int o : outputs) {
        const auto owner = m_lockOwner.find(o);
        const char letter = owner == m_lockOwner.end() ? 'U' : owner->second == socket ? 'O' : 'L';
        lines << QByteArray::number(o) + ' ' + letter;
    }
    return block("VIDEO OUTPUT LOCKS", lines);
}

QByteArray FakeVideohub::snapshot(QTcpSocket* socket) const {
    QByteArray out = block("PROTOCOL PREAMBLE", {"Version: 2.8"});
    QList<QByteArray> device;
    if (!m_setup.present.empty()) device << "Device present: " + text(m_setup.present);
    device << "Model name: " + text(m_setup.model) << "Friendly name: Fake Videohub"
           << "Unique ID: 7C2E0D0A1B2C" << "Video inputs: " + QByteArray::number(m_setup.inputs)
           << "Video processing units: 0" << "Video outputs: " + QByteArray::number(m_setup.outputs)
           << "Video monitoring outputs: 0" << "Serial ports: 0";
    out += block("VIDEOHUB DEVICE", device);
    if (m_setup.outputs == 0) return out;
    QList<QByteArray> inputs, outputs, routes;
    for (const auto& [i, label] : m_setup.inputLabels) inputs << QByteArray::number(i) + ' ' + text(label);
    for (const auto& [o, label] : m_setup.outputLabels) outputs << QByteArray::number(o) + ' ' + text(label);
    for (const auto& [o, i] : m_setup.routing) routes << QByteArray::number(o) + ' ' + QByteArray::number(i);
    out += block("INPUT LABELS", inputs) + block("OUTPUT LABELS", outputs);
    std::vector<int> all;
    for (int o = 0; o < m_setup.outputs; ++o) all.push_back(o);
    out += locksFor(socket, all);
    out += block("VIDEO OUTPUT ROUTING", routes);
    return out;
}

void FakeVideohub::accept() {
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        auto* client = new Client{socket, {}, {}};
        m_clients.push_back(client);
        connect(socket, &QTcpSocket::readyRead, this, [this, client] { read(*client); });
        connect(socket, &QTcpSocket::disconnected, this, [this, client] {
            std::erase(m_clients, client);
            // A router frees the locks of a client that went away.
            std::vector<int> freed;
            for (auto it = m_lockOwner.begin(); it != m_lockOwner.end();)
                if (it->second == client->socket) {
                    freed.push_back(it->first);
                    it = m_lockOwner.erase(it);
                } else {
                    ++it;
                }
            if (!freed.empty())
                for (Client* other : m_clients) write(other->socket, locksFor(other->socket, freed));
            client->socket->deleteLater();
            delete client;
        });
        write(socket, snapshot(socket));
    }
}

void FakeVideohub::read(Client& client) {
    const QByteArray bytes = client.socket->readAll();
    m_received += bytes;
    client.buffer += bytes;
    qsizetype lf;
    while ((lf = client.buffer.indexOf('\n')) >= 0) {
        QByteArray line = client.buffer.left(lf);
        client.buffer.remove(0, lf + 1);
        if (line.endsWith('\r')) line.chop(1);
        if (!line.isEmpty()) {
            client.block << line;
            continue;
        }
        if (client.block.isEmpty()) continue;
        const QList<QByteArray> done = std::exchange(client.block, {});
        handle(client, done);
    }
}

void FakeVideohub::handle(Client& client, const QList<QByteArray>& lines) {
    QByteArray header = lines.front();
    if (header.endsWith(':')) header.chop(1);
    emit blockReceived(QString::fromUtf8(header));
    QTcpSocket* socket = client.socket;
    const auto pairs = [&] {
        std::vector<std::pair<int, QByteArray>> out;
        for (qsizetype n = 1; n < lines.size(); ++n) {
            const qsizetype space = lines[n].indexOf(' ');
            bool ok = false;
            const int index = lines[n].left(space).toInt(&ok);
            if (ok && space > 0) out.emplace_back(index, lines[n].mid(space + 1));
        }
        return out;
    };
    const auto answer = [&](bool ok) { write(socket, ok && !m_knobs.refuseAll ? "ACK\n\n" : "NAK\n\n"); };
    const auto toAll = [&](const QByteArray& bytes) {
        for (Client* other : m_clients) write(other->socket, bytes);
    };

    if (header == "PING") {
        answer(true);
    } else if (header == "VIDEO OUTPUT ROUTING" && !m_knobs.refuseAll) {
        QList<QByteArray> changed;
        bool ok = true;
        for (const auto& [o, rest] : pairs()) {
            bool number = false;
            const int input = rest.toInt(&number);
            const auto owner = m_lockOwner.find(o);
            if (!number || o < 0 || o >= m_setup.outputs || input < 0 || input >= m_setup.inputs ||
                (owner != m_lockOwner.end() && owner->second != socket)) {
                ok = false;
                continue;
            }
            m_setup.routing[o] = input;
            changed << QByteArray::number(o) + ' ' + QByteArray::number(input);
        }
        answer(ok && !changed.isEmpty());
        if (!changed.isEmpty()) toAll(block("VIDEO OUTPUT ROUTING", changed));
    } else if ((header == "INPUT LABELS" || header == "OUTPUT LABELS") && !m_knobs.refuseAll) {
        const bool inputs = header == "INPUT LABELS";
        auto& labels = inputs ? m_setup.inputLabels : m_setup.outputLabels;
        QList<QByteArray> changed;
        for (const auto& [index, name] : pairs()) {
            if (index < 0 || index >= (inputs ? m_setup.inputs : m_setup.outputs)) continue;
            labels[index] = name.toStdString();
            changed << QByteArray::number(index) + ' ' + name;
        }
        answer(!changed.isEmpty());
        if (!changed.isEmpty()) toAll(block(inputs ? "INPUT LABELS" : "OUTPUT LABELS", changed));
    } else if (header == "VIDEO OUTPUT LOCKS" && !m_knobs.refuseAll) {
        std::vector<int> changed;
        bool ok = true;
        for (const auto& [o, rest] : pairs()) {
            const auto owner = m_lockOwner.find(o);
            const bool held = owner != m_lockOwner.end();
            if (o < 0 || o >= m_setup.outputs || rest.isEmpty()) {
                ok = false;
            } else if (rest[0] == 'O' && (!held || owner->second == socket)) {
                m_lockOwner[o] = socket;
                changed.push_back(o);
            } else if (rest[0] == 'U' && held && owner->second == socket) {
                m_lockOwner.erase(o);
                changed.push_back(o);
            } else if (rest[0] == 'U' && !held) {
                // already free
            } else if (rest[0] == 'F') {
                if (held) changed.push_back(o);
                m_lockOwner.erase(o);
            } else {
                ok = false;
            }
        }
        answer(ok);
        for (Client* other : m_clients)
            if (!changed.empty()) write(other->socket, locksFor(other->socket, changed));
    } else {
        answer(false);
    }
}

void FakeVideohub::lockAsOther(int output) {
    m_lockOwner[output] = nullptr;
    for (Client* client : m_clients) write(client->socket, locksFor(client->socket, {output}));
}

void FakeVideohub::sendRaw(const QByteArray& bytes) {
    for (Client* client : m_clients) client->socket->write(bytes);
}

void FakeVideohub::closeClients() {
    for (Client* client : std::vector<Client*>(m_clients)) client->socket->disconnectFromHost();
}
