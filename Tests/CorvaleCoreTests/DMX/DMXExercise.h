#pragma once
// Runs both DMX packet parsers and the scene decoder on one input, uses what they return, and reports
// broken invariants. Shared by the robustness test and the fuzz target.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "DMX/ArtNet.h"
#include "DMX/DMXScene.h"
#include "DMX/SACN.h"

inline std::vector<std::string> exerciseDMX(std::span<const std::uint8_t> bytes) {
    std::vector<std::string> broken;
    const auto check = [&](bool holds, const char* what) {
        if (!holds) broken.emplace_back(what);
    };

    if (const auto frame = SACN::parse(bytes)) {
        check(bytes.size() >= SACN::Layout::firstSlot, "sACN frame from a short payload");
        check(frame->proto == DMXFrame::Proto::sACN && frame->sourceName && frame->priority, "sACN fields missing");
        check(frame->slotValues.size() <= 512 && frame->slotValues.size() <= bytes.size() - SACN::Layout::firstSlot,
              "sACN slots beyond the payload");
        check(frame->universe >= 0 && frame->universe <= 0xFFFF, "sACN universe beyond 16 bits");
        check(frame->sourceName->size() <= 64 * 3, "sACN source name too long");
        // Rebuilding the frame keeps what a packet can carry.
        const auto again = SACN::parse(SACN::packet(frame->universe, frame->slotValues, *frame->sourceName, {},
                                                    *frame->priority, static_cast<std::uint8_t>(frame->sequence),
                                                    SACN::isTerminated(bytes)));
        check(again && again->universe == frame->universe && again->sequence == frame->sequence &&
                  again->priority == std::min(*frame->priority, 200) && again->slotValues.size() == 512 &&
                  std::equal(frame->slotValues.begin(), frame->slotValues.end(), again->slotValues.begin()),
              "sACN frame does not survive its packet");
    }
    (void)SACN::isTerminated(bytes);

    if (const auto frame = ArtNet::parse(bytes)) {
        check(bytes.size() >= ArtNet::Layout::data, "Art-Net frame from a short payload");
        check(frame->proto == DMXFrame::Proto::artNet && !frame->sourceName && !frame->priority && frame->startCode == 0,
              "Art-Net fields wrong");
        check(frame->slotValues.size() <= 512 && frame->slotValues.size() <= bytes.size() - ArtNet::Layout::data,
              "Art-Net slots beyond the payload");
        check(frame->universe >= 0 && frame->universe <= 0x7FFF, "Art-Net port address beyond 15 bits");
        const auto again =
            ArtNet::parse(ArtNet::packet(frame->universe, frame->slotValues, static_cast<std::uint8_t>(frame->sequence)));
        check(again && again->universe == frame->universe && again->sequence == frame->sequence &&
                  std::equal(frame->slotValues.begin(), frame->slotValues.end(), again->slotValues.begin()),
              "Art-Net frame does not survive its packet");
        (void)ArtNet::label(frame->universe);
    }

    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (const auto scenes = DMXScene::decodeList(text)) {
        const auto encoded = DMXScene::encodeList(scenes.value());
        check(encoded.has_value(), "decoded scenes cannot be encoded");
        if (encoded) {
            const auto back = DMXScene::decodeList(*encoded);
            check(back && back.value() == scenes.value(), "scenes do not survive encoding");
        }
        for (const auto& scene : scenes.value())
            for (const auto& universe : scene.universes) (void)scene.protocolFor(universe);
    }
    return broken;
}
