// How steadily the DMX player keeps its pace, and what one round of a large scene costs. Art-Net to
// 127.0.0.1 (a 127.x interface sends Art-Net to itself), received by the fake capture, which stamps each
// datagram with the steady clock. Run by hand (Release):
//   build-bench/Benchmarks/DMXPlayerBenchmark
// Pace: 16 universes for 10 s at 20 Hz (the 50 ms period) and at 44 Hz (a period of 1/44 s). Counters,
// from the arrivals of the first universe of each round: mean_ms and p99_ms of the interval between
// rounds, max_ms, drift_ms (where the last round arrived against where the pace puts it) and rounds.
// Round: one round of 1,024 universes (tick() with the sending thread off); its time is the benchmark's.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <numeric>

#include "DMX/ArtNet.h"
#include "DMX/DMXPlayer.h"
#include "DMXFakeNetwork.h"
#include "Platform/Defaults.h"

namespace {

using Clock = std::chrono::steady_clock;

DMXScene artNetScene(int universes) {
    std::vector<DMXScene::Universe> list;
    for (int u = 0; u < universes; ++u)
        list.push_back(DMXScene::Universe{"Art-Net", u, std::vector<std::uint8_t>(512, 128), std::nullopt});
    return DMXScene::make("Bench", 0, list, DMXScene::Output::artNet);
}

void BM_DMXPlayerPace(benchmark::State& state) {
    const double hertz = static_cast<double>(state.range(0));
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / hertz));
    for (auto _ : state) {
        DMXFake::Capture capture({"127.0.0.1", 0, {}, "0.0.0.0"});
        DMXPlayer::Environment env;
        env.artNetPort = capture.port();
        env.period = period;
        DMXPlayer player(env);
        const auto began = Clock::now();
        if (player.start(artNetScene(16), "127.0.0.1", std::nullopt)) {
            state.SkipWithError("the player did not start");
            return;
        }
        capture.waitFor([](const auto&) { return false; }, std::chrono::seconds(10));
        player.stop();
        const auto elapsed = Clock::now() - began;

        std::vector<Clock::time_point> rounds;
        for (const auto& packet : capture.packets())
            if (const auto frame = ArtNet::parse(packet.bytes); frame && frame->universe == 0) rounds.push_back(packet.at);
        std::vector<double> gaps;
        for (size_t i = 1; i < rounds.size(); ++i)
            gaps.push_back(std::chrono::duration<double, std::milli>(rounds[i] - rounds[i - 1]).count());
        if (gaps.empty()) {
            state.SkipWithError("nothing captured");
            return;
        }
        std::vector<double> sorted = gaps;
        std::sort(sorted.begin(), sorted.end());
        const double periodMs = std::chrono::duration<double, std::milli>(period).count();
        const double span = std::chrono::duration<double, std::milli>(rounds.back() - rounds.front()).count();
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
        state.counters["rounds"] = static_cast<double>(rounds.size());
        state.counters["mean_ms"] = std::accumulate(gaps.begin(), gaps.end(), 0.0) / static_cast<double>(gaps.size());
        state.counters["p99_ms"] = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
        state.counters["max_ms"] = sorted.back();
        state.counters["drift_ms"] = span - periodMs * static_cast<double>(gaps.size());
    }
}
BENCHMARK(BM_DMXPlayerPace)->Arg(20)->Arg(44)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_DMXPlayerRound(benchmark::State& state) {
    const int universes = static_cast<int>(state.range(0));
    DMXFake::Capture capture({"127.0.0.1", 0, {}, "0.0.0.0"});
    DMXPlayer::Environment env;
    env.artNetPort = capture.port();
    env.sendingThread = false;
    DMXPlayer player(env);
    if (player.start(artNetScene(universes), "127.0.0.1", std::nullopt)) {
        state.SkipWithError("the player did not start");
        return;
    }
    auto at = Clock::now();
    for (auto _ : state) {
        const auto before = Clock::now();
        player.tick(at);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - before).count());
        at += std::chrono::milliseconds(50);
    }
    player.stop();
}
BENCHMARK(BM_DMXPlayerRound)->Arg(1024)->Iterations(200)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir defaults;
    Defaults::setFolder(defaults.path());  // the CID is made in a folder of the run's own
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
