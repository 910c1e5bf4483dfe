#pragma once
// The brands of the device families whose panels can be opened for a particular device. Each raw value
// is the name shown to the user and the value stored in saved configurations.
#include "Foundation/RawEnum.h"

namespace Displays {
enum class Brand { samsung, nec, philips, lg };
}
namespace Power {
enum class Brand { wattbox, apc, panamax, synaccess, raritan, iboot, cyberpower };
}
namespace Matrix {
enum class Brand { avpro, atlona, extron, kramer, lightware };
}
namespace LEDWall {
enum class Brand { novastar, brompton };
}

template <>
struct RawValues<Displays::Brand> {
    static constexpr std::array table{
        std::pair{Displays::Brand::samsung, std::string_view("Samsung (MDC)")},
        std::pair{Displays::Brand::nec, std::string_view("Sharp NEC")},
        std::pair{Displays::Brand::philips, std::string_view("Philips (SICP)")},
        std::pair{Displays::Brand::lg, std::string_view("LG (IP Control)")},
    };
};

template <>
struct RawValues<Power::Brand> {
    static constexpr std::array table{
        std::pair{Power::Brand::wattbox, std::string_view("WattBox")},
        std::pair{Power::Brand::apc, std::string_view("APC")},
        std::pair{Power::Brand::panamax, std::string_view("Panamax")},
        std::pair{Power::Brand::synaccess, std::string_view("Synaccess netBooter")},
        std::pair{Power::Brand::raritan, std::string_view("Raritan PX")},
        std::pair{Power::Brand::iboot, std::string_view("Dataprobe iBoot-PDU")},
        std::pair{Power::Brand::cyberpower, std::string_view("CyberPower")},
    };
};

template <>
struct RawValues<Matrix::Brand> {
    static constexpr std::array table{
        std::pair{Matrix::Brand::avpro, std::string_view("AVPro Edge")},
        std::pair{Matrix::Brand::atlona, std::string_view("Atlona")},
        std::pair{Matrix::Brand::extron, std::string_view("Extron (SIS)")},
        std::pair{Matrix::Brand::kramer, std::string_view("Kramer (P3000)")},
        std::pair{Matrix::Brand::lightware, std::string_view("Lightware (LW3)")},
    };
};

template <>
struct RawValues<LEDWall::Brand> {
    static constexpr std::array table{
        std::pair{LEDWall::Brand::novastar, std::string_view("NovaStar")},
        std::pair{LEDWall::Brand::brompton, std::string_view("Brompton Tessera")},
    };
};
