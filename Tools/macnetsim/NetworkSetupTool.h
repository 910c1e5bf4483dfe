#pragma once
// The simulated "/usr/sbin/networksetup": its listings in the Mac's formats, and the changes
// that need administrator rights.
#include "Invocation.h"
#include "StateStore.h"

namespace NetworkSetupTool {
ToolResult run(StateStore& store, const Arguments& args);
}
