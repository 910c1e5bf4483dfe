#pragma once
// A captured DMX look: the slot values of every universe heard at one moment, and how it is played back.
// Scenes are stored as a JSON array (see encodeList and decodeList).
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "DMX/DMXFrame.h"
#include "Foundation/JsonRead.h"
#include "Foundation/RawEnum.h"
#include "Foundation/Uuid.h"

struct DMXScene {
    struct Universe {
        std::string proto;  // "sACN" or "Art-Net", as received
        std::int64_t universe = 0;  // in that protocol's own numbering
        std::vector<std::uint8_t> slotValues;
        std::optional<std::string> source;  // who sent the values

        bool operator==(const Universe&) const = default;
    };

    enum class Output { sACN, artNet, asCaptured };

    // One live stream handed to the capture. Priority and time only choose between senders of one
    // universe; neither is stored.
    struct CaptureEntry {
        std::string proto;
        std::int64_t universe = 0;
        std::optional<int> priority;
        std::chrono::steady_clock::time_point lastSeen;
        std::vector<std::uint8_t> slotValues;
        std::optional<std::string> source;
    };

    static constexpr int defaultPriority = 100;

    Uuid id = Uuid::random();
    std::string name;
    double captured = 0;  // seconds since 1 January 2001 00:00:00 UTC
    std::vector<Universe> universes;
    Output output = Output::sACN;
    std::int64_t priority = defaultPriority;  // clamped to 0…200 when sent

    bool operator==(const DMXScene&) const = default;

    // A scene with a new random id.
    static DMXScene make(std::string name, double captured, std::vector<Universe> universes, Output output,
                         std::int64_t priority = defaultPriority);

    // One universe per protocol and number: the sender with the highest priority (100 when it has none),
    // then the one heard last, then the first in the list. Ordered by protocol text, then number.
    static DMXScene capture(const std::vector<CaptureEntry>& entries, std::string name, double at);

    // The protocol a universe is played back in.
    DMXFrame::Proto protocolFor(const Universe& universe) const;

    // The stored file: a compact JSON array, keys in declaration order. Nothing when a text cannot be
    // written (not UTF-8) or a time is not finite.
    static std::optional<std::string> encodeList(const std::vector<DMXScene>& scenes);
    // One bad scene (a key missing or of the wrong type, an unknown output, a slot above 255, a time that
    // is not finite) fails the whole list.
    static JsonRead::Result<std::vector<DMXScene>> decodeList(std::string_view text);
};

template <>
struct RawValues<DMXScene::Output> {
    static constexpr std::array<std::pair<DMXScene::Output, std::string_view>, 3> table{{
        {DMXScene::Output::sACN, "sACN"},
        {DMXScene::Output::artNet, "Art-Net"},
        {DMXScene::Output::asCaptured, "As captured"},
    }};
};

void from_json(const nlohmann::json& json, DMXScene& scene);
void from_json(const nlohmann::json& json, DMXScene::Universe& universe);
