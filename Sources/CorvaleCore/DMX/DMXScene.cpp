#include "DMX/DMXScene.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "Foundation/Text.h"

DMXScene DMXScene::make(std::string name, double captured, std::vector<Universe> universes, Output output,
                        std::int64_t priority) {
    DMXScene scene;
    scene.name = std::move(name);
    scene.captured = captured;
    scene.universes = std::move(universes);
    scene.output = output;
    scene.priority = priority;
    return scene;
}

DMXScene DMXScene::capture(const std::vector<CaptureEntry>& entries, std::string name, double at) {
    struct Chosen {
        int priority;
        std::chrono::steady_clock::time_point lastSeen;
        Universe universe;
    };
    std::map<std::string, Chosen> table;
    for (const auto& entry : entries) {
        const std::string key = entry.proto + "|" + Text::formatInt(entry.universe);
        const int priority = entry.priority.value_or(defaultPriority);
        const auto found = table.find(key);
        // An earlier entry wins ties, so only a strictly greater (priority, time) replaces it.
        if (found != table.end() &&
            std::tie(found->second.priority, found->second.lastSeen) >= std::tie(priority, entry.lastSeen))
            continue;
        table.insert_or_assign(key, Chosen{priority, entry.lastSeen,
                                           Universe{entry.proto, entry.universe, entry.slotValues, entry.source}});
    }
    std::vector<Universe> universes;
    universes.reserve(table.size());
    for (auto& [key, chosen] : table) universes.push_back(std::move(chosen.universe));
    // Plain byte order of the protocol texts, so "Art-Net" comes before "sACN".
    std::stable_sort(universes.begin(), universes.end(), [](const Universe& a, const Universe& b) {
        return std::tie(a.proto, a.universe) < std::tie(b.proto, b.universe);
    });
    return make(std::move(name), at, std::move(universes), Output::sACN);
}

DMXFrame::Proto DMXScene::protocolFor(const Universe& universe) const {
    switch (output) {
    case Output::sACN: return DMXFrame::Proto::sACN;
    case Output::artNet: return DMXFrame::Proto::artNet;
    case Output::asCaptured: break;
    }
    return universe.proto == toRaw(DMXFrame::Proto::artNet) ? DMXFrame::Proto::artNet : DMXFrame::Proto::sACN;
}

namespace {

using Ordered = nlohmann::ordered_json;

Ordered universeJson(const DMXScene::Universe& universe) {
    Ordered json = Ordered::object();
    json["proto"] = universe.proto;
    json["universe"] = universe.universe;
    json["slots"] = universe.slotValues;
    if (universe.source) json["source"] = *universe.source;
    return json;
}

Ordered sceneJson(const DMXScene& scene) {
    Ordered json = Ordered::object();
    json["id"] = scene.id.string();
    json["name"] = scene.name;
    json["captured"] = scene.captured;
    Ordered universes = Ordered::array();
    for (const auto& universe : scene.universes) universes.push_back(universeJson(universe));
    json["universes"] = std::move(universes);
    json["output"] = std::string(toRaw(scene.output));
    json["priority"] = scene.priority;
    return json;
}

std::vector<std::uint8_t> readSlots(const nlohmann::json& value) {
    if (!value.is_array()) JsonRead::failType(value, "an array");
    std::vector<std::uint8_t> slotValues;
    slotValues.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        slotValues.push_back(JsonRead::at(JsonRead::indexSegment(i), [&] {
            const auto level = JsonRead::read<std::int64_t>(value[i]);
            if (level < 0 || level > 255) throw JsonRead::Failure("slot value outside 0…255");
            return static_cast<std::uint8_t>(level);
        }));
    }
    return slotValues;
}

// A required key read by a rule of its own.
template <typename Read>
auto requiredBy(const nlohmann::json& json, std::string_view key, Read read) {
    return JsonRead::at(key, [&] {
        const auto* value = JsonRead::find(json, key);
        if (!value) throw JsonRead::Failure(json.contains(key) ? "required value is null" : "required key is missing");
        return read(*value);
    });
}

double readTime(const nlohmann::json& value) {
    if (!value.is_number()) JsonRead::failType(value, "a number");
    const double seconds = value.get<double>();
    if (!std::isfinite(seconds)) throw JsonRead::Failure("time is not finite");
    return seconds;
}

}  // namespace

void from_json(const nlohmann::json& json, DMXScene::Universe& universe) {
    universe.proto = JsonRead::required<std::string>(json, "proto");
    universe.universe = JsonRead::required<std::int64_t>(json, "universe");
    universe.slotValues = requiredBy(json, "slots", readSlots);
    universe.source = JsonRead::optional<std::string>(json, "source");
}

void from_json(const nlohmann::json& json, DMXScene& scene) {
    scene.id = JsonRead::required<Uuid>(json, "id");
    scene.name = JsonRead::required<std::string>(json, "name");
    scene.captured = requiredBy(json, "captured", readTime);
    scene.universes = JsonRead::required<std::vector<DMXScene::Universe>>(json, "universes");
    scene.output = JsonRead::required<DMXScene::Output>(json, "output");
    scene.priority = JsonRead::required<std::int64_t>(json, "priority");
}

std::optional<std::string> DMXScene::encodeList(const std::vector<DMXScene>& scenes) {
    Ordered list = Ordered::array();
    for (const auto& scene : scenes) {
        if (!std::isfinite(scene.captured)) return std::nullopt;
        list.push_back(sceneJson(scene));
    }
    try {
        return list.dump();
    } catch (const Ordered::type_error&) {
        return std::nullopt;  // a text that is not valid UTF-8
    }
}

JsonRead::Result<std::vector<DMXScene>> DMXScene::decodeList(std::string_view text) {
    try {
        return JsonRead::decode<std::vector<DMXScene>>(JsonRead::parse(text));
    } catch (const JsonRead::Failure& failure) {
        return JsonRead::Result<std::vector<DMXScene>>::failure(failure.message());
    }
}
