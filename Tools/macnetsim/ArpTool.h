#pragma once
// The simulated "/usr/sbin/arp -an [-i DEV] [HOST]", in the Mac's format. The simulated Mac's interfaces
// know the routers of their services; interfaces that this computer really has (a test's network
// namespace, say) show the kernel's neighbour table, read from /proc/net/arp. Nothing is sent anywhere.
#include "Invocation.h"
#include "StateStore.h"

namespace ArpTool {
ToolResult run(StateStore& store, const Arguments& args);
}  // namespace ArpTool
