#include "BridgeCheck/CaptureAccess.h"

#include <net/if.h>
#include <sys/types.h>
#include <unistd.h>

#ifdef __linux__
#include <linux/capability.h>
#include <sys/xattr.h>
#endif

#include <cstdint>
#include <cstring>

namespace CaptureAccess {

std::string toolPath() {
#ifdef __APPLE__
    return "/usr/sbin/tcpdump";
#else
    return "/usr/bin/tcpdump";
#endif
}

bool userCanCapture(const std::string& tool) {
    if (::geteuid() == 0) return true;
#ifdef __linux__
    // The file capabilities: a little-endian magic word with the effective flag, then the permitted and
    // inheritable sets (two 32-bit halves each in the second and third versions).
    std::uint32_t words[5] = {};
    const ssize_t size = ::getxattr(tool.c_str(), "security.capability", words, sizeof words);
    if (size < static_cast<ssize_t>(3 * sizeof(std::uint32_t))) return false;
    const std::uint32_t magic = words[0];
    const bool effective = (magic & VFS_CAP_FLAGS_EFFECTIVE) != 0;
    const std::uint32_t permitted = words[1];
    return effective && (permitted & (1u << CAP_NET_RAW)) != 0;
#else
    (void)tool;
    return false;
#endif
}

bool hasInterface(const std::string& device) {
    return !device.empty() && device.size() < IFNAMSIZ && ::if_nametoindex(device.c_str()) != 0;
}

}  // namespace CaptureAccess
