#include "Audio/ShureWirelessNetSettings.h"

#include <bit>

#include "Audio/ShureWirelessMessage.h"
#include "Foundation/IPv4.h"
#include "Foundation/Text.h"

namespace ShureWireless {

namespace {

// "192.168.001.050" to "192.168.1.50": four parts that each read as a number from 0 to 255.
std::optional<std::string> unpad(std::string_view text) {
    const std::vector<std::string> parts = Text::split(text, ".");
    if (parts.size() != 4) return std::nullopt;
    std::vector<std::string> numbers;
    for (const auto& part : parts) {
        const auto n = readField(part);
        if (n && *n >= 0 && *n <= 255) numbers.push_back(Text::formatInt(*n));
    }
    if (numbers.size() != 4) return std::nullopt;
    return Text::joined(numbers, ".");
}

}  // namespace

std::optional<NetSettings> NetSettings::fromFields(const std::vector<std::string>& fields) {
    if (fields.size() < 5) return std::nullopt;
    const auto interface = fromRaw<Interface>(fields[0]);
    if (!interface) return std::nullopt;
    if (fields[1] != "AUTO" && fields[1] != "MANUAL") return std::nullopt;
    auto ip = unpad(fields[2]);
    auto mask = unpad(fields[3]);
    auto gateway = unpad(fields[4]);
    if (!ip || !mask || !gateway) return std::nullopt;
    NetSettings s;
    s.interface = *interface;
    s.dhcp = fields[1] == "AUTO";
    s.ip = std::move(*ip);
    s.mask = std::move(*mask);
    if (*gateway != "0.0.0.0") s.gateway = std::move(*gateway);
    if (fields.size() >= 6) s.mac = fields[5];
    return s;
}

std::string_view label(NetSettings::Interface interface) {
    switch (interface) {
    case NetSettings::Interface::control: return "Shure Control";
    case NetSettings::Interface::dantePrimary: return "Dante Primary";
    case NetSettings::Interface::danteSecondary: return "Dante Secondary";
    }
    return {};
}

std::string_view description(NetError error) {
    switch (error) {
    case NetError::badIP: return "Enter a valid IP address.";
    case NetError::badMask: return "Enter a valid subnet mask (for example 255.255.255.0 or /24).";
    case NetError::badGateway: return "Enter a valid gateway, or leave it empty for none.";
    case NetError::gatewayOutsideSubnet: return "The gateway has to be in the same subnet as the IP address.";
    }
    return {};
}

std::vector<NetSettings::Interface> netInterfaces(std::string_view model) {
    const std::string upper = Text::uppercasedUnicode(model);
    if (upper.starts_with("ULXD4") && !upper.starts_with("ULXD4D") && !upper.starts_with("ULXD4Q"))
        return {NetSettings::Interface::control};
    const auto all = allCases<NetSettings::Interface>();
    return {all.begin(), all.end()};
}

std::string getNet(NetSettings::Interface interface) {
    return "< GET NET_SETTINGS " + std::string(toRaw(interface)) + " >";
}

NetChange setNet(NetSettings::Interface interface, bool dhcp, std::string_view ip, std::string_view mask,
                 std::string_view gateway) {
    const std::string head = "< SET NET_SETTINGS " + std::string(toRaw(interface));
    if (dhcp) return head + " AUTO na na na >";

    const std::string address = Text::trimmed(ip);
    const std::string gatewayText = Text::trimmed(gateway);

    const auto addressValue = IPv4::parse(address);
    if (!addressValue || *addressValue == 0) return NetError::badIP;

    const auto dottedMask = IPv4::normalizeMask(mask);
    const auto maskValue = dottedMask ? IPv4::parse(*dottedMask) : std::nullopt;
    if (!maskValue || !IPv4::isContiguous(*maskValue)) return NetError::badMask;
    const int bits = std::popcount(*maskValue);
    if (bits < 8 || bits > 30) return NetError::badMask;

    std::string gatewayOut = "0.0.0.0";
    if (!gatewayText.empty() && gatewayText != "0.0.0.0") {
        const auto gatewayValue = IPv4::parse(gatewayText);
        if (!gatewayValue) return NetError::badGateway;
        if ((*addressValue & *maskValue) != (*gatewayValue & *maskValue)) return NetError::gatewayOutsideSubnet;
        // Compared as addresses, not as typed: "10.0.0.05" is the receiver's own 10.0.0.5.
        if (*gatewayValue == *addressValue) return NetError::gatewayOutsideSubnet;
        gatewayOut = IPv4::format(*gatewayValue);
    }
    return head + " MANUAL " + IPv4::format(*addressValue) + " " + *dottedMask + " " + gatewayOut + " >";
}

}  // namespace ShureWireless
