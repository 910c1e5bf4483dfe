#pragma once
// An HTTP server on a loopback address whose reply never ends: it reads one request, answers with a status
// and a chunked body that goes on for ever (as fast as the client takes it, or one chunk per pause), and
// stops only when the client goes or the peer is destroyed. It counts the body bytes the network took.
// Loopback's own buffers hold a few hundred kilobytes of them at most. Given a reply of the test's own, it
// sends that instead: a body made piece by piece (a compressed stream, say), or one body whole.
#include <poll.h>
#include <sys/socket.h>

#include <QByteArray>
#include <QList>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "Support/LoopbackPeer.h"

class EndlessReplyPeer {
public:
    struct Reply {
        int status = 200;
        QList<QByteArray> headers{};  // further lines of the head ("Content-Encoding: gzip")
        // The body's next piece, given the body bytes sent before it; an empty one ends the body.
        std::function<QByteArray(qint64 sent)> next{};
        // Instead of pieces: this body with its length, written at once.
        std::optional<QByteArray> whole{};
        std::chrono::milliseconds pause{};  // between two pieces
        // The peer's send buffer: small, so that what the network took is close to what the client read;
        // none, the system's own, for a large body that would crawl through a small one.
        std::optional<int> sendBuffer = 16 * 1024;
    };

    explicit EndlessReplyPeer(int status = 200, std::chrono::milliseconds pause = {}, qint64 chunkSize = 65536)
        : EndlessReplyPeer(Reply{status, {}, [chunkSize](qint64 sent) { return body(sent, chunkSize); }, std::nullopt, pause}) {}
    explicit EndlessReplyPeer(Reply reply)
        : m_reply(std::move(reply)), m_peer("127.0.0.1", [this](LoopbackPeer& peer, int fd) { serve(peer, fd); }) {}

    QUrl url(const QString& path) const { return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_peer.port()).arg(path)); }
    // Body bytes handed to the network so far; final once the client has gone (finished()).
    qint64 bodyBytesSent() const { return m_sent; }
    bool finished() const { return m_peer.finished() > 0; }

    // `size` bytes of the body from byte `from` on: the letters a to z, over and over.
    static QByteArray body(qint64 from, qint64 size) {
        QByteArray out(size, Qt::Uninitialized);
        for (qint64 i = 0; i < size; ++i) out[i] = char('a' + (from + i) % 26);
        return out;
    }

private:
    void serve(LoopbackPeer& peer, int fd) {
        if (m_reply.sendBuffer) ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &*m_reply.sendBuffer, sizeof *m_reply.sendBuffer);
        if (!readRequest(peer, fd)) return;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(m_reply.status) + " Reply\r\nContent-Type: application/json\r\n";
        for (const QByteArray& line : m_reply.headers) head += line + "\r\n";
        if (m_reply.whole) {
            head += "Content-Length: " + QByteArray::number(m_reply.whole->size()) + "\r\nConnection: close\r\n\r\n";
            if (peer.sendAll(fd, head.toStdString())) sendCounted(peer, fd, *m_reply.whole);
            return;
        }
        if (!peer.sendAll(fd, (head + "Transfer-Encoding: chunked\r\n\r\n").toStdString())) return;
        while (!peer.stopping()) {
            const QByteArray data = m_reply.next(m_sent);
            if (data.isEmpty()) {
                if (peer.sendAll(fd, "0\r\n\r\n")) peer.drain(fd);
                return;
            }
            if (!peer.sendAll(fd, QByteArray::number(data.size(), 16).toStdString() + "\r\n")) return;
            if (!sendCounted(peer, fd, data) || !peer.sendAll(fd, "\r\n")) return;
            if (m_reply.pause.count() > 0 && clientGone(fd, m_reply.pause)) return;
        }
    }

    // Sends body bytes, counting them as they go.
    bool sendCounted(LoopbackPeer& peer, int fd, const QByteArray& bytes) {
        constexpr qsizetype step = 16 * 1024;
        for (qsizetype at = 0; at < bytes.size(); at += step) {
            const QByteArray part = bytes.mid(at, step);
            if (!peer.sendAll(fd, part.toStdString())) return false;
            m_sent += part.size();
        }
        return true;
    }

    // Waits out the pace between two chunks, or less when the client hangs up first (it sends nothing after
    // its request, so anything readable is its end).
    static bool clientGone(int fd, std::chrono::milliseconds pause) {
        pollfd poller{fd, POLLIN, 0};
        if (::poll(&poller, 1, int(pause.count())) <= 0) return false;
        char byte;
        return ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) <= 0;
    }

    // The head and the Content-Length bytes of the body that follow it.
    static bool readRequest(LoopbackPeer& peer, int fd) {
        std::string request;
        std::size_t wanted = std::string::npos;
        char buffer[4096];
        while (!peer.stopping()) {
            const auto end = request.find("\r\n\r\n");
            if (end != std::string::npos && wanted == std::string::npos) {
                const auto length = request.find("Content-Length: ");
                wanted = end + 4 + (length == std::string::npos ? 0 : std::stoul(request.substr(length + 16)));
            }
            if (wanted != std::string::npos && request.size() >= wanted) return true;
            pollfd poller{fd, POLLIN, 0};
            if (::poll(&poller, 1, 20) <= 0) continue;
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) return false;
            request.append(buffer, std::size_t(n));
        }
        return false;
    }

    const Reply m_reply;
    std::atomic<qint64> m_sent{0};
    LoopbackPeer m_peer;  // last: its thread may run the script as soon as it is made
};
