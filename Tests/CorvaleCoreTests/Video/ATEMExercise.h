#pragma once
// Runs the ATEM readers on one datagram, applies what they read to a state, and reports broken
// invariants. Shared by the robustness test and the fuzz target.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/Text.h"
#include "Video/ATEM.h"
#include "Video/ATEMPanel.h"
#include "Video/ATEMState.h"

inline std::vector<std::string> exerciseATEM(const std::uint8_t* data, std::size_t size, ATEM::State& state) {
    std::vector<std::string> broken;
    const auto check = [&](bool holds, const char* what) {
        if (!holds) broken.emplace_back(what);
    };

    if (const auto header = ATEM::parseHeader(data, size)) {
        check(static_cast<std::size_t>(header->length) == size, "header length differs from the size");
        check(size >= ATEM::headerSize && size <= ATEM::maxDatagram, "header for an impossible size");
        check(header->flags.rawValue < 32, "more than five flag bits");
    }

    // Every datagram's bytes are also read as a payload, so blocks are exercised without a valid header.
    const auto blocks = ATEM::commands(data, size);
    std::size_t at = 0;
    for (const auto& block : blocks) {
        const std::size_t length = block.body.size() + ATEM::blockHeadSize;
        check(at + length <= size, "blocks reach past the payload");
        if (at + length > size) break;
        check(Text::validUtf8(block.tag) == block.tag, "tag is not valid UTF-8");
        if (block.tag == std::string_view(reinterpret_cast<const char*>(data + at + ATEM::blockTagOffset), ATEM::tagSize)) {
            // A block with a plain tag builds again as it stood, but for its two spare bytes.
            auto again = ATEM::command(block.tag, block.body);
            again[2] = data[at + 2];
            again[3] = data[at + 3];
            check(std::equal(again.begin(), again.end(), data + at), "a block does not build again as it stood");
        }
        state.apply(block.tag, block.body);
        at += length;
    }

    check(state.mixEffects >= 1 && state.mixEffects <= ATEM::State::mixEffectLimit, "bank count out of range");
    check(state.inputs.size() <= ATEM::State::inputLimit, "more inputs than the state keeps");
    check(state.macros.size() <= ATEM::State::macroLimit, "more macros than the state keeps");
    for (const auto* bus : {&state.program, &state.preview})
        check(bus->empty() || bus->rbegin()->first < ATEM::State::mixEffectLimit, "a bank past the limit kept");
    check(state.auxes >= 0 && state.auxes <= 255, "aux count out of range");
    for (const auto& [id, input] : state.inputs) {
        check(id == input.id, "input filed under another id");
        check(input.longName.size() <= 20 * 3 && input.shortName.size() <= 4 * 3, "name longer than its field");
    }
    const auto sources = state.busSources();
    for (std::size_t i = 1; i < sources.size(); ++i) check(sources[i - 1].id < sources[i].id, "bus sources out of order");
    const int bank = ATEM::Panel::bank(static_cast<int>(size), state);
    check(bank >= 0 && bank < state.mixEffects, "panel addresses a bank that does not exist");
    (void)ATEM::Panel::actions(state, bank);
    (void)ATEM::Panel::macros(state);
    (void)ATEM::Panel::bus(sources, ATEM::Panel::programSource(state, bank));
    return broken;
}
