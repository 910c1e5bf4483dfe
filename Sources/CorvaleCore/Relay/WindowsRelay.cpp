#include "Relay/WindowsRelay.h"

#include "Foundation/IPv4.h"
#include "Foundation/JsonRead.h"
#include "Foundation/Text.h"

namespace WindowsRelay {

namespace {

using nlohmann::json;

// The first address entry cut at every "/", empty pieces dropped.
std::vector<std::string> firstEntryPieces(const std::vector<std::string>& addresses) {
    if (addresses.empty()) return {};
    return Text::words(addresses.front(), "/");
}

// ---- Reading, with the project's strict rules (JsonRead): a failure throws, and only decode() sees it.

using JsonRead::optional;
using JsonRead::required;

}  // namespace

void from_json(const json& o, Info& v) {
    v = Info{required<std::string>(o, "id"),       required<std::string>(o, "name"),
             required<std::string>(o, "os"),       required<std::string>(o, "version"),
             required<std::string>(o, "protocol"), required<std::int64_t>(o, "port"),
             required<bool>(o, "pairing")};
}

void from_json(const json& o, Adapter& v) {
    v.name = required<std::string>(o, "name");
    v.description = required<std::string>(o, "description");
    v.mac = required<std::string>(o, "mac");
    v.up = required<bool>(o, "up");
    v.speedMbps = required<std::int64_t>(o, "speedMbps");
    v.dhcp = required<bool>(o, "dhcp");
    v.addresses = required<std::vector<std::string>>(o, "addresses");
    v.gateway = optional<std::string>(o, "gateway");
    v.dns = required<std::vector<std::string>>(o, "dns");
    v.carriesThisConnection = required<bool>(o, "carriesThisConnection");
}

void from_json(const json& o, Settings& v) {
    v.dhcp = required<bool>(o, "dhcp");
    v.ip = optional<std::string>(o, "ip");
    v.mask = optional<std::string>(o, "mask");
    v.gateway = optional<std::string>(o, "gateway");
    v.dns = required<std::vector<std::string>>(o, "dns");
    v.force = required<bool>(o, "force");
}

void from_json(const json& o, ApplyRequest& v) {
    v.adapter = required<std::string>(o, "adapter");
    v.settings = required<Settings>(o, "settings");
}

void from_json(const json& o, ApplyResult& v) {
    v.ok = required<bool>(o, "ok");
    v.message = required<std::string>(o, "message");
    v.adapter = optional<Adapter>(o, "adapter");
}

void from_json(const json& o, ErrorReply& v) { v.error = required<std::string>(o, "error"); }

namespace {

template <class T>
std::optional<T> decodeText(std::string_view bytes) {
    // Parsed without exceptions: besides syntax errors the parser throws for numbers out of range
    // ("5E830"), and nothing from the network may escape as an exception.
    const auto parsed = JsonRead::parseLimited(bytes);
    if (!parsed) return std::nullopt;
    auto result = JsonRead::decode<T>(*parsed);
    if (!result) return std::nullopt;
    return std::move(result).value();
}

// ---- Writing. nlohmann's objects keep their keys sorted, which is the order the relay signs over.

json toJson(const Info& v) {
    return json{{"id", v.id},         {"name", v.name},         {"os", v.os},      {"version", v.version},
                {"protocol", v.protocol}, {"port", v.port}, {"pairing", v.pairing}};
}

json toJson(const Adapter& v) {
    json o{{"name", v.name},
           {"description", v.description},
           {"mac", v.mac},
           {"up", v.up},
           {"speedMbps", v.speedMbps},
           {"dhcp", v.dhcp},
           {"addresses", v.addresses},
           {"dns", v.dns},
           {"carriesThisConnection", v.carriesThisConnection}};
    if (v.gateway) o["gateway"] = *v.gateway;
    return o;
}

json toJson(const Settings& v) {
    json o{{"dhcp", v.dhcp}, {"dns", v.dns}, {"force", v.force}};
    if (v.ip) o["ip"] = *v.ip;
    if (v.mask) o["mask"] = *v.mask;
    if (v.gateway) o["gateway"] = *v.gateway;
    return o;
}

std::string compact(const json& value) {
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

// ---- Adapter

std::optional<std::string> Adapter::ip() const {
    const auto pieces = firstEntryPieces(addresses);
    if (pieces.empty()) return std::nullopt;
    return pieces.front();
}

std::optional<std::string> Adapter::mask() const {
    const auto pieces = firstEntryPieces(addresses);
    if (pieces.empty()) return std::nullopt;
    const auto prefix = Text::parseInt(pieces.back());
    if (!prefix || *prefix < 0 || *prefix > 32) return std::nullopt;
    return WindowsRelay::mask(static_cast<int>(*prefix));
}

bool Adapter::selfAssigned() const {
    const auto pieces = firstEntryPieces(addresses);
    return !pieces.empty() && pieces.front().starts_with("169.254.");
}

std::string mask(int prefix) { return IPv4::format(IPv4::maskValue(prefix)); }

// ---- Validation

std::optional<std::string> validate(const Settings& settings) {
    if (!settings.dhcp) {
        const auto address = settings.ip ? IPv4::parse(*settings.ip) : std::nullopt;
        if (!address || *settings.ip == "0.0.0.0") return "Enter a valid IP address.";

        // normalizeMask only gives contiguous masks, so a result here is a usable mask.
        const auto normalized = settings.mask ? IPv4::normalizeMask(*settings.mask) : std::nullopt;
        const auto maskValue = normalized ? IPv4::parse(*normalized) : std::nullopt;
        if (!maskValue || !IPv4::isContiguous(*maskValue)) return "Enter a valid subnet mask.";

        if (settings.gateway && !settings.gateway->empty()) {
            const auto gateway = IPv4::parse(*settings.gateway);
            if (!gateway) return "Enter a valid gateway, or leave it empty.";
            if ((*address & *maskValue) != (*gateway & *maskValue) || *settings.gateway == *settings.ip)
                return "The gateway has to be in the same subnet as the IP address.";
        }
    }
    for (const auto& entry : settings.dns) {
        if (entry == "dhcp") continue;
        if (!IPv4::parse(entry)) return "\u201C" + entry + "\u201D isn't a valid DNS server address.";
    }
    return std::nullopt;
}

// ---- Encoder

std::string encode(const Info& value) { return compact(toJson(value)); }
std::string encode(const Adapter& value) { return compact(toJson(value)); }

std::string encode(const std::vector<Adapter>& value) {
    json list = json::array();
    for (const auto& adapter : value) list.push_back(toJson(adapter));
    return compact(list);
}

std::string encode(const Settings& value) { return compact(toJson(value)); }

std::string encode(const ApplyRequest& value) {
    return compact(json{{"adapter", value.adapter}, {"settings", toJson(value.settings)}});
}

std::string encode(const ApplyResult& value) {
    json o{{"ok", value.ok}, {"message", value.message}};
    if (value.adapter) o["adapter"] = toJson(*value.adapter);
    return compact(o);
}

std::string encode(const ErrorReply& value) { return compact(json{{"error", value.error}}); }

std::string encode(const TextObject& value) {
    json o = json::object();
    for (const auto& [key, text] : value) o[key] = text;
    return compact(o);
}

// ---- Decoder

template <>
std::optional<Info> decode<Info>(std::string_view bytes) { return decodeText<Info>(bytes); }
template <>
std::optional<Adapter> decode<Adapter>(std::string_view bytes) { return decodeText<Adapter>(bytes); }
template <>
std::optional<std::vector<Adapter>> decode<std::vector<Adapter>>(std::string_view bytes) {
    return decodeText<std::vector<Adapter>>(bytes);
}
template <>
std::optional<Settings> decode<Settings>(std::string_view bytes) { return decodeText<Settings>(bytes); }
template <>
std::optional<ApplyRequest> decode<ApplyRequest>(std::string_view bytes) { return decodeText<ApplyRequest>(bytes); }
template <>
std::optional<ApplyResult> decode<ApplyResult>(std::string_view bytes) { return decodeText<ApplyResult>(bytes); }
template <>
std::optional<ErrorReply> decode<ErrorReply>(std::string_view bytes) { return decodeText<ErrorReply>(bytes); }


std::optional<TextObject> decodeTextObject(std::string_view bytes) {
    const auto parsed = JsonRead::parseLimited(bytes);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    TextObject out;
    for (const auto& [key, value] : parsed->items()) {
        if (!value.is_string()) return std::nullopt;
        out[key] = value.get<std::string>();
    }
    return out;
}

}  // namespace WindowsRelay
