// winrelay: the companion program that pairs with Vantrel and changes network adapters on request. This
// build keeps its adapters in a JSON state file (it never touches the network configuration of the machine
// it runs on). See README.md for the wire contract, the options and the control lines.
#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QRandomGenerator>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <thread>

#include "ConnectionLimits.h"
#include "Platform/AtomicFile.h"
#include "Platform/KeptFile.h"
#include "RelayHandler.h"
#include "RelayServer.h"
#include "RelayState.h"

namespace {

const char* usage =
    "usage: winrelay --state FILE [--listen ADDRESS] [--http-port N] [--udp-port N] [--pair | --pair-code CODE]\n"
    "                [--max-connections N] [--max-per-address N] [--head-time-limit MS] [--accept-pause MS]\n"
    "                [--help]\n"
    "Control lines on standard input: pair [CODE] | close | fault NAME [VALUE] | fault clear | connections | quit\n";

void say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

std::string randomBytes(std::size_t count) {
    std::string out(count, '\0');
    for (char& c : out) c = static_cast<char>(QRandomGenerator::system()->bounded(256));
    return out;
}

// Replaces the state file with one written whole, or leaves it as it was; the system's words when it could not.
std::optional<std::string> save(const QString& path, const RelayState& state) {
    if (const auto failure = AtomicFile::write(path, state.write())) return failure->toStdString();
    return std::nullopt;
}

std::optional<quint16> port(const QString& text) {
    bool ok = false;
    const uint value = text.toUInt(&ok);
    if (!ok || value > 65535) return std::nullopt;
    return static_cast<quint16>(value);
}

std::optional<int> positive(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 1) return std::nullopt;
    return value;
}

std::string counted(const RelayServer::Counters& c) {
    const auto n = [](auto value) { return std::to_string(value); };
    return "connections open " + n(c.open) + " accepted " + n(c.accepted) + " refused " + n(c.refused) + " evicted " +
           n(c.evicted) + " timed-out " + n(c.timedOut) + " accept-calls " + n(c.acceptCalls) + " accept-failures " +
           n(c.acceptFailures) + " loop-turns " + n(c.loopTurns);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString statePath;
    QHostAddress listen(QHostAddress::AnyIPv4);
    quint16 httpPort = WindowsRelay::httpPort;
    quint16 udpPort = WindowsRelay::discoveryPort;
    bool pair = false;
    bool help = false;
    std::optional<std::string> pairCode;
    ConnectionLimits limits = ConnectionLimits::forOpenFiles(ConnectionLimits::openFileLimit());

    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const auto next = [&]() -> std::optional<QString> {
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        std::optional<QString> value;
        if (a == "--pair") {
            pair = true;
            continue;
        }
        if (a == "--help") {
            help = true;
            continue;
        }
        if (a == "--state" || a == "--listen" || a == "--http-port" || a == "--udp-port" || a == "--pair-code" ||
            a == "--max-connections" || a == "--max-per-address" || a == "--head-time-limit" ||
            a == "--accept-pause")
            value = next();
        if (!value) {
            std::fputs(usage, stderr);
            return 2;
        }
        if (a == "--state") statePath = *value;
        if (a == "--listen" && !listen.setAddress(*value)) return std::fputs("winrelay: not an address\n", stderr), 2;
        if (a == "--http-port" || a == "--udp-port") {
            const auto p = port(*value);
            if (!p) return std::fputs("winrelay: not a port\n", stderr), 2;
            (a == "--http-port" ? httpPort : udpPort) = *p;
        }
        if (a == "--pair-code") {
            pair = true;
            pairCode = value->toStdString();
        }
        if (a == "--max-connections" || a == "--max-per-address" || a == "--head-time-limit" || a == "--accept-pause") {
            const auto n = positive(*value);
            if (!n) return std::fputs("winrelay: not a positive number\n", stderr), 2;
            // Never more connections than the open-file limit leaves room for.
            if (a == "--max-connections") limits.connections = std::min(limits.connections, *n);
            if (a == "--max-per-address") limits.perAddress = *n;
            if (a == "--head-time-limit") limits.head = std::chrono::milliseconds(*n);
            if (a == "--accept-pause") limits.acceptPause = std::chrono::milliseconds(*n);
        }
    }
    limits.perAddress = std::min(limits.perAddress, limits.connections);
    limits.head = std::min(limits.head, limits.request);
    if (help) {
        const std::uint64_t openFiles = ConnectionLimits::openFileLimit();
        std::printf("%s\nLimits with this open-file limit (%s):\n%s", usage,
                    openFiles == std::numeric_limits<std::uint64_t>::max() ? "none" : std::to_string(openFiles).c_str(),
                    limits.describe().c_str());
        return 0;
    }
    if (statePath.isEmpty()) {
        std::fputs(usage, stderr);
        return 2;
    }

    // Read as the application reads its files: a killed write's leftovers go, and a damaged file stops no
    // start: it is kept under a name of its own, and the relay starts anew (the Macs pair again). Nothing is
    // written over one that cannot be moved.
    RelayState state = RelayState::example();
    bool read = false;
    KeptFile kept(statePath, [] { return std::optional<QByteArray>(); });
    const KeptFile::Reading reading = kept.load([&](const QByteArray& bytes) -> std::optional<QString> {
        std::string error;
        auto decoded = RelayState::read(bytes.toStdString(), error);
        if (!decoded) return QString::fromStdString(error);
        state = std::move(*decoded);
        read = true;
        return std::nullopt;
    });
    if (reading.problem) {
        if (!reading.aside) {
            std::fprintf(stderr, "winrelay: state file: %s; it could not be moved aside\n", qUtf8Printable(*reading.problem));
            return 2;
        }
        std::fprintf(stderr, "winrelay: state file: %s; it was moved to %s, and the relay starts unpaired\n",
                     qUtf8Printable(*reading.problem), QFile::encodeName(*reading.aside).constData());
    }
    if (!read) {
        if (const auto failure = save(statePath, state)) {
            std::fprintf(stderr, "winrelay: cannot write the state file: %s\n", failure->c_str());
            return 2;
        }
    }

    RelayHandler handler(state, randomBytes);
    handler.onEvent = say;
    handler.save = [&] { return save(statePath, state); };
    RelayServer server(handler, state, limits);
    server.onEvent = say;
    QString error;
    if (!server.listen(listen, httpPort, udpPort, error)) {
        std::fprintf(stderr, "winrelay: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    say("limits connections " + std::to_string(limits.connections) + " per-address " + std::to_string(limits.perAddress) +
        " head-ms " + std::to_string(limits.head.count()) + " request-ms " + std::to_string(limits.request.count()));
    say("listening http " + std::to_string(server.httpPort()) + " udp " + std::to_string(server.udpPort()));
    if (pair && !handler.openPairing(pairCode)) {
        std::fputs("winrelay: the pairing code must be six digits\n", stderr);
        return 2;
    }

    const auto command = [&](const std::string& line) {
        const auto space = line.find(' ');
        const std::string verb = line.substr(0, space);
        const std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
        if (verb == "pair") {
            if (!handler.openPairing(rest.empty() ? std::nullopt : std::optional<std::string>(rest)))
                return say("error: the pairing code must be six digits");
        } else if (verb == "close") {
            handler.closePairing();
        } else if (verb == "fault") {
            const auto split = rest.find(' ');
            const std::string name = rest.substr(0, split);
            const std::string value = split == std::string::npos ? std::string() : rest.substr(split + 1);
            if (const auto problem = state.faults.set(name, value)) return say("error: " + *problem);
        } else if (verb == "connections") {
            say(counted(server.counters()));
        } else if (verb == "quit") {
            say("ok");
            return QCoreApplication::quit();
        } else if (!verb.empty()) {
            return say("error: unknown command \"" + verb + "\"");
        } else {
            return;
        }
        say("ok");
    };
    // Standard input is read on a thread of its own, so the program runs the same with a terminal, a pipe
    // or nothing attached; each line is handled on the main thread.
    std::thread([&app, command] {
        std::string line;
        while (std::getline(std::cin, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            QMetaObject::invokeMethod(&app, [command, line] { command(line); }, Qt::QueuedConnection);
        }
    }).detach();
    const int status = app.exec();
    // The reading thread may still be blocked on standard input: leave without tearing down the objects
    // it would post to. Everything worth keeping was written when it changed.
    std::fflush(stdout);
    std::_Exit(status);
}
