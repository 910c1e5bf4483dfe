#include "Video/ATEMState.h"

#include <algorithm>

#include "Foundation/Text.h"

namespace ATEM {

namespace {

// Body layouts of the blocks the state reads; offsets are into the body.
namespace ProductName {  // "_pin"
constexpr std::size_t nameOffset = 0, nameWidth = 40;
}
namespace Topology {  // "_top"
constexpr std::size_t mixEffectsOffset = 0, auxesOffset = 3, minimum = 4;
}
namespace InputProperties {  // "InPr"
constexpr std::size_t idOffset = 0, longNameOffset = 2, longNameWidth = 20, shortNameOffset = 22, shortNameWidth = 4,
                      portTypeOffset = 32, minimum = 33;
}
namespace BusSource {  // "PrgI", "PrvI"
constexpr std::size_t meOffset = 0, sourceOffset = 2, minimum = 4;
}
namespace FadeToBlackState {  // "FtbS"
constexpr std::size_t meOffset = 0, fullyBlackOffset = 1, minimum = 2;
}
namespace MacroProperties {  // "MPrp"
constexpr std::size_t indexOffset = 0, usedOffset = 2, nameLengthOffset = 4, nameOffset = 8, minimum = 8;
}
namespace MacroRunState {  // "MRPr"
constexpr std::size_t flagsOffset = 0, indexOffset = 2, minimum = 4;
constexpr std::uint8_t runningBit = 0x01;
}
namespace StatusWord {  // "RTMS", "StRS"
constexpr std::size_t offset = 0, minimum = 2;
}

std::uint16_t u16(const Bytes& body, std::size_t at) {
    return static_cast<std::uint16_t>((body[at] << 8) | body[at + 1]);
}

// A name from a fixed-width field: up to the first zero byte, cut at the body's end.
std::string str(const Bytes& body, std::size_t start, std::size_t width) {
    if (start >= body.size()) return {};
    const std::size_t end = std::min(body.size(), start + width);
    const auto first = body.begin() + static_cast<std::ptrdiff_t>(start);
    const auto last = std::find(first, body.begin() + static_cast<std::ptrdiff_t>(end), std::uint8_t{0});
    return Text::validUtf8(std::string_view(reinterpret_cast<const char*>(&*first), static_cast<std::size_t>(last - first)));
}

}  // namespace

void State::apply(std::string_view tag, const Bytes& body) {
    if (tag == "_pin") {
        product = str(body, ProductName::nameOffset, ProductName::nameWidth);
    } else if (tag == "_top") {
        if (body.size() < Topology::minimum) return;
        const int banks = body[Topology::mixEffectsOffset];
        mixEffects = std::clamp(banks, 1, mixEffectLimit);
        auxes = body[Topology::auxesOffset];
    } else if (tag == "InPr") {
        using namespace InputProperties;
        if (body.size() < minimum) return;
        Input input;
        input.id = u16(body, idOffset);
        if (inputs.size() >= inputLimit && !inputs.contains(input.id)) return;
        input.longName = str(body, longNameOffset, longNameWidth);
        input.shortName = str(body, shortNameOffset, shortNameWidth);
        input.internalPortType = body[portTypeOffset];
        inputs[input.id] = std::move(input);
    } else if (tag == "PrgI" || tag == "PrvI") {
        if (body.size() < BusSource::minimum || body[BusSource::meOffset] >= mixEffectLimit) return;
        auto& bus = tag == "PrgI" ? program : preview;
        bus[body[BusSource::meOffset]] = u16(body, BusSource::sourceOffset);
    } else if (tag == "FtbS") {
        if (body.size() < FadeToBlackState::minimum || body[FadeToBlackState::meOffset] >= mixEffectLimit) return;
        fadeToBlack[body[FadeToBlackState::meOffset]] = body[FadeToBlackState::fullyBlackOffset] == 1;
    } else if (tag == "MPrp") {
        using namespace MacroProperties;
        if (body.size() < minimum) return;
        const int index = u16(body, indexOffset);
        if (body[usedOffset] == 0)
            macros.erase(index);
        else if (macros.size() < macroLimit || macros.contains(index))
            macros[index] = str(body, nameOffset, u16(body, nameLengthOffset));
    } else if (tag == "MRPr") {
        using namespace MacroRunState;
        if (body.size() < minimum) return;
        if (body[flagsOffset] & runningBit)
            macroRunning = u16(body, indexOffset);
        else
            macroRunning.reset();
    } else if (tag == "RTMS" || tag == "StRS") {
        if (body.size() < StatusWord::minimum) return;
        (tag == "RTMS" ? recordingStatus : streamingStatus) = u16(body, StatusWord::offset);
    } else if (tag == "InCm") {
        initComplete = true;
    }
}

std::vector<Input> State::busSources() const {
    // The map is ordered by id already.
    std::vector<Input> out;
    for (const auto& [id, input] : inputs)
        if (input.isBusSource()) out.push_back(input);
    return out;
}

}  // namespace ATEM
