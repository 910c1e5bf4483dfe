// The bridge check's analysis of a full capture (200,000 lines, the capture tool's limit per port), and
// the PTP classifier, one datagram at a time.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BridgeCheck/BridgeAnalysis.h"
#include "BridgeCheck/PTP.h"

namespace {

std::string hex2(int v) {
    static const char digits[] = "0123456789abcdef";
    return {digits[(v >> 4) & 15], digits[v & 15]};
}

// A busy show network: 250 devices on two subnets, ARP, mDNS, Dante control, PTP, unicast and tagged frames.
std::vector<std::string> capture(size_t count) {
    std::vector<std::string> lines;
    lines.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const int device = int(i % 250);
        const std::string mac = "00:1d:c1:00:" + hex2(device >> 8) + ":" + hex2(device);
        const std::string ip = (device % 2 ? "192.168.1." : "10.0.1.") + std::to_string(device + 1);
        const std::string time = "1700000000." + std::to_string(100000 + i % 900000);
        switch (i % 6) {
        case 0:
            lines.push_back(time + " " + mac + " > ff:ff:ff:ff:ff:ff, ethertype ARP (0x0806), length 42: Request who-has " +
                            "10.0.1.1 tell " + ip + ", length 28");
            break;
        case 1:
            lines.push_back(time + " " + mac + " > 01:00:5e:00:00:fb, ethertype IPv4 (0x0800), length 84: " + ip +
                            ".5353 > 224.0.0.251.5353: 0 PTR (QM)? _netaudio-arc._udp.local. (42)");
            break;
        case 2:
            lines.push_back(time + " " + mac + " > 00:1d:c1:00:00:01, ethertype IPv4 (0x0800), length 50: " + ip +
                            ".41000 > 10.0.1.1.8700: UDP, length 8");
            break;
        case 3:
            lines.push_back(time + " " + mac + " > 01:00:5e:00:01:81, ethertype IPv4 (0x0800), length 86: " + ip +
                            ".319 > 224.0.1.129.319: PTPv2, v1 compat : no, msg type : sync msg, length : 44");
            break;
        case 4:
            lines.push_back(time + " " + mac + " > 00:11:22:33:44:55, ethertype IPv4 (0x0800), length 98: " + ip +
                            " > 10.0.1.1: ICMP echo request, id 7, seq 1, length 64");
            break;
        default:
            lines.push_back(time + " " + mac + " > ff:ff:ff:ff:ff:ff, ethertype 802.1Q (0x8100), length 64: vlan 20, p "
                            "0, ethertype ARP (0x0806), Request who-has 10.0.20.1 tell 10.0.20.5, length 46");
        }
    }
    return lines;
}

void FullCaptureReport(benchmark::State& state) {
    const auto lines = capture(size_t(state.range(0)));
    for (auto _ : state) {
        auto report = BridgeAnalysis::report("en5", lines, {"a4:83:e7:12:34:56"});
        benchmark::DoNotOptimize(report);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(FullCaptureReport)->Arg(200000)->Unit(benchmark::kMillisecond);

void PTPClassify(benchmark::State& state) {
    std::vector<std::uint8_t> sync(44, 0);
    sync[1] = 0x02;
    sync[23] = 0xFF;
    sync[24] = 0xFE;
    for (auto _ : state) benchmark::DoNotOptimize(PTP::parse(sync));
}
BENCHMARK(PTPClassify);

}  // namespace

BENCHMARK_MAIN();
