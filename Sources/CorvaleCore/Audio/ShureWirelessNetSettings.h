#pragma once
// The IPv4 settings of one network interface of a ULX-D or Axient Digital receiver (the Shure control
// port and the primary and secondary Dante ports), as reported in "NET_SETTINGS" replies and as sent in
// a change, with the checks of what the user typed.
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Foundation/RawEnum.h"

namespace ShureWireless {

struct NetSettings {
    enum class Interface { control, dantePrimary, danteSecondary };

    Interface interface = Interface::control;
    bool dhcp = false;                  // "AUTO"; false for "MANUAL"
    std::string ip;                     // dotted, without leading zeros
    std::string mask;                   // dotted, without leading zeros
    std::optional<std::string> gateway; // absent when the receiver reports 0.0.0.0
    std::string mac;                    // as reported; empty when the reply carries none
    bool operator==(const NetSettings&) const = default;

    // The settings in the fields of a "NET_SETTINGS" reply: interface, "AUTO" or "MANUAL", address, mask,
    // gateway and optionally the MAC. Nothing when they do not form valid settings.
    static std::optional<NetSettings> fromFields(const std::vector<std::string>& fields);
};

// The interface's name on screen: "Shure Control", "Dante Primary", "Dante Secondary".
std::string_view label(NetSettings::Interface interface);

// Why a change was refused; description() is the message shown to the user.
enum class NetError { badIP, badMask, badGateway, gatewayOutsideSubnet };
std::string_view description(NetError error);

// The complete change command, or why it was refused.
using NetChange = std::variant<std::string, NetError>;

// The interfaces of a receiver model, in the order control, primary, secondary: the single-channel
// ULX-D (ULXD4 but neither ULXD4D nor ULXD4Q) has only the control interface.
std::vector<NetSettings::Interface> netInterfaces(std::string_view model);

// "< GET NET_SETTINGS D1 >"
std::string getNet(NetSettings::Interface interface);

// "< SET NET_SETTINGS SC AUTO na na na >" with DHCP; otherwise the checked manual settings
// ("< SET NET_SETTINGS SC MANUAL 192.168.1.50 255.255.255.0 192.168.1.1 >"), or the first failed check
// in the order address, mask, gateway. An empty gateway (or 0.0.0.0) means none.
NetChange setNet(NetSettings::Interface interface, bool dhcp, std::string_view ip, std::string_view mask,
                 std::string_view gateway);

}  // namespace ShureWireless

template <>
struct RawValues<ShureWireless::NetSettings::Interface> {
    using I = ShureWireless::NetSettings::Interface;
    static constexpr std::array<std::pair<I, std::string_view>, 3> table{
        {{I::control, "SC"}, {I::dantePrimary, "D1"}, {I::danteSecondary, "D2"}}};
};
