// macnetsim: one program that answers as the Mac's network tools, chosen by the name it runs under
// (networksetup, ifconfig, route, netstat, networkQuality, applescript-host), or as "macnetsim ctl …" for tests.
#include <cstdio>
#include <cstring>
#include <string>

#include "AppleScriptHost.h"
#include "ArpTool.h"
#include "Control.h"
#include "InterfaceTools.h"
#include "Invocation.h"
#include "NetworkQualityTool.h"
#include "NetworkSetupTool.h"
#include "StateStore.h"

namespace {

using Tool = ToolResult (*)(StateStore&, const Arguments&);

int runTool(const std::string& name, const Arguments& args, Tool tool) {
    Invocation::logCall(name, args);
    Invocation::delay(name);
    try {
        // Only runs with administrator rights change the simulated Mac, and a run that meets an injected
        // fault uses it up; every other run only reads, beside the others.
        StateStore store(StateStore::Load::existing,
                         Invocation::elevated() ? StateStore::Lock::exclusive : StateStore::Lock::shared);
        if (Invocation::findFault(store.state(), name, args)) store.makeExclusive();
        if (auto fault = Invocation::takeFault(store.state(), name, args)) {
            store.markChanged();
            store.commit();  // never hang while holding the lock
            if (fault->action == Fault::Action::hang) Invocation::hangUntilKilled();
            ToolResult result;
            (name == "networksetup" ? result.out : result.err) = Invocation::withNewline(fault->message);
            result.status = 1;
            return Invocation::emit(result);
        }
        const ToolResult result = tool(store, args);
        store.commit();
        return Invocation::emit(result);
    } catch (const StateError& e) {
        std::fprintf(stderr, "%s: simulated state: %s\n", name.c_str(), e.what());
        return 2;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const char* slash = std::strrchr(argv[0], '/');
    const std::string name = slash ? slash + 1 : argv[0];
    const Arguments args(argv + 1, argv + argc);

    if (name == "networksetup") return runTool(name, args, NetworkSetupTool::run);
    if (name == "ifconfig") return runTool(name, args, InterfaceTools::ifconfig);
    if (name == "route") return runTool(name, args, InterfaceTools::route);
    if (name == "netstat") return runTool(name, args, InterfaceTools::netstat);
    if (name == "arp") return runTool(name, args, ArpTool::run);
    if (name == "applescript-host") return AppleScriptHost::main(args);
    if (name == "networkQuality") {
        Invocation::logCall(name, args);
        return NetworkQualityTool::main(args);
    }
    if (!args.empty() && args[0] == "ctl") return Control::main(Arguments(args.begin() + 1, args.end()));
    std::fprintf(stderr,
                 "macnetsim: run as networksetup, ifconfig, route, netstat, networkQuality or applescript-host (through a link of that "
                 "name), or as \"macnetsim ctl …\".\n%s",
                 Control::usage);
    return 2;
}
