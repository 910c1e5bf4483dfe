#include "Switches/NetgearVLAN.h"

#include "Foundation/Text.h"
#include "Switches/SwitchJSON.h"

namespace Netgear {

using SwitchJSON::member;

namespace {

constexpr std::int64_t firstVLAN = 1;
constexpr std::int64_t lastVLAN = 4093;

std::vector<std::string> list(const Json& value) {
    std::vector<std::string> out;
    if (value.is_array()) {
        for (const auto& e : value) {
            if (e.is_string()) {
                std::string t = Text::trimmed(e.get_ref<const std::string&>());
                if (!t.empty()) out.push_back(std::move(t));
            } else if (const auto n = SwitchJSON::wholeNumber(e)) {
                out.push_back(Text::formatInt(*n));
            }
        }
        return out;
    }
    const auto text = str(value);
    if (!text || Text::lowercased(*text) == "none") return out;
    return Text::words(*text, ", ");
}

// An optional "+" and decimal digits only.
std::optional<std::int64_t> vlanNumber(std::string_view part) {
    const std::string trimmed = Text::trimmed(part);
    std::string_view s = trimmed;
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (!Text::isAsciiDigits(s)) return std::nullopt;
    return SwitchJSON::decimalInteger(s);
}

}  // namespace

std::optional<PortVLANConfig> portVLANConfig(const Json& value) {
    const auto list_ = records(value);
    if (list_.empty()) return std::nullopt;
    const Json& r = *list_.front();
    PortVLANConfig c;
    c.mode = str(member(r, "configMode")).value_or("none");
    c.accessVlan = integer(member(r, "accessVlan"));
    c.nativeVlan = integer(member(r, "nativeVlan"));
    c.allowed = list(member(r, "allowedVlanList"));
    c.tagged = list(member(r, "taggedVlanList"));
    c.untagged = list(member(r, "untaggedVlanList"));
    return c;
}

std::optional<std::string> portVLANBody(const PortVLANConfig& config) {
    const std::vector<std::string> allowed = config.allowed.empty() ? std::vector<std::string>{"all"} : config.allowed;
    const Json inner = {{"accessVlan", config.accessVlan.value_or(1)},
                        {"allowedVlanList", allowed},
                        {"configMode", config.mode},
                        {"nativeVlan", Text::formatInt(config.nativeVlan.value_or(1))}};
    // The object type keeps its keys sorted.
    return SwitchJSON::compact(Json{{"dot1q_sw_port_config", inner}});
}

std::optional<std::string> vlanBody(std::int64_t id, std::string_view name) {
    const Json inner = {{"vlanId", id}, {"name", std::string(name)}, {"igmpConfig", {{"igmpState", false}}}};
    return SwitchJSON::compact(Json{{"switchConfigVlan", inner}});
}

std::optional<std::string> vlanName(const Json& value) {
    const auto list_ = records(value);
    if (list_.empty()) return std::nullopt;
    return str(member(*list_.front(), "name"));
}

std::optional<std::vector<std::string>> parseVLANList(std::string_view text) {
    const std::string lower = Text::lowercasedUnicode(Text::trimmed(text));
    if (lower == "all") return std::vector<std::string>{"all"};
    std::vector<std::string> out;
    for (const auto& rawPiece : Text::words(lower, ",")) {
        const std::string piece = Text::trimmed(rawPiece);
        if (piece.empty()) continue;
        const auto parts = Text::words(piece, "-");
        if (parts.size() == 1) {
            const auto n = vlanNumber(parts[0]);
            if (!n || *n < firstVLAN || *n > lastVLAN) return std::nullopt;
            out.push_back(Text::formatInt(*n));
        } else if (parts.size() == 2) {
            const auto a = vlanNumber(parts[0]);
            const auto b = vlanNumber(parts[1]);
            if (!a || !b || *a < firstVLAN || *a > *b || *b > lastVLAN) return std::nullopt;
            for (std::int64_t v = *a; v <= *b; ++v) out.push_back(Text::formatInt(v));
        } else {
            return std::nullopt;
        }
    }
    if (out.empty()) return std::nullopt;
    return out;
}

}  // namespace Netgear
