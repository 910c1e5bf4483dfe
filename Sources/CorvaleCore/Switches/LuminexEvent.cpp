#include "Switches/LuminexEvent.h"

#include <cmath>

#include "Foundation/Text.h"
#include "Switches/SwitchJSON.h"

namespace Luminex {

using Json = nlohmann::json;

namespace {

// The stored dates the CSV can write: from 0001-01-01T00:00:00Z to 9999-12-31T23:59:59Z.
constexpr double firstUnixSecond = -62135596800.0;
constexpr double lastUnixSecond = 253402300799.0;

bool writableDate(EventDate date) {
    if (!std::isfinite(date)) return false;
    const double unix = std::floor(date + referenceDateUnixSeconds);
    return unix >= firstUnixSecond && unix <= lastUnixSecond;
}

// Civil date of a day count since 1970-01-01 (proleptic Gregorian calendar).
void civilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    if (m <= 2) ++y;
}

std::string padded(std::int64_t value, int width) {
    std::string s = Text::formatInt(value);
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), '0');
    return s;
}

// "2024-05-01T10:00:00Z"; fractional seconds are dropped, not rounded.
std::string internetDateTime(EventDate date) {
    if (!writableDate(date)) return {};
    const auto unix = static_cast<std::int64_t>(std::floor(date + referenceDateUnixSeconds));
    std::int64_t days = unix / 86400;
    std::int64_t seconds = unix % 86400;
    if (seconds < 0) {
        seconds += 86400;
        --days;
    }
    std::int64_t y;
    unsigned m, d;
    civilFromDays(days, y, m, d);
    return padded(y, 4) + "-" + padded(m, 2) + "-" + padded(d, 2) + "T" + padded(seconds / 3600, 2) + ":" +
           padded(seconds / 60 % 60, 2) + ":" + padded(seconds % 60, 2) + "Z";
}

std::string csvField(std::string_view s) { return "\"" + Text::replacingAll(s, "\"", "\"\"") + "\""; }

}  // namespace

Event Event::make(EventDate date, Level level, std::optional<std::int64_t> port, std::string text,
                  const std::function<Uuid()>& newID) {
    return Event{newID(), date, level, port, std::move(text)};
}

void from_json(const Json& json, Event& out) {
    out.id = JsonRead::required<Uuid>(json, "id");
    out.date = JsonRead::at("date", [&] {
        const Json* value = JsonRead::find(json, "date");
        if (!value) throw JsonRead::Failure(json.contains("date") ? "required value is null" : "required key is missing");
        if (!value->is_number()) JsonRead::failType(*value, "a number");
        const double date = value->get<double>();
        if (!writableDate(date)) throw JsonRead::Failure("date outside the years 1 to 9999");
        return date;
    });
    out.level = JsonRead::required<Event::Level>(json, "level");
    out.port = JsonRead::at("port", [&]() -> std::optional<std::int64_t> {
        const Json* value = JsonRead::find(json, "port");
        if (!value) return std::nullopt;
        const auto whole = SwitchJSON::wholeNumber(*value);
        if (!whole) JsonRead::failType(*value, "an integer");
        return whole;
    });
    out.text = JsonRead::required<std::string>(json, "text");
}

void to_json(Json& json, const Event& event) {
    json = Json::object();
    json["id"] = event.id.string();
    json["date"] = event.date;
    json["level"] = std::string(toRaw(event.level));
    JsonWrite::optional(json, "port", event.port);
    json["text"] = event.text;
}

JsonRead::Result<std::vector<Event>> decodeEvents(std::string_view bytes) {
    const auto json = SwitchJSON::parse(bytes);
    if (!json) return JsonRead::Result<std::vector<Event>>::failure("not JSON");
    return JsonRead::decode<std::vector<Event>>(*json);
}

std::optional<std::string> encodeEvents(const std::vector<Event>& events) {
    Json array = Json::array();
    for (const auto& e : events) array.push_back(e);
    return SwitchJSON::compact(array);
}

std::string csv(const std::vector<Event>& events, std::string_view switchName) {
    const std::string name = csvField(switchName);
    std::string out = "time,switch,level,port,event\n";
    for (const auto& e : events) {
        out += internetDateTime(e.date);
        out += ',';
        out += name;
        out += ',';
        out += toRaw(e.level);
        out += ',';
        if (e.port) out += Text::formatInt(*e.port);
        out += ',';
        out += csvField(e.text);
        out += '\n';
    }
    return out;
}

}  // namespace Luminex
