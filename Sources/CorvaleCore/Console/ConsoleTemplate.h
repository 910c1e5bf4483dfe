#pragma once
// One entry of the device template catalogue: what a console device made from it talks to. The
// scanner's control detection reads its identifier, name, port and transport.
#include <string>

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
