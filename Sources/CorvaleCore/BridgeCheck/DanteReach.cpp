#include "BridgeCheck/DanteReach.h"

#include <bit>
#include <cstdint>

#include "Foundation/IPv4.h"
#include "Foundation/Text.h"

namespace DanteReach {
namespace {

constexpr std::string_view linkLocalPrefix = "169.254.";
constexpr std::string_view linkLocalMask = "255.255.0.0";
constexpr std::size_t generalLimit = 40;
constexpr std::uint32_t linkLocalHighest = 250;
constexpr std::uint32_t linkLocalLowest = 200;
constexpr std::uint32_t linkLocalFallbackBlock = 200;

}  // namespace

std::string guessMask(std::string_view address) {
    return address.starts_with(linkLocalPrefix) ? std::string(linkLocalMask) : std::string("255.255.255.0");
}

std::string subnetLabel(std::string_view address, std::string_view mask) {
    const auto a = IPv4::parse(address);
    const auto m = IPv4::parse(mask);
    // (m − 1) | m is all ones exactly when the one-bits are contiguous from the top (0 wraps and passes).
    if (!a || !m || ((*m - 1u) | *m) != 0xFFFFFFFFu) return std::string(address);
    return IPv4::format(*a & *m) + "/" + Text::formatInt(std::popcount(*m));
}

std::vector<std::string> candidates(std::string_view address, std::string_view mask) {
    const auto a = IPv4::parse(address);
    const auto m = IPv4::parse(mask);
    if (!a || !m) return {};
    std::vector<std::string> out;
    if (mask == linkLocalMask && address.starts_with(linkLocalPrefix)) {
        std::uint32_t block = (*a >> 8) & 0xFF;
        if (block < 1 || block > 254) block = linkLocalFallbackBlock;
        for (std::uint32_t host = linkLocalHighest; host >= linkLocalLowest; --host) {
            const std::uint32_t value = (169u << 24) | (254u << 16) | (block << 8) | host;
            if (value != *a) out.push_back(IPv4::format(value));
        }
        return out;
    }
    const std::int64_t broadcast = *a | ~*m;
    const std::int64_t network = *a & *m;
    for (std::int64_t value = broadcast - 5; value > network && out.size() < generalLimit; --value)
        if (value != *a) out.push_back(IPv4::format(static_cast<std::uint32_t>(value)));
    return out;
}

std::string firstFreeCandidate(std::string_view address, std::string_view mask, const std::set<std::string>& taken) {
    for (auto& candidate : candidates(address, mask))
        if (!taken.contains(candidate)) return candidate;
    return {};
}

bool isValidReach(std::string_view ip, std::string_view mask, std::string_view service,
                  const std::optional<std::string>& deviceIP) {
    if (!IPv4::parse(ip) || !IPv4::normalizeMask(mask) || service.empty() || !deviceIP) return false;
    const auto a = IPv4::parse(ip);
    const auto d = IPv4::parse(*deviceIP);
    const auto m = IPv4::parse(mask);
    // Compared as addresses, not as text: spaces around the typed address must not let the device's own
    // address through.
    return a && d && m && (*a & *m) == (*d & *m) && *a != *d;
}

std::string presetName(std::string_view ip, std::string_view mask) { return "Reach " + subnetLabel(ip, mask); }

CommandLine addAlias(const std::string& device, const std::string& ip, const std::string& mask) {
    return {ifconfig, device, "alias", ip, "netmask", mask};
}

CommandLine removeAlias(const std::string& device, const std::string& ip) {
    return {ifconfig, device, "-alias", ip};
}

}  // namespace DanteReach
