#pragma once
// The simulated "/sbin/ifconfig", "/sbin/route" and "/usr/sbin/netstat", in the Mac's formats.
#include "Invocation.h"
#include "StateStore.h"

namespace InterfaceTools {
ToolResult ifconfig(StateStore& store, const Arguments& args);
ToolResult route(StateStore& store, const Arguments& args);
ToolResult netstat(StateStore& store, const Arguments& args);
}  // namespace InterfaceTools
