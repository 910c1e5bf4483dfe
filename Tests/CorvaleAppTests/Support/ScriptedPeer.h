#pragma once
// A misbehaving device for the loop guards: a TCP listener or a UDP socket on a loopback address with an
// ephemeral port that runs one script, a value, on every connection it accepts (UDP: one conversation, each
// datagram a request, each answer to its last sender); or an HTTP server (TestHttpServer, on 127.0.0.1) that
// answers each request from a list. Its waits run on the timers the test gives it, so the device's time is
// the client's fake time, and everything runs on the main thread, so a turn of the event loop carries each
// side's answer to the other. It records when each connection and each request came (on those timers),
// which requests carried the password, and the Telnet negotiation answers of each connection.
#include <QByteArray>
#include <QHostAddress>
#include <QPointer>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/Timers.h"
#include "Support/TestHttpServer.h"

class ScriptedPeer {
public:
    using Ms = std::chrono::milliseconds;

    struct Step {
        enum class Kind {
            send,         // write the bytes
            wait,         // let this much of the timers' time pass
            request,      // wait for the client's next request (one taken as it is, if it came already)
            close,        // end the connection (after what was written); the script ends
            answerEvery,  // from now on answer every request with the bytes; the script stays here
            renegotiate,  // write the bytes now and again after every Telnet negotiation answer; stays here
            hold,         // keep the connection and answer nothing more
        };
        Kind kind = Kind::hold;
        QByteArray bytes;
        Ms delay{0};
    };
    using Script = std::vector<Step>;

    static Step send(QByteArray bytes) { return {Step::Kind::send, std::move(bytes), {}}; }
    static Step wait(Ms delay) { return {Step::Kind::wait, {}, delay}; }
    static Step request() { return {Step::Kind::request, {}, {}}; }
    static Step close() { return {Step::Kind::close, {}, {}}; }
    static Step answerEvery(QByteArray bytes) { return {Step::Kind::answerEvery, std::move(bytes), {}}; }
    static Step renegotiate(QByteArray bytes) { return {Step::Kind::renegotiate, std::move(bytes), {}}; }
    static Step hold() { return {Step::Kind::hold, {}, {}}; }

    enum class Transport { tcp, udp };
    // How a stream is cut into requests: at every CR, LF or NUL (empty pieces dropped), after every ">"
    // (Shure's "< … >" messages), or one request per chunk read (binary frames).
    enum class Requests { lines, bracketed, chunks };

    struct Options {
        Transport transport = Transport::tcp;
        QString address = QStringLiteral("127.0.0.1");
        Requests requests = Requests::lines;
        // Requests that contain it count as passwords.
        QByteArray password;
        std::shared_ptr<Timers> timers;
        // Stands for the current time of `timers`.
        std::function<Ms()> now;
        // HTTP: served over TLS with this certificate and key.
        std::optional<QSslConfiguration> tls;
    };

    struct Request {
        Ms at{0};
        int connection = 0;  // counted from 0; UDP: always 0; HTTP: each request its own
        QByteArray text;     // HTTP: the method and the path
    };

    ScriptedPeer(Options options, Script script) : m_options(std::move(options)), m_script(std::move(script)) {
        const QHostAddress address(m_options.address);
        if (m_options.transport == Transport::udp) {
            m_udp = std::make_unique<QUdpSocket>();
            if (!m_udp->bind(address, 0)) return;
            m_port = m_udp->localPort();
            QObject::connect(m_udp.get(), &QUdpSocket::readyRead, m_udp.get(), [this] { readDatagrams(); });
            return;
        }
        m_server = std::make_unique<QTcpServer>();
        if (!m_server->listen(address, 0)) return;
        m_port = m_server->serverPort();
        QObject::connect(m_server.get(), &QTcpServer::newConnection, m_server.get(), [this] { accept(); });
    }
    ~ScriptedPeer() {
        for (auto& connection : m_connections) {
            for (const auto handle : connection->timers) m_options.timers->cancel(handle);
            if (connection->socket) connection->socket->abort();
        }
    }
    // An HTTP device: the n-th request gets the n-th answer, every later one the last. `address` and
    // `requests` of the options are not used.
    ScriptedPeer(Options options, std::vector<TestHttpServer::Response> answers) : m_options(std::move(options)) {
        m_http = std::make_unique<TestHttpServer>(
            [this, answers = std::move(answers)](const TestHttpServer::Request& request) {
                m_requests.push_back({now(), int(m_requests.size()), request.method + ' ' + request.path});
                return answers.at(std::min(m_requests.size(), answers.size()) - 1);
            },
            m_options.tls);
        m_port = m_http->port();
    }
    ScriptedPeer(const ScriptedPeer&) = delete;
    ScriptedPeer& operator=(const ScriptedPeer&) = delete;

    bool listening() const { return m_port != 0; }
    QString address() const { return m_options.address; }
    quint16 port() const { return m_port; }

    // When each connection was accepted (UDP and HTTP: none).
    const std::vector<Ms>& connections() const { return m_accepted; }
    const std::vector<Request>& requests() const { return m_requests; }
    // Telnet negotiation answers (IAC WILL, WONT, DO, DONT) received, with the connection of each.
    const std::vector<Request>& negotiations() const { return m_negotiations; }
    // The most requests holding the password on one connection.
    int passwordsPerConnection() const {
        std::map<int, int> count;
        int most = 0;
        for (const auto& request : m_requests)
            if (!m_options.password.isEmpty() && request.text.contains(m_options.password))
                most = std::max(most, ++count[request.connection]);
        return most;
    }
    // HTTP: the most body bytes one streamed answer sent.
    qint64 mostStreamed() const { return m_http ? m_http->mostStreamed() : 0; }
    // Everything the peer counted so far: what a runaway client drives up.
    std::size_t events() const { return m_accepted.size() + m_requests.size() + m_negotiations.size(); }

private:
    // A TCP connection, or the one conversation of a UDP device (its answers go to the last sender).
    struct Connection {
        int index = 0;
        QPointer<QTcpSocket> socket;
        QHostAddress sender;
        quint16 senderPort = 0;
        std::size_t next = 0;  // the script step to run
        bool waiting = false;  // at a `request` step with none in hand
        std::vector<QByteArray> unread;
        QByteArray buffer;
        std::vector<Timers::Handle> timers;
    };

    Ms now() const { return m_options.now ? m_options.now() : Ms(0); }

    void accept() {
        while (QTcpSocket* socket = m_server->nextPendingConnection()) {
            auto connection = std::make_shared<Connection>();
            connection->index = int(m_connections.size());
            connection->socket = socket;
            m_connections.push_back(connection);
            m_accepted.push_back(now());
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, connection] { read(*connection); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            run(*connection);
        }
    }

    bool open(const Connection& connection) const { return m_udp || connection.socket; }

    void write(Connection& connection, const QByteArray& bytes) {
        if (m_udp)
            m_udp->writeDatagram(bytes, connection.sender, connection.senderPort);
        else if (connection.socket)
            connection.socket->write(bytes);
    }

    void run(Connection& connection) {
        while (open(connection) && connection.next < m_script.size()) {
            const Step& step = m_script[connection.next];
            switch (step.kind) {
            case Step::Kind::send:
                write(connection, step.bytes);
                ++connection.next;
                break;
            case Step::Kind::wait: {
                ++connection.next;
                const std::weak_ptr<Connection> later = m_connections[std::size_t(connection.index)];
                connection.timers.push_back(m_options.timers->after(step.delay, [this, later] {
                    if (const auto held = later.lock()) run(*held);
                }));
                return;
            }
            case Step::Kind::request:
                if (connection.unread.empty()) {
                    connection.waiting = true;
                    return;
                }
                connection.unread.erase(connection.unread.begin());
                connection.waiting = false;
                ++connection.next;
                break;
            case Step::Kind::close:
                connection.next = m_script.size();
                if (connection.socket) connection.socket->disconnectFromHost();
                return;
            case Step::Kind::answerEvery:
                for (std::size_t i = 0; i < connection.unread.size(); ++i) write(connection, step.bytes);
                connection.unread.clear();
                return;
            case Step::Kind::renegotiate:
                // Written once here; read() writes it again for every answer.
                write(connection, step.bytes);
                return;
            case Step::Kind::hold: return;
            }
        }
    }

    void read(Connection& connection) {
        if (!connection.socket) return;
        const QByteArray bytes = connection.socket->readAll();
        QByteArray data;
        int answers = 0;
        // Telnet commands are taken out of the stream; the negotiation answers among them are counted.
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const auto byte = quint8(bytes[i]);
            if (byte != 0xFF || i + 1 >= bytes.size()) {
                data += bytes[i];
                continue;
            }
            const auto command = quint8(bytes[i + 1]);
            if (command >= 0xFB && command <= 0xFE) {  // WILL, WONT, DO, DONT and their option
                m_negotiations.push_back({now(), connection.index, bytes.mid(i, 3)});
                ++answers;
                i += 2;
            } else if (command == 0xFF) {
                data += char(0xFF);
                ++i;
            } else {
                ++i;
            }
        }
        if (m_options.requests == Requests::chunks) {
            if (!data.isEmpty()) take(connection, data);
        } else {
            connection.buffer += data;
            qsizetype start = 0;
            for (qsizetype i = 0; i < connection.buffer.size(); ++i) {
                if (!endsRequest(connection.buffer[i])) continue;
                // A Shure message keeps its closing bracket; a line goes without its end.
                const qsizetype end = m_options.requests == Requests::bracketed ? i + 1 : i;
                const QByteArray piece = connection.buffer.mid(start, end - start).trimmed();
                if (!piece.isEmpty()) take(connection, piece);
                start = i + 1;
            }
            connection.buffer.remove(0, start);
        }
        if (!connection.socket || connection.next >= m_script.size()) return;
        const Step& step = m_script[connection.next];
        if (step.kind == Step::Kind::renegotiate) {
            for (int i = 0; i < answers; ++i) write(connection, step.bytes);
        } else if (step.kind == Step::Kind::answerEvery || connection.waiting) {
            run(connection);
        }
    }

    bool endsRequest(char c) const {
        return m_options.requests == Requests::bracketed ? c == '>' : c == '\r' || c == '\n' || c == '\0';
    }

    void take(Connection& connection, const QByteArray& text) {
        m_requests.push_back({now(), connection.index, text});
        connection.unread.push_back(text);
    }

    void readDatagrams() {
        if (m_connections.empty()) {
            m_connections.push_back(std::make_shared<Connection>());
            run(*m_connections.front());
        }
        Connection& conversation = *m_connections.front();
        while (m_udp->hasPendingDatagrams()) {
            QByteArray datagram(qsizetype(m_udp->pendingDatagramSize()), '\0');
            m_udp->readDatagram(datagram.data(), datagram.size(), &conversation.sender, &conversation.senderPort);
            take(conversation, datagram);
            if (conversation.next >= m_script.size()) continue;
            const Step::Kind kind = m_script[conversation.next].kind;
            if (kind == Step::Kind::answerEvery || conversation.waiting) run(conversation);
        }
    }

    Options m_options;
    Script m_script;
    std::unique_ptr<QTcpServer> m_server;
    std::unique_ptr<QUdpSocket> m_udp;
    std::unique_ptr<TestHttpServer> m_http;
    quint16 m_port = 0;
    std::vector<std::shared_ptr<Connection>> m_connections;
    std::vector<Ms> m_accepted;
    std::vector<Request> m_requests;
    std::vector<Request> m_negotiations;
};
