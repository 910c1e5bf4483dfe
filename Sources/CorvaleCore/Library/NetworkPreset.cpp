#include "Library/NetworkPreset.h"

#include "Foundation/IPv4.h"
#include "Foundation/JsonRead.h"
#include "Foundation/Text.h"

std::vector<std::string> NetworkPreset::errors() const {
    std::vector<std::string> out;
    if (service.empty()) out.emplace_back("Choose an interface.");
    if (mode == Mode::manual) {
        if (!IPv4::parse(ip)) out.emplace_back("IP address isn't a valid IPv4 address.");
        if (!IPv4::normalizeMask(subnet)) out.emplace_back("Subnet mask isn't valid (use 255.255.255.0 or /24).");
        const std::string trimmedRouter = Text::trimmedAll(router);
        if (!trimmedRouter.empty() && !IPv4::parse(trimmedRouter))
            out.emplace_back("Router isn't a valid IPv4 address.");
    }
    for (const auto& server : dns)
        if (!IPv4::parse(server)) out.push_back("DNS server \"" + server + "\" isn't a valid IPv4 address.");
    return out;
}

std::vector<std::string> NetworkPreset::warnings() const {
    if (mode != Mode::manual || !isValid()) return {};
    const auto mask = normalizedSubnet();
    const std::string trimmedRouter = Text::trimmedAll(router);
    if (!mask || trimmedRouter.empty()) return {};
    const auto address = IPv4::parse(ip);
    const auto gateway = IPv4::parse(trimmedRouter);
    const auto maskBits = IPv4::parse(*mask);
    if (address && gateway && maskBits && (*address & *maskBits) == (*gateway & *maskBits)) return {};
    return {"Router " + trimmedRouter + " is outside " + ip + "/" +
            Text::formatInt(IPv4::prefixLength(*mask).value_or(0)) + "."};
}

std::string NetworkPreset::summary() const {
    if (mode == Mode::dhcp) return "DHCP";
    std::string out = ip;
    if (const auto mask = normalizedSubnet()) out += "/" + Text::formatInt(IPv4::prefixLength(*mask).value_or(0));
    const std::string trimmedRouter = Text::trimmedAll(router);
    if (!trimmedRouter.empty()) out += " \u00B7 gw " + trimmedRouter;
    return out;
}

bool NetworkPreset::matches(const std::optional<CurrentConfig>& config) const {
    if (!config) return false;
    if (mode == Mode::dhcp) return config->mode == CurrentConfig::Mode::dhcp() && config->dns == dns;
    return config->mode == CurrentConfig::Mode::manual() && config->ip && *config->ip == Text::trimmedAll(ip) &&
           normalizedSubnet() == config->subnet && Text::trimmedAll(router) == config->router.value_or("") &&
           config->dns == dns;
}

std::optional<std::string> NetworkPreset::normalizedSubnet() const { return IPv4::normalizeMask(subnet); }

std::vector<std::string> parseDNSList(std::string_view text) {
    std::vector<std::string> out;
    std::string piece;
    size_t i = 0;
    while (i < text.size()) {
        const size_t start = i;
        const char32_t c = Text::decodeUtf8(text, i);
        if (c == U',' || Text::isWhitespace(c) || Text::isLineBreak(c)) {
            if (!piece.empty()) out.push_back(std::move(piece));
            piece.clear();
        } else {
            piece.append(text.substr(start, i - start));
        }
    }
    if (!piece.empty()) out.push_back(std::move(piece));
    return out;
}

void to_json(nlohmann::json& json, const NetworkPreset& preset) {
    json = {
        {"id", preset.id},
        {"name", preset.name},
        {"service", preset.service},
        {"mode", JsonWrite::value(preset.mode)},
        {"ip", preset.ip},
        {"subnet", preset.subnet},
        {"router", preset.router},
        {"dns", preset.dns},
    };
}

void from_json(const nlohmann::json& json, NetworkPreset& preset) {
    using namespace JsonRead;
    preset.id = required<Uuid>(json, "id");
    preset.name = required<std::string>(json, "name");
    preset.service = required<std::string>(json, "service");
    preset.mode = required<NetworkPreset::Mode>(json, "mode");
    preset.ip = required<std::string>(json, "ip");
    preset.subnet = required<std::string>(json, "subnet");
    preset.router = required<std::string>(json, "router");
    preset.dns = required<std::vector<std::string>>(json, "dns");
}
