#include "Switches/LuminexDevice.h"

#include "Switches/SwitchJSON.h"

namespace Luminex {

using SwitchJSON::member;

std::optional<Device> device(const Json& reply) {
    if (!reply.is_object()) return std::nullopt;
    if (!reply.contains("model") && !reply.contains("mac_address") && !reply.contains("name")) return std::nullopt;
    Device d;
    d.name = str(member(reply, "name"));
    d.hostname = str(member(reply, "hostname"));
    d.description = str(member(reply, "description"));
    d.model = str(member(reply, "model"));
    if (const auto mac = str(member(reply, "mac_address"))) d.mac = normalizeMAC(*mac);
    d.serial = str(member(reply, "serial"));
    const Json& firmware = member(reply, "firmware");
    d.firmware = str(member(firmware, "active"));
    d.alternateFirmware = str(member(firmware, "alternate"));
    d.apiVersion = str(member(reply, "api_version"));
    d.ip = str(member(member(reply, "actual_ip"), "ip_address"));
    return d;
}

std::optional<SystemInfo> system(const Json& reply) {
    if (!reply.is_object()) return std::nullopt;
    SystemInfo s;
    s.uptime = integer(member(reply, "uptime"));
    s.cpuLoad = integer(member(reply, "cpu_load"));
    const Json& temperature = member(reply, "temperature");
    s.temperature = integer(member(temperature, "current"));
    s.maxTemperature = integer(member(temperature, "max"));
    s.rebootCount = integer(member(member(reply, "stats"), "reboot_count"));
    return s;
}

std::optional<StatusMessage> statusMessage(const Json& reply) {
    if (!reply.is_object()) return std::nullopt;
    auto level = str(member(reply, "level"));
    if (!level || *level == "none") return std::nullopt;
    auto message = str(member(reply, "message"));
    if (!message) return std::nullopt;
    return StatusMessage{std::move(*level), std::move(*message)};
}

std::vector<std::string> powerMessages(const Json& reply) {
    std::vector<std::string> out;
    for (const Json* r : dicts(reply))
        if (auto reason = str(member(*r, "reason"))) out.push_back(std::move(*reason));
    return out;
}

std::vector<std::string> duplicateIPs(const Json& reply) {
    std::vector<std::string> out;
    for (const Json* r : dicts(reply, "duplicate")) {
        auto address = str(member(*r, "ip_address"));
        if (!address) continue;
        if (const auto hardware = str(member(*r, "mac_address"))) *address += " (" + *hardware + ")";
        out.push_back(std::move(*address));
    }
    return out;
}

}  // namespace Luminex
