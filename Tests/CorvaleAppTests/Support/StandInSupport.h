#pragma once
// The simulated Mac, reached the way the application reaches it: through ToolPaths and this process's
// environment (Shell::run and the privileged runner start the tools with it).
#include "Support/MacnetsimHarness.h"
#include "Support/TestSupport.h"

class StandIn : public ::testing::Test {
protected:
    // Replaces the simulated Mac's state with a fixture of Tests/fixtures/macnetsim.
    void resetTo(const std::string& fixture) {
        const ToolRun r = mac.ctl({"reset", QStringLiteral(VANTREL_FIXTURES "/macnetsim/") + QString::fromStdString(fixture)});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    // The tool runs since the last clearLog(), each as the tool's name and its arguments.
    std::vector<std::vector<std::string>> calls() const {
        std::vector<std::vector<std::string>> out;
        for (const auto& call : mac.loggedCalls()) out.push_back(call.get<std::vector<std::string>>());
        return out;
    }

    SimulatedMac mac;
    ScopedEnv root{"VANTREL_TOOL_ROOT", std::string(VANTREL_TOOL_ROOT_BUILD)};
    ScopedEnv state{"VANTREL_SIM_STATE", mac.statePath()};
    ScopedEnv log{"VANTREL_SIM_LOG", mac.logPath()};
    ScopedEnv notElevated{"VANTREL_SIM_ELEVATED", std::nullopt};
};
