#include "Ping/Ping.h"

#include "Foundation/IPv4.h"
#include "Foundation/JsonRead.h"
#include "Foundation/Text.h"

void to_json(nlohmann::json& json, const PingTarget& target) {
    json = {{"id", target.id}, {"name", target.name}, {"host", target.host}};
}

void from_json(const nlohmann::json& json, PingTarget& target) {
    using namespace JsonRead;
    target.id = required<Uuid>(json, "id");
    target.name = required<std::string>(json, "name");
    target.host = required<std::string>(json, "host");
}

void to_json(nlohmann::json& json, const PingGroup& group) {
    json = {{"id", group.id}, {"name", group.name}, {"targets", group.targets}};
}

void from_json(const nlohmann::json& json, PingGroup& group) {
    using namespace JsonRead;
    group.id = required<Uuid>(json, "id");
    group.name = required<std::string>(json, "name");
    group.targets = required<std::vector<PingTarget>>(json, "targets");
}

namespace Ping {

std::vector<std::string> arguments(const std::string& host, int waitMs) {
    return {"-c", "1", "-W", Text::formatInt(waitMs), "-n", "--", host};
}

std::vector<std::string> arguments(const std::string& host, int waitMs, const std::optional<std::string>& interface) {
    std::vector<std::string> out;
    if (interface) out = {"-b", *interface};
    const auto rest = arguments(host, waitMs);
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

std::vector<std::string> linuxArguments(const std::string& host, int waitMs, const std::optional<std::string>& interface) {
    // Seconds with up to three decimals: 800 ms reads "0.8", 1000 ms "1".
    std::string wait = Text::formatFixed(static_cast<double>(waitMs < 0 ? 0 : waitMs) / 1000.0, 3);
    while (wait.find('.') != std::string::npos && (wait.back() == '0' || wait.back() == '.')) wait.pop_back();
    if (wait == "0") wait = "0.001";  // iputils takes 0 as "wait for ever"
    std::vector<std::string> out{"-c", "1", "-W", wait, "-n"};
    if (interface) {
        out.push_back("-I");
        out.push_back(*interface);
    }
    out.push_back("--");
    out.push_back(host);
    return out;
}

PingOutcome parse(std::string_view output, std::int32_t status) {
    constexpr std::int32_t unknownHostStatus = 68;
    if (status == unknownHostStatus || output.find("cannot resolve") != std::string_view::npos)
        return PingOutcome::unresolved();
    constexpr std::string_view marker = "time=";
    const size_t at = output.find(marker);
    if (at == std::string_view::npos) return PingOutcome::timeout();
    const size_t start = at + marker.size();
    size_t end = start;
    while (end < output.size() && ((output[end] >= '0' && output[end] <= '9') || output[end] == '.')) ++end;
    const std::string_view run = output.substr(start, end - start);
    // Only digits and points: a sign or exponent cannot slip in.
    if (run.empty()) return PingOutcome::timeout();
    const auto value = Text::parseDouble(run);
    return value ? PingOutcome::reply(*value) : PingOutcome::timeout();
}

PingOutcome parseLinux(std::string_view output, std::int32_t status) {
    for (std::string_view phrase :
         {"Name or service not known", "Temporary failure in name resolution", "No address associated with hostname",
          "unknown host"})
        if (output.find(phrase) != std::string_view::npos) return PingOutcome::unresolved();
    return parse(output, status);
}

std::optional<std::string> localInterface(std::string_view host, const std::vector<NamedSubnet>& among) {
    const auto address = IPv4::parse(host);
    if (!address) return std::nullopt;
    for (const auto& entry : among) {
        const auto ip = IPv4::parse(entry.ip);
        const auto mask = IPv4::parse(entry.mask);
        if (!ip || !mask) continue;
        if ((*address & *mask) == (*ip & *mask)) return entry.name;
    }
    return std::nullopt;
}

}  // namespace Ping
