#include "Ping/Ping.h"

#include "Foundation/IPv4.h"
#include "Foundation/JsonRead.h"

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

std::optional<std::string> localInterface(const std::string& host, const std::vector<NamedSubnet>& among) {
    const auto address = IPv4::parse(host);
    if (!address) return std::nullopt;
    for (const auto& subnet : among) {
        const auto ip = IPv4::parse(subnet.ip);
        const auto mask = IPv4::parse(subnet.mask);
        if (ip && mask && (*address & *mask) == (*ip & *mask)) return subnet.name;
    }
    return std::nullopt;
}

}  // namespace Ping
