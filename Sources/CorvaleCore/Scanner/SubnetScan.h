#pragma once
// The scanner's address arithmetic and its reader of the ARP tool's output. Pure: invalid input gives an
// empty list, a count of 0 or nothing.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace SubnetScan {

// The most addresses one scan may hold (a /16).
inline constexpr int maxHosts = 65536;

struct Range {
    std::string start;
    std::string end;
    bool clamped = false;  // the subnet was larger than the scanner proposes, so only its /24 was taken
    bool operator==(const Range&) const = default;
};

// Every address from start to end, both included, ascending, canonical dotted quads; empty when either
// is not an address, the end lies below the start, or more than maxHosts addresses would result.
std::vector<std::string> range(std::string_view from, std::string_view to);
// What range() would hold, without building it.
int count(std::string_view from, std::string_view to);

// The range proposed for an interface: a subnet of more than 2048 addresses gives the /24 around the
// address (.1 to .254, clamped); otherwise the subnet without its network and broadcast addresses
// (a /31 or /32 keeps them).
std::optional<Range> defaultRange(std::string_view ip, std::string_view mask);
// The whole subnet, a /16 at most (then x.y.0.1 to x.y.255.254). `clamped` is always false.
std::optional<Range> wholeSubnet(std::string_view ip, std::string_view mask);

// Whole seconds a scan of `count` addresses takes: the per-address pace below 4097 addresses, the
// sweep's 2000 per second from there.
int estimatedSeconds(int count);

// Ascending by address, stable; a text that is not an address sorts as 0.0.0.0.
std::vector<std::string> sortIPs(const std::vector<std::string>& ips);
// The sort key of one address text (0 for a text that is not an address).
std::uint32_t sortKey(std::string_view ip);

// Address text (as written between the parentheses) to MAC ("00:1c:42:0a:0b:0c") from the ARP tool's
// numeric listing, in the Mac's form ("? (192.168.1.20) at 0:1c:42:a:b:c on en0 ifscope [ethernet]") or
// the Linux form ("? (10.99.0.7) at 02:1b:2c:03:04:05 [ether] PERM on v0"). Unresolved entries, hardware
// addresses that are not six-group MACs and the broadcast address are left out; the last line for an
// address wins.
std::map<std::string, std::string> parseARP(std::string_view text);

// The rescan interval given to the scan window by its environment hook: the whole text must be a number
// in C notation (no leading white space, nothing after it). Not-a-number and infinities give nothing;
// anything below minimumHookInterval is raised to it, so a hook can never start back-to-back rescans.
inline constexpr double minimumHookInterval = 5.0;
std::optional<double> hookInterval(std::string_view text);

}  // namespace SubnetScan
