#pragma once
// The matrix-switcher brands a panel can talk to. Each raw value is the name shown to the user and the value
// stored in saved configurations.
#include <cstdint>
#include <optional>
#include <string_view>

#include "Foundation/RawEnum.h"

namespace Matrix {
enum class Brand { avpro, atlona, extron, kramer, lightware };
}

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

namespace Matrix {

// The preset numbers a brand offers, both ends included.
struct PresetRange {
    std::int64_t first = 1;
    std::int64_t last = 32;

    bool contains(std::int64_t n) const { return n >= first && n <= last; }
    bool operator==(const PresetRange&) const = default;
};

// The brand a maker name points to, by the first rule that holds on the lower-cased name ("avpro"/"av pro", "atlona"/"panduit", "extron", "kramer", "lightware");
// nothing for any other name.
std::optional<Brand> brandForVendor(std::string_view vendor);

// The control port when the user gives none: 23 (Telnet) for AVPro, Atlona and Extron, 5000 for Kramer,
// 6107 for Lightware.
std::uint16_t port(Brand brand);
// AVPro, Atlona and Extron speak Telnet on their control port; Kramer and Lightware send plain bytes.
bool isTelnet(Brand brand);
// Atlona, Extron and Kramer keep presets that can be recalled and stored.
bool hasPresets(Brand brand);
// Atlona numbers its presets 0 to 8, Extron 1 to 16, the others 1 to 32.
PresetRange presetRange(Brand brand);

}  // namespace Matrix
