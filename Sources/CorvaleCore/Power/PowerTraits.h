#pragma once
// What the power subsystem knows of each brand, the outlet record the brands share, and the outlet
// actions.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/RawEnum.h"
#include "Power/PowerBrand.h"

namespace Power {
enum class Action { on, off, reboot };
}

template <>
struct RawValues<Power::Action> {
    static constexpr std::array table{
        std::pair{Power::Action::on, std::string_view("on")},
        std::pair{Power::Action::off, std::string_view("off")},
        std::pair{Power::Action::reboot, std::string_view("reboot")},
    };
};

namespace Power {

// The control port: 80 for the HTTP brands, 23 (Telnet) for the others.
std::uint16_t port(Brand brand);
// Synaccess and Raritan are read and switched over HTTP; the others over a Telnet session.
bool isHTTP(Brand brand);
// CyberPower alone cannot report its outlet states.
bool readsStatus(Brand brand);
// Panamax alone has no power-cycle command.
bool canReboot(Brand brand);
// The login user a newly added controller starts with.
std::string_view defaultUser(Brand brand);

struct Outlet {
    int number = 0;                  // from 1; Raritan: the position in the controller's list
    std::string name;
    std::optional<bool> on;          // nothing: not read
    std::optional<std::string> rid;  // Raritan's resource path for the outlet

    bool operator==(const Outlet&) const = default;
};

}  // namespace Power
