#pragma once
// One received DMX512 frame, whatever protocol carried it.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Foundation/RawEnum.h"

struct DMXFrame {
    // The raw texts also name protocols in scene files and stream identifiers.
    enum class Proto { sACN, artNet };

    Proto proto = Proto::sACN;
    // The protocol's own numbering: the 16-bit E1.31 universe, or the 15-bit Art-Net port address.
    std::int64_t universe = 0;
    std::optional<std::string> sourceName;  // E1.31 only
    std::optional<int> priority;            // E1.31 only, 0…255 as received
    int sequence = 0;
    std::uint8_t startCode = 0;             // always 0 for Art-Net
    std::vector<std::uint8_t> slotValues;        // slot 1 first, 0…512 of them

    bool operator==(const DMXFrame&) const = default;
};

template <>
struct RawValues<DMXFrame::Proto> {
    static constexpr std::array<std::pair<DMXFrame::Proto, std::string_view>, 2> table{{
        {DMXFrame::Proto::sACN, "sACN"},
        {DMXFrame::Proto::artNet, "Art-Net"},
    }};
};
