// The refresh's cost: one network snapshot against the stand-in, with 12 and 50 services, the cost of
// starting one tool (/bin/true, the floor), of 35 starts one and eight at a time, and of one call of the
// stand-in, each with its CPU time. Run by hand: build with -DVANTREL_BUILD_BENCHMARKS=ON, then
// build/Benchmarks/NetworkReaderBenchmark.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "BenchmarkProcess.h"
#include "Interfaces/NetworkReader.h"
#include "Interfaces/NetworkSetup.h"
#include "Platform/Concurrently.h"
#include "Platform/Shell.h"

namespace {

namespace fs = std::filesystem;

std::string twoHexDigits(int value) {
    static constexpr char hex[] = "0123456789abcdef";
    return {hex[(value >> 4) & 15], hex[value & 15]};
}

// A Mac with `count` services: every sixth disabled, manual and DHCP alternating, each on its own adapter,
// plus two VLANs on the first adapter.
nlohmann::json macWith(int count) {
    nlohmann::json services = nlohmann::json::array(), devices = nlohmann::json::array();
    for (int i = 0; i < count; ++i) {
        const std::string device = "en" + std::to_string(i);
        const bool manual = i % 2 == 0;
        const std::string subnet = "10." + std::to_string(i) + ".0.";
        services.push_back({{"name", "Service " + std::to_string(i)},
                            {"enabled", i % 6 != 5},
                            {"hardwarePort", "Ethernet " + std::to_string(i)},
                            {"device", device},
                            {"mode", manual ? "manual" : "dhcp"},
                            {"ip", manual ? nlohmann::json(subnet + "5") : nlohmann::json()},
                            {"mask", manual ? nlohmann::json("255.255.255.0") : nlohmann::json()},
                            {"router", manual ? nlohmann::json(subnet + "1") : nlohmann::json()},
                            {"dns", manual ? nlohmann::json::array({subnet + "1"}) : nlohmann::json::array()},
                            {"routes", nlohmann::json::array()}});
        devices.push_back({{"name", device},
                           {"media", "1000baseT <full-duplex>"},
                           {"mac", "a4:83:e7:12:34:" + twoHexDigits(i)},
                           {"dhcp", {{"ip", subnet + "20"}, {"mask", "255.255.255.0"}, {"router", subnet + "1"}}}});
    }
    nlohmann::json vlans = nlohmann::json::array();
    for (int v = 0; v < 2; ++v) {
        const std::string device = "vlan" + std::to_string(v);
        devices.push_back({{"name", device}, {"kind", "vlan"}, {"mac", "a4:83:e7:12:34:00"}});
        vlans.push_back({{"name", "VLAN " + std::to_string(v)}, {"parent", "en0"}, {"device", device}, {"tag", 10 + v}});
    }
    return {{"services", services},
            {"devices", devices},
            {"vlans", vlans},
            {"vlanCapable", {"en0", "en1"}},
            {"admin",
             {{"user", nullptr},
              {"salt", "a2061bebe86004d236287fac6d587eab"},
              {"sha256", "deccb3e58dca47f2c2042b321da08e43ffe41d7c5a575bd46cfe828f3ac8c05e"}}}};
}

// A private state file for the stand-in, filled with a Mac of `count` services.
class SimulatedMac {
public:
    explicit SimulatedMac(int count) {
        m_dir = fs::temp_directory_path() / ("vantrel-bench-" + std::to_string(::getpid()) + "-" + std::to_string(count));
        fs::create_directories(m_dir);
        const fs::path file = m_dir / "mac.json";
        std::ofstream(file) << macWith(count).dump();
        // A tool root given in the environment is kept: two builds' stand-ins can be compared side by side.
        ::setenv("VANTREL_TOOL_ROOT", VANTREL_TOOL_ROOT_BUILD, 0);
        ::setenv("VANTREL_SIM_STATE", (m_dir / "state.json").c_str(), 1);
        ::unsetenv("VANTREL_SIM_LOG");
        const std::string macnetsim = fs::read_symlink(fs::path(std::getenv("VANTREL_TOOL_ROOT")) / "usr/sbin/networksetup");
        m_reset = Shell::run(macnetsim, {"ctl", "reset", file.string()});
    }
    ~SimulatedMac() { fs::remove_all(m_dir); }
    const std::string& resetOutput() const { return m_reset; }

private:
    fs::path m_dir;
    std::string m_reset;
};

void snapshot(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    SimulatedMac mac(count);
    const NetworkReader::Snapshot first = NetworkReader::snapshot();
    if (first.services.size() != static_cast<size_t>(count)) {
        state.SkipWithError(("the stand-in did not take the state: " + mac.resetOutput()).c_str());
        return;
    }
    const double before = childrenCPUSeconds();
    for (auto _ : state) benchmark::DoNotOptimize(NetworkReader::snapshot());
    const int enabled = count - count / 6;
    state.counters["processes"] = 5 + 3 * enabled;
    state.counters["tools_cpu_ms"] = (childrenCPUSeconds() - before) * 1e3 / double(state.iterations());
}
BENCHMARK(snapshot)->Arg(12)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

// One tool run, whole process, with the children's CPU time per run beside the wall time.
void runTool(benchmark::State& state, const std::string& path, const std::vector<std::string>& arguments) {
    const double before = childrenCPUSeconds();
    for (auto _ : state) benchmark::DoNotOptimize(Shell::run(path, arguments));
    state.counters["cpu_us_per_run"] = (childrenCPUSeconds() - before) * 1e6 / double(state.iterations());
}

void startOneTool(benchmark::State& state) { runTool(state, "/bin/true", {}); }
BENCHMARK(startOneTool)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A snapshot's worth of tool starts (35, the floor of the 12-service snapshot), one at a time and eight at
// a time: whether this system starts processes side by side at all, and what that costs in CPU.
void startsAtOnce(benchmark::State& state) {
    const auto atOnce = static_cast<size_t>(state.range(0));
    const double before = childrenCPUSeconds();
    for (auto _ : state) Concurrently::forEach(35, [](size_t) { benchmark::DoNotOptimize(Shell::run("/bin/true", {})); }, atOnce);
    state.counters["tools_cpu_ms"] = (childrenCPUSeconds() - before) * 1e3 / double(state.iterations());
}
BENCHMARK(startsAtOnce)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// The stand-in answering one read of the usual Mac, against the floor above (run in the same process).
void standInCall(benchmark::State& state) {
    SimulatedMac mac(12);
    runTool(state, NetworkSetup::tool, {"-getinfo", "Service 0"});
}
BENCHMARK(standInCall)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
