#pragma once
// Whether this user may capture packets with the system's capture tool without administrator rights,
// and where that tool lives.
#include <string>

namespace CaptureAccess {

// The capture tool the script names: the Mac's /usr/sbin/tcpdump, Debian's /usr/bin/tcpdump.
std::string toolPath();

// True for the superuser, and when the tool carries the raw-socket capability in its permitted and
// effective file capabilities (the way a packaged capture tool is granted to ordinary users).
bool userCanCapture(const std::string& tool);

// True when this computer has a network interface of that name.
bool hasInterface(const std::string& device);

}  // namespace CaptureAccess
