#pragma once
// The LED wall processor brands a panel can talk to. Each raw value is the name shown to the user and the value
// stored in saved configurations.
#include "Foundation/RawEnum.h"

namespace LEDWall {
enum class Brand { novastar, brompton };
}

template <>
struct RawValues<LEDWall::Brand> {
    static constexpr std::array table{
        std::pair{LEDWall::Brand::novastar, std::string_view("NovaStar")},
        std::pair{LEDWall::Brand::brompton, std::string_view("Brompton Tessera")},
    };
};
