#pragma once
// An HTTP server on a loopback address whose reply never ends: it reads one request, answers with a status
// and a chunked body that goes on for ever (as fast as the client takes it, or one chunk per pause), and
// stops only when the client goes or the peer is destroyed. It counts the body bytes the network took.
// Loopback's own buffers hold a few hundred kilobytes of them at most.
#include <poll.h>
#include <sys/socket.h>

#include <QUrl>

#include <atomic>
#include <chrono>
#include <string>

#include "Support/LoopbackPeer.h"

class EndlessReplyPeer {
public:
    explicit EndlessReplyPeer(int status = 200, std::chrono::milliseconds pause = {}, qint64 chunkSize = 65536)
        : m_status(status), m_pause(pause), m_chunkSize(chunkSize),
          m_peer("127.0.0.1", [this](LoopbackPeer& peer, int fd) { serve(peer, fd); }) {}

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
        // A small send buffer, so that what the network took is close to what the client read.
        const int small = 16 * 1024;
        ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
        if (!readRequest(peer, fd)) return;
        const std::string head = "HTTP/1.1 " + std::to_string(m_status) +
                                 " Reply\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n";
        if (!peer.sendAll(fd, head)) return;
        for (qint64 at = 0; !peer.stopping(); at += m_chunkSize) {
            const QByteArray data = body(at, m_chunkSize);
            const std::string chunk = QByteArray::number(m_chunkSize, 16).toStdString() + "\r\n" + data.toStdString() + "\r\n";
            if (!peer.sendAll(fd, chunk)) return;
            m_sent += m_chunkSize;
            if (m_pause.count() > 0 && clientGone(fd, m_pause)) return;
        }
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

    const int m_status;
    const std::chrono::milliseconds m_pause;
    const qint64 m_chunkSize;
    std::atomic<qint64> m_sent{0};
    LoopbackPeer m_peer;  // last: its thread may run the script as soon as it is made
};
