#include "FakeDisplay.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

constexpr char soh = 0x01, stx = 0x02, etx = 0x03, cr = 0x0D;

quint8 at(const QByteArray& bytes, qsizetype i) { return quint8(bytes.at(i)); }

QByteArray hex(int value, int digits) { return QByteArray::number(value, 16).toUpper().rightJustified(digits, '0'); }

// MDC: AA, FF, ID, length, then the acknowledgement, the command and the values, then the sum of all
// bytes after the header.
QByteArray mdcReply(quint8 id, char ack, quint8 command, const QByteArray& values) {
    QByteArray out;
    out.append(char(0xAA)).append(char(0xFF)).append(char(id)).append(char(2 + values.size()));
    out.append(ack).append(char(command)).append(values);
    quint8 sum = 0;
    for (qsizetype i = 1; i < out.size(); ++i) sum = quint8(sum + at(out, i));
    return out.append(char(sum));
}

// NEC: SOH "0", destination "0" (the controller), source (the display's ID letter), type, length of
// STX…ETX in two hex digits, STX message ETX, BCC (XOR after SOH through ETX), CR.
QByteArray necReply(char source, char type, const QByteArray& message) {
    QByteArray out;
    out.append(soh).append('0').append('0').append(source).append(type).append(hex(int(message.size()) + 2, 2));
    out.append(stx).append(message).append(etx);
    char bcc = 0;
    for (qsizetype i = 1; i < out.size(); ++i) bcc = char(bcc ^ out.at(i));
    return out.append(bcc).append(cr);
}

// SICP: size (whole frame), ID, group, payload, XOR of everything before.
QByteArray sicpReply(quint8 id, const QByteArray& payload) {
    QByteArray out;
    out.append(char(payload.size() + 4)).append(char(id)).append(char(0)).append(payload);
    char check = 0;
    for (const char b : out) check = char(check ^ b);
    return out.append(check);
}

}  // namespace

FakeDisplay::FakeDisplay(Dialect dialect, const QString& address, quint16 port, QObject* parent)
    : QObject(parent), m_dialect(dialect), m_address(address), m_port(port) {
    listen();
}

FakeDisplay::~FakeDisplay() { closeConnections(); }

FakeDisplay::Dialect FakeDisplay::dialectNamed(const QString& name, bool* ok) {
    if (ok) *ok = true;
    if (name == QLatin1String("samsung")) return Dialect::samsung;
    if (name == QLatin1String("nec")) return Dialect::nec;
    if (name == QLatin1String("philips")) return Dialect::philips;
    if (name == QLatin1String("lg")) return Dialect::lg;
    if (ok) *ok = false;
    return Dialect::samsung;
}

bool FakeDisplay::listening() const { return m_server && m_server->isListening(); }

bool FakeDisplay::listen() {
    if (listening()) return true;
    delete m_server;
    m_server = new QTcpServer(this);
    if (!m_server->listen(m_address, m_port)) return false;
    m_port = m_server->serverPort();
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server->nextPendingConnection()) serve(socket);
    });
    return true;
}

void FakeDisplay::refuse() {
    if (m_server) m_server->close();
    closeConnections();
}

void FakeDisplay::closeConnections() {
    for (QTcpSocket* socket : std::exchange(m_sockets, {})) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

void FakeDisplay::serve(QTcpSocket* socket) {
    ++m_connections;
    m_sockets.push_back(socket);
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
        buffer->append(socket->readAll());
        take(socket, *buffer);
    });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        std::erase(m_sockets, socket);
        socket->deleteLater();
    });
    if (m_dialect == Dialect::lg && knobs.telnetNegotiation)
        socket->write(QByteArray::fromHex("FFFD01FFFB03"));  // DO ECHO, WILL SUPPRESS-GO-AHEAD
    emit accepted();
}

// Cuts complete frames off the buffer by the dialect's framing; garbage before a frame start is dropped.
void FakeDisplay::take(QTcpSocket* socket, QByteArray& buffer) {
    while (!buffer.isEmpty()) {
        qsizetype length = 0;
        switch (m_dialect) {
        case Dialect::samsung:
            if (at(buffer, 0) != 0xAA) {
                buffer.remove(0, 1);
                continue;
            }
            if (buffer.size() < 4) return;
            length = 5 + at(buffer, 3);
            break;
        case Dialect::nec: {
            if (buffer.at(0) != soh) {
                buffer.remove(0, 1);
                continue;
            }
            const qsizetype end = buffer.indexOf(cr);
            if (end < 0) return;
            length = end + 1;
            break;
        }
        case Dialect::philips:
            if (at(buffer, 0) < 4) {
                buffer.remove(0, 1);
                continue;
            }
            length = at(buffer, 0);
            break;
        case Dialect::lg: {
            const qsizetype end = buffer.indexOf(cr);
            if (end < 0) return;
            length = end + 1;
            break;
        }
        }
        if (buffer.size() < length) return;
        const QByteArray frame = buffer.left(length);
        buffer.remove(0, length);
        m_received.push_back({frame, std::chrono::steady_clock::now()});
        if (onFrame) onFrame(frame);
        emit frameReceived();
        if (!knobs.silent) reply(socket, answer(frame));
    }
}

void FakeDisplay::reply(QTcpSocket* socket, const QByteArray& bytes) {
    if (bytes.isEmpty()) return;
    const QByteArray out = knobs.garbage + bytes;
    if (!knobs.splitReplies || out.size() < 2) {
        socket->write(out);
        return;
    }
    const qsizetype half = out.size() / 2;
    socket->write(out.left(half));
    socket->flush();
    QPointer<QTcpSocket> later(socket);
    QTimer::singleShot(knobs.splitDelay, this, [later, rest = out.mid(half)] {
        if (later) later->write(rest);
    });
}

QByteArray FakeDisplay::answer(const QByteArray& frame) {
    switch (m_dialect) {
    case Dialect::samsung: return answerMDC(frame);
    case Dialect::nec: return answerNEC(frame);
    case Dialect::philips: return answerSICP(frame);
    case Dialect::lg: return answerLG(frame);
    }
    return {};
}

QByteArray FakeDisplay::answerMDC(const QByteArray& frame) {
    const quint8 command = at(frame, 1), id = at(frame, 2), length = at(frame, 3);
    const QByteArray data = frame.mid(4, length);
    if (knobs.refuseCommands) return mdcReply(id, 'N', command, QByteArray(1, char(0x01)));
    const bool set = !data.isEmpty();
    const int v = set ? at(data, 0) : 0;
    int value = 0;
    switch (command) {
    case 0x11:
        if (set) power = v == 1;
        value = power ? 1 : 0;
        break;
    case 0x12:
        if (set) volume = v;
        value = volume;
        break;
    case 0x13:
        if (set) muted = v == 1;
        value = muted ? 1 : 0;
        break;
    case 0x14:
        if (set) input = v;
        value = input;
        break;
    default: return mdcReply(id, 'N', command, QByteArray(1, char(0x00)));
    }
    return mdcReply(id, 'A', command, QByteArray(1, char(value)));
}

QByteArray FakeDisplay::answerNEC(const QByteArray& frame) {
    // SOH "0" destination source type length(2) STX message ETX BCC CR
    const qsizetype start = frame.indexOf(stx), end = frame.indexOf(etx);
    if (frame.size() < 8 || start < 0 || end < start) return {};
    const char source = frame.at(2);
    const char type = frame.at(4);
    const QByteArray message = frame.mid(start + 1, end - start - 1);
    const QByteArray result = knobs.refuseCommands ? "01" : "00";
    if (type == 'A' && message == "01D6")
        return necReply(source, 'B', "02" + result + "D6" + "00" + "0004" + hex(power ? 1 : 4, 4));
    if (type == 'A' && message.startsWith("C203D6") && message.size() == 10) {
        if (!knobs.refuseCommands) power = message.endsWith("0001");
        return necReply(source, 'B', result + message);
    }
    if ((type == 'C' && message.size() == 4) || (type == 'E' && message.size() == 8)) {
        const QByteArray page = message.left(2), code = message.mid(2, 2);
        int* parameter = nullptr;
        int mute = muted ? 1 : 2;
        if (page == "00" && code == "60") parameter = &input;
        else if (page == "00" && code == "62") parameter = &volume;
        else if (page == "00" && code == "8D") parameter = &mute;
        if (!parameter) return necReply(source, type == 'C' ? 'D' : 'F', "01" + page + code + "000000000000");
        if (type == 'E' && !knobs.refuseCommands) {
            *parameter = message.mid(4, 4).toInt(nullptr, 16);
            muted = mute == 1;
        }
        return necReply(source, type == 'C' ? 'D' : 'F', result + page + code + "00" + "0064" + hex(*parameter, 4));
    }
    return {};
}

QByteArray FakeDisplay::answerSICP(const QByteArray& frame) {
    if (frame.size() < 5) return {};
    const quint8 id = at(frame, 1);
    const quint8 command = at(frame, 3);
    const QByteArray data = frame.mid(4, frame.size() - 5);
    const auto report = [&](quint8 code) { return sicpReply(id, QByteArray().append(char(0)).append(char(code))); };
    if (knobs.refuseCommands) return report(0x15);
    if (knobs.notAvailable) return report(0x18);
    const int v = data.isEmpty() ? 0 : at(data, 0);
    switch (command) {
    case 0x18: power = v == 2; return report(0x06);
    case 0x19: return sicpReply(id, QByteArray().append(char(0x19)).append(char(power ? 2 : 1)));
    case 0xAC: input = v; return report(0x06);
    case 0xAD: return sicpReply(id, QByteArray::fromHex("AD").append(char(input)).append(QByteArray::fromHex("090100")));
    case 0x44: volume = v; return report(0x06);
    case 0x45: return sicpReply(id, QByteArray::fromHex("45").append(char(volume)).append(char(volume)));
    case 0x47: muted = v == 1; return report(0x06);
    case 0x46: return sicpReply(id, QByteArray::fromHex("46").append(char(muted ? 1 : 0)));
    default: return report(0x15);
    }
}

QByteArray FakeDisplay::answerLG(const QByteArray& frame) {
    const QByteArray line = frame.trimmed();
    if (knobs.refuseCommands) return "NG\r\n";
    if (line == "POWER off") power = false;
    else if (line.startsWith("VOLUME_CONTROL ")) volume = line.mid(15).toInt();
    else if (line == "VOLUME_MUTE on") muted = true;
    else if (line == "VOLUME_MUTE off") muted = false;
    else return "NG\r\n";
    return "OK\r\n";
}
