#include "Switches/Luminex.h"

#include <cmath>

#include "Foundation/Text.h"
#include "Switches/SwitchJSON.h"

namespace Luminex {

std::optional<Json> json(std::string_view bytes) { return SwitchJSON::parse(bytes); }

std::vector<const Json*> dicts(const Json& value, std::optional<std::string_view> key) {
    const auto objectsOf = [](const Json& v, std::vector<const Json*>& out) {
        if (!v.is_array()) return false;
        for (const auto& e : v) {
            if (!e.is_object()) {
                out.clear();
                return false;
            }
            out.push_back(&e);
        }
        return true;
    };
    std::vector<const Json*> out;
    if (objectsOf(value, out)) return out;
    if (!key || !value.is_object()) return {};
    objectsOf(SwitchJSON::member(value, *key), out);
    return out;
}

std::optional<std::string> str(const Json& value) { return SwitchJSON::text(value); }

std::optional<std::int64_t> integer(const Json& value) { return SwitchJSON::integer(value); }

std::optional<bool> boolean(const Json& value) {
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number()) {
        if (const auto whole = SwitchJSON::wholeNumber(value)) return *whole != 0;
        if (value.is_number_unsigned()) return true;
        const double d = value.get<double>();
        if (std::isfinite(d) && std::trunc(d) == d) return true;
        return std::nullopt;
    }
    if (value.is_string()) {
        const std::string lower = Text::lowercased(value.get_ref<const std::string&>());
        return lower == "true" || lower == "1" || lower == "on" || lower == "enabled";
    }
    return std::nullopt;
}

std::vector<std::int64_t> ints(const Json& value) {
    std::vector<std::int64_t> out;
    if (!value.is_array()) return out;
    for (const auto& e : value)
        if (const auto n = integer(e)) out.push_back(*n);
    return out;
}

std::string body(const Json& value) { return SwitchJSON::compactEscapingSlash(value).value_or("null"); }

Failure failure(std::int64_t status, std::string_view body) {
    std::optional<std::string> message;
    if (const auto reply = json(body); reply && reply->is_object()) {
        message = str(SwitchJSON::member(*reply, "reason"));
        if (!message) message = str(SwitchJSON::member(*reply, "code"));
    }
    if (!message) {
        if (status == 401 || status == 403)
            message = "The switch refused the login.";
        else if (status == 404)
            message = "Not found on this switch.";
        else
            message = "The switch returned HTTP " + Text::formatInt(status) + ".";
    }
    return Failure{status, std::move(*message)};
}

}  // namespace Luminex
