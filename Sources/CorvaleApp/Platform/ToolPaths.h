#pragma once
// The one table of system tool paths. Command lines everywhere name the Mac's tools by their Mac paths;
// this table turns such a path into the program to start, just before a process is spawned or a script
// is written. On the Mac it is the identity. On Linux the Mac's network tools are served by the
// stand-in under a tool root, and a mapped tool never falls through to a Linux program of the same path
// (Debian's own /sbin/ifconfig and /sbin/route print formats the parsers do not read).
#include <string>
#include <string_view>
#include <vector>

namespace ToolPaths {

// The administrator-rights facility that runs "do shell script" commands.
inline constexpr const char* appleScriptHost = "/usr/libexec/applescript-host";

// The paths that the table maps (empty on the Mac).
const std::vector<std::string>& mappedPaths();

// The tool root: the environment's VANTREL_TOOL_ROOT when set and not empty, else the built-in default.
std::string root();

// A mapped path becomes <root><path>, whether or not that file exists; any other path is returned as is.
std::string resolve(const std::string& macPath);

// For ready-made scripts: every single-quoted mapped path ('/usr/sbin/networksetup' …) becomes the
// single-quoted resolved path. Unquoted mentions are left alone.
std::string resolveScript(std::string_view script);

}  // namespace ToolPaths
