#pragma once
// The display brands a panel can talk to. Each raw value is the name shown to the user and the value
// stored in saved configurations.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "Foundation/RawEnum.h"

namespace Displays {
enum class Brand { samsung, nec, philips, lg };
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

namespace Displays {

// One selectable input source: its label and the code the input command sends and the display reports.
struct Input {
    std::string_view label;
    int code = 0;
    bool operator==(const Input&) const = default;
};

// The brand a maker name points to, by the first rule that holds on the lower-cased name ("samsung", "nec"/"sharp", "philips"/"tpv"/"top victory", "lg electronics" or a name starting "lg ");
// nothing for any other name.
std::optional<Brand> brandForVendor(std::string_view vendor);

// The TCP port of the brand's control protocol: MDC 1515, NEC 7142, SICP 5000, LG 9761.
std::uint16_t port(Brand brand);
// Whether the brand answers status queries (all but LG).
bool readsStatus(Brand brand);
// Whether the mute state can be read back (all but LG).
bool hasMuteRead(Brand brand);
// The brand's input sources in the order the picker lists them; none for LG.
const std::vector<Input>& inputs(Brand brand);

}  // namespace Displays
