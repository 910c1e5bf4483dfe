#include "Scanner/SubnetScan.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "BridgeCheck/TcpdumpParser.h"
#include "Foundation/IPv4.h"
#include "Foundation/Text.h"

namespace SubnetScan {
namespace {

constexpr std::uint32_t largestSpan = maxHosts - 1;
// Masks below this (shorter than a /21) make the proposed range the interface's /24.
constexpr std::uint32_t largestProposedMask = 0xFFFFF800u;
constexpr std::uint32_t sixteenMask = 0xFFFF0000u;
constexpr std::uint32_t pointToPointMask = 0xFFFFFFFEu;
constexpr int sweepFrom = 4097;
constexpr int sweepRate = 2000;
constexpr int probeRate = 80;  // addresses per second, address by address
constexpr int sweepOverhead = 2;

struct Bounds {
    std::uint32_t start;
    std::uint32_t end;
};

std::optional<Bounds> bounds(std::string_view from, std::string_view to) {
    const auto start = IPv4::parse(from);
    if (!start) return std::nullopt;
    const auto end = IPv4::parse(to);
    if (!end) return std::nullopt;
    if (*end < *start || *end - *start > largestSpan) return std::nullopt;
    return Bounds{*start, *end};
}

// network + 1 … broadcast − 1, except for a /31 or /32, which keep both.
Range subnetRange(std::uint32_t address, std::uint32_t mask) {
    const std::uint32_t network = address & mask;
    const std::uint32_t broadcast = address | ~mask;
    if (mask >= pointToPointMask) return {IPv4::format(network), IPv4::format(broadcast), false};
    return {IPv4::format(network + 1), IPv4::format(broadcast - 1), false};
}

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Six groups of one or two hexadecimal digits joined by single colons, nothing else.
bool isSixGroupMAC(std::string_view text) {
    int groups = 0;
    std::size_t i = 0;
    while (true) {
        std::size_t digits = 0;
        while (i < text.size() && isHexDigit(text[i]) && digits < 3) {
            ++i;
            ++digits;
        }
        if (digits == 0 || digits > 2) return false;
        ++groups;
        if (i == text.size()) return groups == 6;
        if (text[i] != ':' || groups == 6) return false;
        ++i;
    }
}

}  // namespace

std::vector<std::string> range(std::string_view from, std::string_view to) {
    const auto b = bounds(from, to);
    if (!b) return {};
    std::vector<std::string> out;
    out.reserve(std::size_t(b->end - b->start) + 1);
    // Counting by offset keeps 255.255.255.255 from wrapping.
    for (std::uint32_t offset = 0; offset <= b->end - b->start; ++offset) out.push_back(IPv4::format(b->start + offset));
    return out;
}

int count(std::string_view from, std::string_view to) {
    const auto b = bounds(from, to);
    return b ? int(b->end - b->start) + 1 : 0;
}

std::optional<Range> defaultRange(std::string_view ip, std::string_view mask) {
    const auto address = IPv4::parse(ip);
    const auto m = IPv4::parse(mask);
    if (!address || !m) return std::nullopt;
    if (*m < largestProposedMask) {
        const std::uint32_t base = *address & 0xFFFFFF00u;
        return Range{IPv4::format(base | 1), IPv4::format(base | 254), true};
    }
    return subnetRange(*address, *m);
}

std::optional<Range> wholeSubnet(std::string_view ip, std::string_view mask) {
    const auto address = IPv4::parse(ip);
    const auto m = IPv4::parse(mask);
    if (!address || !m) return std::nullopt;
    if (*m <= sixteenMask) {
        const std::uint32_t base = *address & sixteenMask;
        return Range{IPv4::format(base | 0x0001u), IPv4::format(base | 0xFFFEu), false};
    }
    return subnetRange(*address, *m);
}

int estimatedSeconds(int count) {
    if (count >= sweepFrom) return count / sweepRate + sweepOverhead;
    if (count < probeRate) return 1;
    return count / probeRate;
}

std::uint32_t sortKey(std::string_view ip) {
    // Rows are sorted on every live update; canonical dotted quads, which is what rows hold, are read here
    // without the allocations of the general reader. Anything else takes the general reader.
    std::uint32_t value = 0;
    int octets = 0;
    std::size_t i = 0;
    while (octets < 4) {
        std::size_t digits = 0;
        std::uint32_t octet = 0;
        while (i < ip.size() && ip[i] >= '0' && ip[i] <= '9' && digits < 3) {
            octet = octet * 10 + std::uint32_t(ip[i++] - '0');
            ++digits;
        }
        if (digits == 0 || octet > 255) break;
        value = value << 8 | octet;
        ++octets;
        if (octets == 4) {
            if (i == ip.size()) return value;
            break;
        }
        if (i >= ip.size() || ip[i] != '.') break;
        ++i;
    }
    return IPv4::parse(ip).value_or(0);
}

std::vector<std::string> sortIPs(const std::vector<std::string>& ips) {
    std::vector<std::pair<std::uint32_t, std::size_t>> keyed;
    keyed.reserve(ips.size());
    for (std::size_t i = 0; i < ips.size(); ++i) keyed.emplace_back(sortKey(ips[i]), i);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> out;
    out.reserve(ips.size());
    for (const auto& [key, index] : keyed) out.push_back(ips[index]);
    return out;
}

std::map<std::string, std::string> parseARP(std::string_view text) {
    std::map<std::string, std::string> out;
    for (const auto& line : Text::lines(text)) {
        const std::size_t open = line.find('(');
        const std::size_t close = line.find(')');
        if (open == std::string::npos || close == std::string::npos || close < open) continue;
        const std::size_t at = line.find(" at ");
        if (at == std::string::npos) continue;

        const std::string address = line.substr(open + 1, close - open - 1);
        const std::size_t wordStart = line.find_first_not_of(' ', at + 4);
        std::string_view hardware;
        if (wordStart != std::string::npos) {
            const std::size_t wordEnd = line.find(' ', wordStart);
            hardware = std::string_view(line).substr(wordStart, wordEnd == std::string::npos ? std::string::npos
                                                                                             : wordEnd - wordStart);
        }
        if (!IPv4::parse(address)) continue;
        if (!isSixGroupMAC(hardware)) continue;
        std::string mac = TcpdumpParser::normalizeMAC(hardware);
        if (mac == "ff:ff:ff:ff:ff:ff") continue;
        out.insert_or_assign(address, std::move(mac));
    }
    return out;
}

std::optional<double> hookInterval(std::string_view text) {
    // The whole text is the number: white space or a control character in front of it is refused
    // (a plain number reader would skip it).
    if (text.empty() || static_cast<unsigned char>(text.front()) <= ' ') return std::nullopt;
    const auto value = Text::parseDouble(text);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return std::max(*value, minimumHookInterval);
}

}  // namespace SubnetScan
