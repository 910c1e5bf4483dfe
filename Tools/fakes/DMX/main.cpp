// dmxfake: a DMX console and a packet capture on the command line, for demonstrations and benchmarks by
// hand (on 127.0.0.x, or inside a network namespace of your own: `ip netns exec NS dmxfake …`).
//
//   dmxfake send --proto sacn|artnet [--from ADDR] [--to ADDR|group] [--port N] [--universes A-B]
//                [--rate HZ] [--seconds S] [--name TEXT] [--priority N] [--level N] [--terminate]
//   dmxfake capture [--bind ADDR] [--port N] [--join A-B] [--iface ADDR] [--seconds S]
//
// "send" sends every universe of the range once per round, sACN to each universe's group unless --to
// names an address; it prints the number of datagrams sent. "capture" prints one line per datagram:
// the steady-clock arrival time in nanoseconds, the sender, the destination address and the payload's
// length, then a summary line; with --port 0 it first prints "port N".
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "DMXFakeNetwork.h"
#include "DMXFakePackets.h"

namespace {

std::map<std::string, std::string> options(int argc, char** argv, int from) {
    std::map<std::string, std::string> out;
    for (int i = from; i < argc; ++i) {
        std::string key = argv[i];
        if (key.rfind("--", 0) != 0) continue;
        key = key.substr(2);
        if (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0)
            out[key] = argv[++i];
        else
            out[key] = "1";
    }
    return out;
}

std::pair<int, int> range(const std::string& text) {
    const auto dash = text.find('-');
    if (dash == std::string::npos) return {std::atoi(text.c_str()), std::atoi(text.c_str())};
    return {std::atoi(text.substr(0, dash).c_str()), std::atoi(text.substr(dash + 1).c_str())};
}

std::string get(const std::map<std::string, std::string>& o, const char* key, const char* fallback) {
    const auto it = o.find(key);
    return it == o.end() ? fallback : it->second;
}

volatile std::sig_atomic_t interrupted = 0;

int send(const std::map<std::string, std::string>& o) {
    const bool sacn = get(o, "proto", "sacn") == "sacn";
    const std::string from = get(o, "from", "127.0.0.1");
    DMXFake::Sender sender({from, from});
    if (!sender.error().empty()) {
        std::fprintf(stderr, "dmxfake: %s\n", sender.error().c_str());
        return 1;
    }
    const auto [first, last] = range(get(o, "universes", "1"));
    const std::string to = get(o, "to", sacn ? "" : "127.0.0.1");
    const auto port = static_cast<std::uint16_t>(std::atoi(get(o, "port", sacn ? "5568" : "6454").c_str()));
    const double rate = std::atof(get(o, "rate", "44").c_str());
    const double seconds = std::atof(get(o, "seconds", "10").c_str());
    const std::string name = get(o, "name", "dmxfake");
    const int priority = std::atoi(get(o, "priority", "100").c_str());
    const auto level = static_cast<std::uint8_t>(std::atoi(get(o, "level", "128").c_str()));
    const bool terminate = o.contains("terminate");
    const auto period = std::chrono::nanoseconds(static_cast<long long>(1e9 / rate));
    const auto rounds = static_cast<std::uint64_t>(seconds * rate);
    sender.run(period, [&, first = first, last = last](std::uint64_t n) {
        std::vector<DMXFake::Datagram> out;
        for (int u = first; u <= last; ++u) {
            std::vector<std::uint8_t> slotValues(512, level);
            slotValues[0] = static_cast<std::uint8_t>(n);
            if (sacn) {
                DMXFake::SACNFields fields;
                fields.universe = u;
                fields.slotValues = slotValues;
                fields.sourceName = name;
                fields.priority = priority;
                fields.sequence = static_cast<std::uint8_t>(n);
                fields.terminated = terminate && n + 1 == rounds;
                out.push_back({to.empty() ? DMXFake::sacnGroup(u) : to, port, DMXFake::sacnPacket(fields)});
            } else {
                out.push_back({to, port, DMXFake::artNetPacket(u, slotValues, static_cast<std::uint8_t>(n))});
            }
        }
        return out;
    }, rounds);
    sender.waitUntilDone(std::chrono::milliseconds(static_cast<long long>(seconds * 1000) + 60000));
    std::printf("sent %llu\n", static_cast<unsigned long long>(sender.sent()));
    return 0;
}

int capture(const std::map<std::string, std::string>& o) {
    DMXFake::Capture::Options options;
    options.bindAddress = get(o, "bind", "127.0.0.1");
    options.port = static_cast<std::uint16_t>(std::atoi(get(o, "port", "0").c_str()));
    options.interfaceAddress = get(o, "iface", "0.0.0.0");
    if (o.contains("join")) {
        const auto [first, last] = range(o.at("join"));
        for (int u = first; u <= last; ++u) options.groups.push_back(DMXFake::sacnGroup(u));
    }
    DMXFake::Capture capture(options);
    if (!capture.error().empty()) {
        std::fprintf(stderr, "dmxfake: %s\n", capture.error().c_str());
        return 1;
    }
    if (options.port == 0) std::printf("port %u\n", capture.port());
    std::fflush(stdout);
    std::signal(SIGINT, [](int) { interrupted = 1; });
    std::signal(SIGTERM, [](int) { interrupted = 1; });
    const double seconds = std::atof(get(o, "seconds", "10").c_str());
    const auto until = DMXFake::Clock::now() + std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
    size_t printed = 0;
    while (!interrupted) {
        const auto deadline = std::min(until, DMXFake::Clock::now() + std::chrono::milliseconds(200));
        capture.waitFor([&](const auto& packets) { return packets.size() > printed; },
                        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - DMXFake::Clock::now()));
        const auto packets = capture.packets();
        for (; printed < packets.size(); ++printed) {
            const auto& p = packets[printed];
            std::printf("%lld %s:%u %s %zu\n",
                        static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                   p.at.time_since_epoch()).count()),
                        p.from.c_str(), p.fromPort, p.to.c_str(), p.bytes.size());
        }
        if (DMXFake::Clock::now() >= until) break;
    }
    std::printf("captured %zu\n", printed);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    const auto o = options(argc, argv, 2);
    if (command == "send") return send(o);
    if (command == "capture") return capture(o);
    std::fprintf(stderr, "usage: dmxfake send|capture [options] (see the source's opening comment)\n");
    return 2;
}
