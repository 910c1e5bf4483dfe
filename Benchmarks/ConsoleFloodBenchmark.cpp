// A console device that floods, measured by hand: over TCP, text without a line end as fast as the session
// reads it; over UDP, the largest datagrams as fast as the loopback takes them; over a WebSocket, small
// text messages (their numbers) all at once, then it closes. The device is a child process (its memory is
// not the session's). Reports how far the main thread's event loop falls behind (a
// 10 ms timer's longest gap), how much the process grows, and what the log holds. With --view the device's
// detail pane, its log list included, is shown as well (offscreen unless a display is set).
//   build-release/Benchmarks/ConsoleFloodBenchmark tcp [megabytes, default 256] [--view]
//   build-release/Benchmarks/ConsoleFloodBenchmark udp [seconds, default 10] [--view]
//   build-release/Benchmarks/ConsoleFloodBenchmark websocket [messages, default 200000] [--view]
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchmarkModel.h"
#include "BenchmarkProcess.h"
#include "Console/ConsoleDeviceDetail.h"
#include "Console/ConsoleManager.h"
#include "Console/ConsoleSession.h"

namespace {

constexpr std::size_t datagramSize = 65507;  // the largest over IPv4

// A socket of the given type bound to a free port of 127.0.0.1; the address it got.
int bound(int type, sockaddr_in& address) {
    const int fd = ::socket(AF_INET, type, 0);
    address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        _exit(2);
    return fd;
}

// The device, in the child: it tells its port through `portOut`, floods, then tells of the end through
// `doneOut` and waits to be ended.
[[noreturn]] void device(ConsoleDevice::Transport transport, long long amount, int portOut, int doneOut) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // gone with the session, however it ends
    const char done = 1;
    if (transport == ConsoleDevice::Transport::websocket) {
        int argc = 1;
        char name[] = "device";
        char* argv[] = {name, nullptr};
        QCoreApplication app(argc, argv);
        QWebSocketServer server(QStringLiteral("device"), QWebSocketServer::NonSecureMode);
        if (!server.listen(QHostAddress::LocalHost, 0)) _exit(2);
        const std::uint16_t port = server.serverPort();
        if (::write(portOut, &port, sizeof port) != sizeof port) _exit(2);
        QObject::connect(&server, &QWebSocketServer::newConnection, [&] {
            QWebSocket* client = server.nextPendingConnection();
            for (long long i = 0; i < amount; ++i) client->sendTextMessage(QString::number(i));
            client->close();
            if (::write(doneOut, &done, 1) != 1) _exit(2);
        });
        app.exec();
        _exit(0);
    }
    const bool tcp = transport == ConsoleDevice::Transport::tcp;
    sockaddr_in address;
    const int fd = bound(tcp ? SOCK_STREAM : SOCK_DGRAM, address);
    const std::uint16_t port = ntohs(address.sin_port);
    if (tcp && ::listen(fd, 1) != 0) _exit(2);
    if (::write(portOut, &port, sizeof port) != sizeof port) _exit(2);
    if (tcp) {
        const int client = ::accept(fd, nullptr, nullptr);
        const std::string piece(256 * 1024, 'x');
        for (long long sent = 0; sent < amount;) {
            const ssize_t n = ::send(client, piece.data(), std::size_t(std::min<long long>(amount - sent, qint64(piece.size()))), 0);
            if (n <= 0) break;
            sent += n;
        }
    } else {
        // The session's connect bytes say where it listens.
        sockaddr_in client{};
        socklen_t length = sizeof client;
        char first[16];
        if (::recvfrom(fd, first, sizeof first, 0, reinterpret_cast<sockaddr*>(&client), &length) < 0) _exit(2);
        const std::string datagram(datagramSize, 'x');
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(amount);
        while (std::chrono::steady_clock::now() < end)
            ::sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&client), length);
    }
    if (::write(doneOut, &done, 1) != 1) _exit(2);
    for (;;) ::pause();
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    using Transport = ConsoleDevice::Transport;
    const Transport transport = args.empty() || args[0] == "tcp" ? Transport::tcp
                                : args[0] == "udp"               ? Transport::udp
                                                                 : Transport::websocket;
    const bool view = std::find(args.begin(), args.end(), "--view") != args.end();
    const long long amount = args.size() > 1 && args[1] != "--view" ? std::stoll(args[1])
                             : transport == Transport::tcp        ? 256
                             : transport == Transport::udp        ? 10
                                                                  : 200000;
    const long long deviceAmount = transport == Transport::tcp ? amount * 1024 * 1024 : amount;

    // The device goes first, before any thread of the application exists.
    int portPipe[2], donePipe[2];
    if (::pipe(portPipe) != 0 || ::pipe(donePipe) != 0) return 1;
    const pid_t child = ::fork();
    if (child == 0) device(transport, deviceAmount, portPipe[1], donePipe[1]);
    std::uint16_t port = 0;
    if (::read(portPipe[0], &port, sizeof port) != sizeof port) return 1;
    ::fcntl(donePipe[0], F_SETFL, O_NONBLOCK);

    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Bench bench;
    ConsoleDevice device;
    device.id = Uuid::random();
    device.name = "Flood";
    device.host = "127.0.0.1";
    device.port = port;
    device.transport = transport;
    if (transport == Transport::udp) device.onConnectHex = "00";
    bench.model().setConsoleDevices({device});
    ConsoleSession* session = bench.model().console()->session(device.id);
    std::unique_ptr<ConsoleDeviceDetail> detail;
    if (view) {
        MacLearner::Ports learning;
        learning.arpTool = "/bin/true";
        detail = std::make_unique<ConsoleDeviceDetail>(bench.model(), *bench.model().consoleBinding(device.id), session,
                                                       learning);
        detail->resize(760, 560);
        detail->show();
    }
    qint64 received = 0, pieces = 0;
    std::size_t mostEntries = 0, mostLogBytes = 0;
    QObject::connect(session, &ConsoleSession::logAppended, [&] {
        const auto& entry = session->log().back();
        if (entry.kind != ConsoleSession::LogEntry::Kind::received) return;
        received += qint64(entry.bytes.size() + entry.omitted);
        ++pieces;
        mostEntries = std::max(mostEntries, session->log().size());
        mostLogBytes = std::max(mostLogBytes, session->logBytes());
    });
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    const double before = residentMB();
    session->connect(device);

    // The event loop's turns, as a 10 ms timer sees them.
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0, longest = 0, floodEnd = -1;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
        char done = 0;
        // Once the device has sent all, a few seconds for the session to drain the socket; a WebSocket device
        // closes, and the session takes all it sent before it sees the close.
        if (floodEnd < 0 && ::read(donePipe[0], &done, 1) == 1) floodEnd = now;
        const bool drained = transport == Transport::websocket
                                 ? floodEnd >= 0 && session->state().kind != ConsoleSession::State::Kind::connected
                                 : floodEnd >= 0 && now - floodEnd > 3000;
        if (drained || now > 300000) app.quit();
    });
    tick.start(10);
    app.exec();

    std::printf("%s%s: %.1f MB in %lld pieces received, the flood sent in %.1f s; longest pause of the event loop %lld ms; resident "
                "%.0f MB before, %.0f MB peak (+%.0f), %.0f MB at the end; log: %zu entries, %.1f MB at most\n",
                std::string(toRaw(transport)).c_str(), view ? " with the log shown" : "", double(received) / (1024.0 * 1024.0),
                pieces, double(floodEnd) / 1000.0, longest, before, peakResidentMB(), peakResidentMB() - before,
                residentMB(), mostEntries, double(mostLogBytes) / (1024.0 * 1024.0));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    session->disconnect(true);
    detail.reset();
    return 0;
}
