// The switch tools' map rebuilds at the sizes big shows reach, and one poll's event detection. Run by
// hand in a Release build: cmake -DVANTREL_BUILD_BENCHMARKS=ON, then build/Benchmarks/SwitchPortMapBenchmark.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Switches/LuminexEvents.h"
#include "Switches/LuminexPortMap.h"
#include "Switches/NetgearPortMap.h"
#include "Switches/UniFiPortMap.h"

namespace {

using Json = nlohmann::json;

std::string mac(unsigned prefix, unsigned n) {
    char buf[18];
    std::snprintf(buf, sizeof buf, "%02x:%02x:%02x:%02x:%02x:%02x", prefix & 0xff, (n >> 24) & 0xff, (n >> 16) & 0xff,
                  (n >> 8) & 0xff, n & 0xff, 0x42);
    return buf;
}

// A "/fdbs" reply of `entries` entries over 52 ports: 12,000 devices on the edge ports, the rest seen
// again on the uplink port 52. Every switch sees the same devices, so the maps compare across switches.
std::string fdbReply(int entries) {
    Json list = Json::array();
    for (int i = 0; i < entries; ++i) {
        const unsigned device = static_cast<unsigned>(i) % 12000;
        const int port = i < 12000 ? 1 + i % 51 : 52;
        list.push_back({{"mac", mac(0x10, device)}, {"interface", port}, {"vlanId", 1 + i % 4}, {"entryType", 1}});
    }
    return Json{{"fdbs", list}, {"resp", {{"status", "success"}, {"respCode", 0}, {"respMsg", ""}}}}.dump();
}

void NetgearPortMapFromReplies(benchmark::State& state) {
    constexpr int switches = 5;
    std::vector<std::string> replies;
    for (int s = 0; s < switches; ++s) replies.push_back(fdbReply(16000));
    std::vector<Netgear::Port> ports;
    for (int p = 1; p <= 52; ++p) {
        Netgear::Port port;
        port.id = p;
        port.linkUp = true;
        port.speedCode = 7;
        port.poeStatusCode = 2;
        port.poeMilliwatts = 4500;
        ports.push_back(port);
    }
    for (auto _ : state) {
        std::vector<Netgear::SwitchSnapshot> snapshots;
        for (int s = 0; s < switches; ++s) {
            const auto reply = Netgear::payload(replies[static_cast<size_t>(s)]);
            char own[13];
            std::snprintf(own, sizeof own, "0000000000%02x", s);
            snapshots.push_back({"Switch " + std::to_string(s), own, ports, Netgear::fdb(*reply.value)});
        }
        benchmark::DoNotOptimize(Netgear::portMap(snapshots));
    }
    state.SetItemsProcessed(state.iterations() * switches * 16000);
}
BENCHMARK(NetgearPortMapFromReplies)->Unit(benchmark::kMillisecond);

// The same without reading the replies: the map rebuild alone.
void NetgearPortMap(benchmark::State& state) {
    std::vector<Netgear::SwitchSnapshot> snapshots;
    const std::string reply = fdbReply(16000);
    const auto fdb = Netgear::fdb(*Netgear::payload(reply).value);
    for (int s = 0; s < 5; ++s) {
        char own[13];
        std::snprintf(own, sizeof own, "0000000000%02x", s);
        snapshots.push_back({"Switch " + std::to_string(s), own, {}, fdb});
    }
    for (auto _ : state) benchmark::DoNotOptimize(Netgear::portMap(snapshots));
    state.SetItemsProcessed(state.iterations() * 5 * 16000);
}
BENCHMARK(NetgearPortMap)->Unit(benchmark::kMillisecond);

std::vector<Luminex::Snapshot> gigacores() {
    std::vector<Luminex::Snapshot> out;
    for (unsigned s = 0; s < 20; ++s) {
        Luminex::Snapshot snap;
        snap.name = "GC " + std::to_string(s);
        char own[13];
        std::snprintf(own, sizeof own, "0000000001%02x", s);
        snap.mac = own;
        for (int p = 1; p <= 30; ++p) {
            Luminex::Port port;
            port.id = p;
            port.linkState = "1gbps fdx";
            snap.ports.push_back(port);
        }
        for (unsigned i = 0; i < 8192; ++i) {
            const unsigned device = i % 6000;
            snap.macTable.push_back({*UniFi::normalizeMAC(mac(0x20, device)), 1, i < 6000 ? 1 + static_cast<int>(i % 29) : 30});
        }
        out.push_back(std::move(snap));
    }
    return out;
}

void LuminexPortMap(benchmark::State& state) {
    const auto snapshots = gigacores();
    for (auto _ : state) benchmark::DoNotOptimize(Luminex::portMap(snapshots));
    state.SetItemsProcessed(state.iterations() * 20 * 8192);
}
BENCHMARK(LuminexPortMap)->Unit(benchmark::kMillisecond);

void LuminexPortMapFromReplies(benchmark::State& state) {
    auto snapshots = gigacores();
    std::vector<std::string> replies;
    for (const auto& s : snapshots) {
        Json table = Json::array();
        for (const auto& e : s.macTable) table.push_back({{"mac", UniFi::colonMAC(e.mac)}, {"vid", 1}, {"port_number", e.port}});
        replies.push_back(table.dump());
    }
    for (auto _ : state) {
        for (size_t i = 0; i < snapshots.size(); ++i)
            snapshots[i].macTable = Luminex::macTable(*Luminex::json(replies[i]));
        benchmark::DoNotOptimize(Luminex::portMap(snapshots));
    }
    state.SetItemsProcessed(state.iterations() * 20 * 8192);
}
BENCHMARK(LuminexPortMapFromReplies)->Unit(benchmark::kMillisecond);

void UniFiPortMap(benchmark::State& state) {
    constexpr int switches = 40;
    constexpr int clients = 5000;
    std::vector<UniFi::Device> devices;
    std::vector<UniFi::LegacyDevice> legacy;
    for (int s = 0; s < switches; ++s) {
        UniFi::Device d;
        d.id = "dev-" + std::to_string(s);
        d.name = "Switch " + std::to_string(s);
        d.macAddress = mac(0x30, static_cast<unsigned>(s));
        UniFi::LegacyDevice l;
        l.mac = *UniFi::normalizeMAC(*d.macAddress);
        for (int p = 1; p <= 52; ++p) {
            UniFi::Port port;
            port.idx = p;
            port.state = "UP";
            port.speedMbps = 1000;
            port.poe = UniFi::PoE{true, "UP", "802.3at"};
            d.ports.push_back(port);
            l.ports.push_back(UniFi::LegacyPort{p, true, 1000, true, true, 4.5, "Class 4", "Port " + std::to_string(p)});
        }
        if (s > 0) d.uplinkDeviceId = "dev-0";
        devices.push_back(std::move(d));
        legacy.push_back(std::move(l));
    }
    std::vector<UniFi::Client> clientList;
    std::vector<UniFi::LegacyStation> stations;
    for (int c = 0; c < clients; ++c) {
        UniFi::Client client;
        client.id = "c" + std::to_string(c);
        client.macAddress = mac(0x40, static_cast<unsigned>(c));
        client.type = c % 5 == 0 ? "WIRELESS" : "WIRED";
        client.uplinkDeviceId = "dev-" + std::to_string(c % switches);
        clientList.push_back(client);
        stations.push_back({*UniFi::normalizeMAC(*client.macAddress), legacy[static_cast<size_t>(c % switches)].mac,
                            1 + c % 52, std::nullopt, c % 5 != 0});
    }
    for (auto _ : state) benchmark::DoNotOptimize(UniFi::portMap(devices, clientList, stations, legacy));
    state.SetItemsProcessed(state.iterations() * clients);
}
BENCHMARK(UniFiPortMap)->Unit(benchmark::kMillisecond);

void LuminexEvents52Ports(benchmark::State& state) {
    Luminex::Snapshot before;
    before.name = "GC";
    before.poe = Luminex::PoE{};
    before.poe->capable = true;
    before.rlinkx = Luminex::RLinkX{};
    before.stp = Luminex::SpanningTree{};
    for (int p = 1; p <= 52; ++p) {
        Luminex::Port port;
        port.id = p;
        port.linkState = "1gbps fdx";
        port.legend = "Port " + std::to_string(p);
        port.member = Luminex::Member{"group", 1};
        port.counters = Luminex::Counters{};
        port.counters->linkFlaps = 1;
        port.counters->inDiscards = 10;
        before.ports.push_back(port);
        Luminex::PoEPort poe;
        poe.id = p;
        poe.enabled = true;
        poe.indication = "sourcing";
        before.poe->ports.push_back(poe);
        before.rlinkx->states[p] = "redundant";
        Luminex::STPPort stp;
        stp.state = "forwarding";
        stp.role = "designated";
        before.stp->ports[p] = stp;
    }
    for (const auto& [id, name] : {std::pair<std::int64_t, const char*>{1, "Default"}, {2, "Dante"}}) {
        Luminex::Group group;
        group.id = id;
        group.name = name;
        before.groups.push_back(group);
    }
    // Every port changes something: half go down, the others change group and count flaps and drops.
    Luminex::Snapshot after = before;
    for (auto& port : after.ports) {
        if (port.id % 2 == 0) {
            port.linkState = "down";
        } else {
            port.member = Luminex::Member{"group", 2};
            port.counters->linkFlaps = 3;
            port.counters->inDiscards = 5000;
        }
    }
    for (auto& poe : after.poe->ports) poe.indication = "searching";
    for (auto& [p, s] : after.rlinkx->states) s = "non-redundant";
    for (auto& [p, s] : after.stp->ports) s.state = "discarding";
    size_t count = 0;
    for (auto _ : state) {
        auto events = Luminex::events(before, after, 0, [] { return Uuid{}; });
        count = events.size();
        benchmark::DoNotOptimize(events);
    }
    state.counters["events"] = static_cast<double>(count);
}
BENCHMARK(LuminexEvents52Ports)->Unit(benchmark::kMicrosecond);

void LuminexEventsUnchanged52Ports(benchmark::State& state) {
    Luminex::Snapshot s;
    for (int p = 1; p <= 52; ++p) {
        Luminex::Port port;
        port.id = p;
        port.linkState = "1gbps fdx";
        s.ports.push_back(port);
    }
    for (auto _ : state) benchmark::DoNotOptimize(Luminex::events(s, s, 0, [] { return Uuid{}; }));
}
BENCHMARK(LuminexEventsUnchanged52Ports)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
