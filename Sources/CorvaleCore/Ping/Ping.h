#pragma once
// Saved ping lists (named, ordered lists of devices to watch while changing network settings), the
// outcome of one ping, and the ping tool's command line and output.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Foundation/Uuid.h"

struct PingTarget {
    Uuid id;
    std::string name;  // may be empty
    std::string host;  // as typed

    bool operator==(const PingTarget&) const = default;
};

struct PingGroup {
    Uuid id;
    std::string name;
    std::vector<PingTarget> targets;

    bool operator==(const PingGroup&) const = default;
};

void to_json(nlohmann::json& json, const PingTarget& target);
void from_json(const nlohmann::json& json, PingTarget& target);
void to_json(nlohmann::json& json, const PingGroup& group);
void from_json(const nlohmann::json& json, PingGroup& group);

// The result of one ping.
struct PingOutcome {
    enum class Kind { reply, timeout, unresolved };
    Kind kind = Kind::timeout;
    double ms = 0;  // the reply time as the tool printed it; only meaningful for a reply

    static PingOutcome reply(double ms) { return {Kind::reply, ms}; }
    static PingOutcome timeout() { return {Kind::timeout, 0}; }
    static PingOutcome unresolved() { return {Kind::unresolved, 0}; }
    bool isReply() const { return kind == Kind::reply; }

    bool operator==(const PingOutcome& other) const {
        return kind == other.kind && (kind != Kind::reply || ms == other.ms);
    }
};

namespace Ping {

inline constexpr const char* tool = "/sbin/ping";
// Debian's iputils ping.
inline constexpr const char* linuxTool = "/usr/bin/ping";

// The Mac's form: one request, a reply wait of waitMs milliseconds, numeric output. "--" comes before
// the host so that a host text starting with "-" is never read as an option. The host goes as given.
std::vector<std::string> arguments(const std::string& host, int waitMs);
// The same for the Mac with a binding to one interface ("-b" and its name in front).
std::vector<std::string> arguments(const std::string& host, int waitMs, const std::optional<std::string>& interface);

// Linux's form: "-W" takes seconds (fractions allowed), the interface goes with "-I" ("-b" would
// allow broadcasts and make the interface name the target).
std::vector<std::string> linuxArguments(const std::string& host, int waitMs,
                                        const std::optional<std::string>& interface = std::nullopt);

// Reads the Mac tool's whole output (standard output and standard error together) and exit status.
PingOutcome parse(std::string_view output, std::int32_t status);
// Reads Linux's output: the Mac's rules, and Linux's own words for a name that does not resolve.
PingOutcome parseLinux(std::string_view output, std::int32_t status);

// One local network: a service's (or temporary address's) name, address and mask as text.
struct NamedSubnet {
    std::string name;
    std::string ip;
    std::string mask;
    bool operator==(const NamedSubnet&) const = default;
};

// The first local interface whose subnet holds the host (a dotted-quad address), or nothing. No
// longest-prefix rule: the order of `among` decides.
std::optional<std::string> localInterface(std::string_view host, const std::vector<NamedSubnet>& among);

}  // namespace Ping
