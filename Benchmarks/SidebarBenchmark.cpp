// Deriving the main window's sidebar rows from a large state: 50 services, 30 VLAN interfaces, 40 planned
// VLANs, 100 global presets and 500 presets. "Build" derives every row; "RefreshUnchanged" is what a
// refresh with nothing new costs the sidebar: deriving the rows again and finding them all equal to the
// rows shown, so nothing is redrawn.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Shell/SidebarContent.h"

namespace {

Uuid uuid(int n) {
    Uuid u;
    u.bytes[6] = 0x40;
    u.bytes[8] = 0x80;
    u.bytes[14] = static_cast<std::uint8_t>(n >> 8);
    u.bytes[15] = static_cast<std::uint8_t>(n);
    return u;
}

struct State {
    std::vector<ServiceInfo> services;
    std::vector<VLANInfo> vlans;
    std::vector<PlannedVLAN> plans;
    std::vector<GlobalPreset> globals;
    std::vector<NetworkPreset> presets;
    std::vector<PingGroup> groups;
    std::set<std::string> hidden;

    State() {
        // 20 adapters, 30 VLAN interfaces on them; states cycle through connected, no link and no address.
        for (int i = 0; i < 50; ++i) {
            ServiceInfo s;
            const bool vlan = i >= 20;
            s.name = (vlan ? "VLAN " : "Adapter ") + std::to_string(i);
            s.device = (vlan ? "vlan" : "en") + std::to_string(i);
            IfconfigInfo hw;
            hw.present = true;
            hw.linkActive = i % 3 != 1;
            if (i % 3 == 0) hw.addresses = {"10.0." + std::to_string(i) + ".5"};
            hw.media = "1000baseT <full-duplex>";
            s.hardware = hw;
            s.config = CurrentConfig{CurrentConfig::Mode::manual(), "10.0." + std::to_string(i) + ".5", "255.255.255.0", {}, {}};
            services.push_back(s);
            if (vlan) vlans.push_back({s.name, "en" + std::to_string(i % 20), *s.device, i});
        }
        hidden = {"Adapter 3", "VLAN 25"};
        for (int i = 0; i < 40; ++i) plans.push_back({uuid(1000 + i), "Plan " + std::to_string(i), 100 + i, "en99"});
        for (int i = 0; i < 500; ++i) {
            NetworkPreset p;
            p.id = uuid(i);
            p.name = "Preset " + std::to_string(i);
            const int service = i % 50;
            p.service = services[static_cast<size_t>(service)].name;
            p.mode = NetworkPreset::Mode::manual;
            // Every tenth preset is what its service has now.
            p.ip = "10.0." + std::to_string(service) + (i % 10 == 0 ? ".5" : ".9");
            p.subnet = "/24";
            presets.push_back(p);
        }
        groups.push_back({uuid(3000), "Stage", {}});
        for (int i = 0; i < 100; ++i) {
            GlobalPreset g;
            g.id = uuid(2000 + i);
            g.name = "Global " + std::to_string(i);
            for (int m = 0; m < 5; ++m) g.members.push_back(uuid((i * 5 + m * 10) % 500));
            if (i % 4 == 0) g.pingGroup = groups.front().id;
            globals.push_back(g);
        }
    }

    SidebarContent::Input input() const {
        SidebarContent::Input in;
        in.services = &services;
        in.vlans = &vlans;
        in.globals = &globals;
        in.presets = &presets;
        in.pingGroups = &groups;
        in.hiddenServices = &hidden;
        for (const auto& plan : plans) in.planRows.push_back(SidebarContent::plannedRow(plan));
        for (Tool tool : Tool::allCases())
            if (tool.shownByDefault()) in.visibleTools.push_back(tool);
        in.internetService = "Adapter 0";
        return in;
    }
};

void Build(benchmark::State& st) {
    const State state;
    for (auto _ : st) {
        auto sections = SidebarContent::build(state.input());
        benchmark::DoNotOptimize(sections);
    }
}
BENCHMARK(Build)->Unit(benchmark::kMicrosecond);

void RefreshUnchanged(benchmark::State& st) {
    const State state;
    const auto shown = SidebarContent::build(state.input());
    for (auto _ : st) {
        const auto next = SidebarContent::build(state.input());
        bool same = next.size() == shown.size();
        for (size_t s = 0; same && s < next.size(); ++s) {
            same = next[s].rows.size() == shown[s].rows.size();
            for (size_t r = 0; same && r < next[s].rows.size(); ++r)
                same = next[s].rows[r].key == shown[s].rows[r].key && next[s].rows[r] == shown[s].rows[r];
        }
        if (!same) st.SkipWithError("rows changed");
        benchmark::DoNotOptimize(same);
    }
}
BENCHMARK(RefreshUnchanged)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
