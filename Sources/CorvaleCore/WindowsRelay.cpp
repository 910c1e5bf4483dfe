#include "WindowsRelay.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "IPv4.h"
#include "Text.h"

namespace WindowsRelay {

namespace {

using nlohmann::json;

// The first address entry cut at every "/", empty pieces dropped.
std::vector<std::string> firstEntryPieces(const std::vector<std::string>& addresses) {
    if (addresses.empty()) return {};
    return Text::words(addresses.front(), "/");
}

// ---- Reading: a failed read throws Mismatch, which only decode() sees.

struct Mismatch {};

const json* present(const json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

const json& required(const json& object, const char* key) {
    const json* value = present(object, key);
    if (!value) throw Mismatch{};
    return *value;
}

std::string asText(const json& value) {
    if (!value.is_string()) throw Mismatch{};
    return value.get<std::string>();
}

bool asFlag(const json& value) {
    if (!value.is_boolean()) throw Mismatch{};
    return value.get<bool>();
}

std::int64_t asInteger(const json& value) {
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) throw Mismatch{};
        return static_cast<std::int64_t>(v);
    }
    if (!value.is_number_integer()) throw Mismatch{};
    return value.get<std::int64_t>();
}

std::vector<std::string> asTexts(const json& value) {
    if (!value.is_array()) throw Mismatch{};
    std::vector<std::string> out;
    out.reserve(value.size());
    for (const auto& element : value) out.push_back(asText(element));
    return out;
}

std::string text(const json& o, const char* key) { return asText(required(o, key)); }
bool flag(const json& o, const char* key) { return asFlag(required(o, key)); }
std::int64_t integer(const json& o, const char* key) { return asInteger(required(o, key)); }
std::vector<std::string> texts(const json& o, const char* key) { return asTexts(required(o, key)); }

std::optional<std::string> optionalText(const json& o, const char* key) {
    const json* value = present(o, key);
    if (!value) return std::nullopt;
    return asText(*value);
}

const json& object(const json& value) {
    if (!value.is_object()) throw Mismatch{};
    return value;
}

Info readInfo(const json& value) {
    const json& o = object(value);
    return Info{text(o, "id"),       text(o, "name"),     text(o, "os"), text(o, "version"),
                text(o, "protocol"), integer(o, "port"), flag(o, "pairing")};
}

Adapter readAdapter(const json& value) {
    const json& o = object(value);
    Adapter a;
    a.name = text(o, "name");
    a.description = text(o, "description");
    a.mac = text(o, "mac");
    a.up = flag(o, "up");
    a.speedMbps = integer(o, "speedMbps");
    a.dhcp = flag(o, "dhcp");
    a.addresses = texts(o, "addresses");
    a.gateway = optionalText(o, "gateway");
    a.dns = texts(o, "dns");
    a.carriesThisConnection = flag(o, "carriesThisConnection");
    return a;
}

std::vector<Adapter> readAdapters(const json& value) {
    if (!value.is_array()) throw Mismatch{};
    std::vector<Adapter> out;
    out.reserve(value.size());
    for (const auto& element : value) out.push_back(readAdapter(element));
    return out;
}

Settings readSettings(const json& value) {
    const json& o = object(value);
    Settings s;
    s.dhcp = flag(o, "dhcp");
    s.ip = optionalText(o, "ip");
    s.mask = optionalText(o, "mask");
    s.gateway = optionalText(o, "gateway");
    s.dns = texts(o, "dns");
    s.force = flag(o, "force");
    return s;
}

ApplyRequest readApplyRequest(const json& value) {
    const json& o = object(value);
    return ApplyRequest{text(o, "adapter"), readSettings(required(o, "settings"))};
}

ApplyResult readApplyResult(const json& value) {
    const json& o = object(value);
    ApplyResult r;
    r.ok = flag(o, "ok");
    r.message = text(o, "message");
    if (const json* adapter = present(o, "adapter")) r.adapter = readAdapter(*adapter);
    return r;
}

ErrorReply readErrorReply(const json& value) { return ErrorReply{text(object(value), "error")}; }

template <class T, class Reader>
std::optional<T> decodeWith(std::string_view bytes, Reader read) {
    const json parsed = json::parse(bytes.begin(), bytes.end(), nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) return std::nullopt;
    try {
        return read(parsed);
    } catch (const Mismatch&) {
        return std::nullopt;
    }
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

// ---- Decoder

template <>
std::optional<Info> decode<Info>(std::string_view bytes) {
    return decodeWith<Info>(bytes, readInfo);
}
template <>
std::optional<Adapter> decode<Adapter>(std::string_view bytes) {
    return decodeWith<Adapter>(bytes, readAdapter);
}
template <>
std::optional<std::vector<Adapter>> decode<std::vector<Adapter>>(std::string_view bytes) {
    return decodeWith<std::vector<Adapter>>(bytes, readAdapters);
}
template <>
std::optional<Settings> decode<Settings>(std::string_view bytes) {
    return decodeWith<Settings>(bytes, readSettings);
}
template <>
std::optional<ApplyRequest> decode<ApplyRequest>(std::string_view bytes) {
    return decodeWith<ApplyRequest>(bytes, readApplyRequest);
}
template <>
std::optional<ApplyResult> decode<ApplyResult>(std::string_view bytes) {
    return decodeWith<ApplyResult>(bytes, readApplyResult);
}
template <>
std::optional<ErrorReply> decode<ErrorReply>(std::string_view bytes) {
    return decodeWith<ErrorReply>(bytes, readErrorReply);
}

}  // namespace WindowsRelay
