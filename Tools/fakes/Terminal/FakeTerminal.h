#pragma once
// Misbehaviours a fake text console can show on one connection, each ending with it.
#include <QByteArray>
#include <QtGlobal>

class QTcpSocket;

namespace FakeTerminal {

// Writes `total` bytes of text without a line end, a piece at a time as the client reads them, so that
// the fake holds little of it however large it is.
void flood(QTcpSocket* socket, qint64 total);
// Writes `bytes` every `ms` milliseconds (a NUL or a Telnet NOP a device sends to keep a session open).
void every(QTcpSocket* socket, int ms, const QByteArray& bytes);

}  // namespace FakeTerminal
