#pragma once
// One entry of the device template catalogue: what a console device made from it talks to, how it logs
// in, and the commands it starts with. The scanner's control detection reads its identifier, name, port
// and transport.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Console/Console.h"
#include "Foundation/RawEnum.h"

struct ConsoleTemplate {
    enum class Category { display, projector, camera, audio, wireless, switching, led, power, other };

    std::string id;    // e.g. "pjlink"
    std::string name;  // e.g. "PJLink projector"
    Category category = Category::other;
    int port = 0;
    ConsoleDevice::Transport transport = ConsoleDevice::Transport::tcp;
    bool tls = false;  // a secured connection (HTTPS for the http transport)
    ConsoleDevice::Auth auth = ConsoleDevice::Auth::none;
    std::optional<std::string> user;
    std::optional<std::string> onConnectHex;
    std::optional<ConsoleCommand> keepalive;
    std::optional<std::int64_t> keepaliveSeconds;
    std::vector<ConsoleCommand> commands;
    std::string notes;   // help text; may be long or empty
    std::string source;  // link to the maker's protocol document; need not be a valid URL

    // A new device made from this template: fresh identifiers for it, its commands and its keep-alive,
    // the given name (this template's name when none), the given host, and this template's id recorded.
    ConsoleDevice makeDevice(const std::optional<std::string>& name, const std::string& host) const;

    bool operator==(const ConsoleTemplate&) const = default;
};

template <>
struct RawValues<ConsoleTemplate::Category> {
    using E = ConsoleTemplate::Category;
    static constexpr std::array table{
        std::pair{E::display, std::string_view("Displays & TVs")},
        std::pair{E::projector, std::string_view("Projectors")},
        std::pair{E::camera, std::string_view("PTZ Cameras")},
        std::pair{E::audio, std::string_view("Audio, DSP & Amps")},
        std::pair{E::wireless, std::string_view("Shure & Wireless")},
        std::pair{E::switching, std::string_view("Switching & Video")},
        std::pair{E::led, std::string_view("LED & Lighting")},
        std::pair{E::power, std::string_view("Power")},
        std::pair{E::other, std::string_view("Other")},
    };
};
