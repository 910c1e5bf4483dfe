#pragma once
// One entry of a GigaCore's event log, its stored JSON form, and the CSV export of a log.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "Foundation/JsonRead.h"
#include "Foundation/RawEnum.h"
#include "Foundation/Uuid.h"

namespace Luminex {

// Seconds since 2001-01-01T00:00:00Z, the form the event file stores.
using EventDate = double;
constexpr double referenceDateUnixSeconds = 978307200.0;

struct Event {
    enum class Level { info, warning, error };

    Uuid id;
    EventDate date = 0;
    Level level = Level::info;
    std::optional<std::int64_t> port;
    std::string text;

    // A new entry with an identifier from `newID`.
    static Event make(EventDate date, Level level, std::optional<std::int64_t> port, std::string text,
                      const std::function<Uuid()>& newID);

    // The identifier takes no part in the comparison.
    bool operator==(const Event& other) const {
        return date == other.date && level == other.level && port == other.port && text == other.text;
    }
};

void from_json(const nlohmann::json& json, Event& out);
void to_json(nlohmann::json& json, const Event& event);

// The event file: a JSON array, oldest first. One bad entry (or a date outside the years 1 to 9999)
// fails the whole array.
JsonRead::Result<std::vector<Event>> decodeEvents(std::string_view bytes);
// Compact JSON; nothing when a text is not valid UTF-8.
std::optional<std::string> encodeEvents(const std::vector<Event>& events);

// "time,switch,level,port,event" and one line per entry, each ending in a line feed.
std::string csv(const std::vector<Event>& events, std::string_view switchName);

}  // namespace Luminex

template <>
struct RawValues<Luminex::Event::Level> {
    static constexpr std::array<std::pair<Luminex::Event::Level, std::string_view>, 3> table{{
        {Luminex::Event::Level::info, "info"},
        {Luminex::Event::Level::warning, "warning"},
        {Luminex::Event::Level::error, "error"},
    }};
};
