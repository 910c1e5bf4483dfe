#include "FakeTerminal.h"

#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace FakeTerminal {

void flood(QTcpSocket* socket, qint64 total) {
    static constexpr qint64 piece = 256 * 1024;
    auto left = std::make_shared<qint64>(total);
    const auto more = [socket, left] {
        while (*left > 0 && socket->bytesToWrite() < piece) {
            const qint64 size = std::min(piece, *left);
            socket->write(QByteArray(qsizetype(size), 'x'));
            *left -= size;
        }
    };
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, more);
    more();
}

void every(QTcpSocket* socket, int ms, const QByteArray& bytes) {
    auto* timer = new QTimer(socket);
    QObject::connect(timer, &QTimer::timeout, socket, [socket, bytes] { socket->write(bytes); });
    timer->start(ms);
}

}  // namespace FakeTerminal
