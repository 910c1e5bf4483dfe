#include "Power/PowerCommands.h"

#include "Foundation/Text.h"

namespace Power {

namespace {

std::string number(int outlet) { return Text::formatInt(outlet); }

}  // namespace

std::optional<std::string> command(Brand brand, Action action, int outlet) {
    const auto pick = [action](const char* on, const char* off, const char* reboot) {
        return action == Action::on ? on : action == Action::off ? off : reboot;
    };
    switch (brand) {
    case Brand::wattbox:
        return "!OutletSet=" + number(outlet) + pick(",ON", ",OFF", ",RESET") + "\n";
    case Brand::apc:
        return pick("olOn ", "olOff ", "olReboot ") + number(outlet) + "\r\n";
    case Brand::panamax:
        if (action == Action::reboot) return std::nullopt;
        return "!SWITCH " + number(outlet) + pick(" ON", " OFF", "") + "\r";
    case Brand::iboot:
        return "set outlet " + number(outlet) + pick(" on", " off", " cycle") + "\r\n";
    case Brand::cyberpower:
        return "oltctrl index " + number(outlet) + pick(" act on", " act off", " act reboot") + "\r\n";
    case Brand::synaccess:
    case Brand::raritan:
        return std::nullopt;
    }
    return std::nullopt;
}

std::vector<std::string> statusCommands(Brand brand) {
    switch (brand) {
    case Brand::wattbox: return {"?Model\n", "?OutletName\n", "?OutletStatus\n"};
    case Brand::apc: return {"olStatus all\r\n"};
    case Brand::panamax: return {"?OUTLETSTAT\r"};
    case Brand::iboot: return {"get outlets\r\n"};
    case Brand::synaccess:
    case Brand::raritan:
    case Brand::cyberpower: return {};
    }
    return {};
}

std::string synaccessCommand(Action action, int outlet) {
    switch (action) {
    case Action::on: return "$A3 " + number(outlet) + " 1";
    case Action::off: return "$A3 " + number(outlet) + " 0";
    case Action::reboot: return "$A4 " + number(outlet);
    }
    return {};
}

std::string synaccessPath(std::string_view command) {
    return "/cmd.cgi?" + Text::replacingAll(command, " ", "%20");
}

std::string rpc(std::string_view method, const nlohmann::json& params) {
    nlohmann::ordered_json body;
    body["jsonrpc"] = "2.0";
    body["method"] = std::string(method);
    body["params"] = params.is_object() ? nlohmann::ordered_json(params) : nlohmann::ordered_json::object();
    body["id"] = 1;
    try {
        return body.dump();
    } catch (const nlohmann::json::exception&) {
        return {};
    }
}

}  // namespace Power
