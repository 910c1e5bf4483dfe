#include "Platform/ToolPaths.h"

#include <algorithm>
#include <cstdlib>

#include "Interfaces/NetworkSetup.h"

namespace ToolPaths {

const std::vector<std::string>& mappedPaths() {
#ifdef __APPLE__
    static const std::vector<std::string> paths;
#else
    static const std::vector<std::string> paths{
        NetworkSetup::tool, "/sbin/ifconfig", "/sbin/route", "/usr/sbin/netstat", "/usr/sbin/arp", appleScriptHost, "/usr/bin/networkQuality",
    };
#endif
    return paths;
}

std::string root() {
    const char* fromEnvironment = std::getenv("VANTREL_TOOL_ROOT");
    std::string value = fromEnvironment && *fromEnvironment ? fromEnvironment : VANTREL_TOOL_ROOT_DEFAULT;
    while (value.size() > 1 && value.back() == '/') value.pop_back();
    return value;
}

std::string resolve(const std::string& macPath) {
    const auto& paths = mappedPaths();
    if (std::find(paths.begin(), paths.end(), macPath) == paths.end()) return macPath;
    return root() + macPath;
}

std::string resolveScript(std::string_view script) {
    std::vector<std::pair<std::string, std::string>> replacements;
    const std::string base = root();
    for (const auto& path : mappedPaths())
        replacements.emplace_back(NetworkSetup::shellQuote(path), NetworkSetup::shellQuote(base + path));

    // One pass, so a replacement is never matched again.
    std::string out;
    out.reserve(script.size());
    size_t i = 0;
    while (i < script.size()) {
        bool replaced = false;
        if (script[i] == '\'') {
            for (const auto& [quoted, resolved] : replacements) {
                if (script.substr(i, quoted.size()) == quoted) {
                    out += resolved;
                    i += quoted.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) out += script[i++];
    }
    return out;
}

}  // namespace ToolPaths
