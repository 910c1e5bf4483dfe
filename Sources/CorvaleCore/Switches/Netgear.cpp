#include "Switches/Netgear.h"

#include <algorithm>
#include <cmath>

#include "Foundation/Text.h"
#include "Switches/Luminex.h"
#include "Switches/MACAddress.h"
#include "Switches/NetgearReply.h"
#include "Switches/SwitchJSON.h"

namespace Netgear {

using SwitchJSON::member;

namespace {

// The body as a JSON object or list; nothing for anything else.
std::optional<Json> document(std::string_view body) {
    auto json = SwitchJSON::parse(body);
    if (!json || !(json->is_object() || json->is_array())) return std::nullopt;
    return json;
}

Payload unwrap(std::optional<Json> json) {
    if (json->is_array()) return {std::move(json), std::nullopt};

    const Json& resp = member(*json, "resp");
    if (resp.is_object()) {
        const Json& statusValue = member(resp, "status");
        const std::optional<std::string> status =
            statusValue.is_string() ? std::optional(Text::lowercased(statusValue.get_ref<const std::string&>())) : std::nullopt;
        const auto code = integer(member(resp, "respCode"));
        const bool good = (!status || *status == "success") && (!code || *code == 0);
        if (!good) {
            const Json& msg = member(resp, "respMsg");
            std::string message = msg.is_string() ? Text::trimmed(msg.get_ref<const std::string&>()) : std::string();
            if (message.empty())
                message = "The switch reported a failure (" + Text::formatInt(code.value_or(-1)) + ").";
            return {std::nullopt, Failure{code, std::move(message)}};
        }
    }
    json->erase("resp");
    if (json->empty()) return {std::nullopt, std::nullopt};
    if (json->size() == 1) return {std::move(json->begin().value()), std::nullopt};
    return {std::move(json), std::nullopt};
}

}  // namespace

Payload payload(std::string_view body) {
    auto json = document(body);
    if (!json) return {std::nullopt, Failure{std::nullopt, "The switch didn't return JSON."}};
    return unwrap(std::move(json));
}

Payload reply(int status, std::string_view body) {
    if (status >= 200 && status <= 299) return payload(body);
    Payload result;
    if (auto json = document(body)) result = unwrap(std::move(json));
    if (result.ok()) result = {std::nullopt, Failure{status, "The switch returned HTTP " + Text::formatInt(status) + "."}};
    return result;
}

std::vector<const Json*> records(const Json& value) {
    const Json* v = &value;
    while (v->is_object() && v->size() == 1) v = &v->begin().value();
    if (v->is_object()) return {v};
    if (!v->is_array()) return {};
    std::vector<const Json*> out;
    out.reserve(v->size());
    for (const auto& e : *v) {
        if (!e.is_object()) return {};
        out.push_back(&e);
    }
    return out;
}

std::optional<std::int64_t> integer(const Json& value) { return SwitchJSON::integer(value); }

std::optional<bool> boolean(const Json& value) {
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number()) {
        const auto whole = SwitchJSON::wholeNumber(value);
        if (whole) return *whole != 0;
        // A whole number beyond 64 bits is still not zero.
        if (value.is_number_unsigned()) return true;
        const double d = value.get<double>();
        if (std::isfinite(d) && std::trunc(d) == d) return true;
        return std::nullopt;
    }
    if (value.is_string()) {
        const std::string lower = Text::lowercased(value.get_ref<const std::string&>());
        return lower == "true" || lower == "1" || lower == "enable" || lower == "enabled" || lower == "on";
    }
    return std::nullopt;
}

std::optional<std::string> str(const Json& value) { return Luminex::str(value); }

std::optional<std::string> loginBody(std::string_view user, std::string_view password) {
    Json body = {{"login", {{"username", std::string(user)}, {"password", std::string(password)}}}};
    return SwitchJSON::compact(body);
}

std::optional<std::string> token(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    return str(member(value, "token"));
}

std::optional<DeviceInfo> deviceInfo(const Json& value) {
    const auto list = records(value);
    if (list.empty()) return std::nullopt;
    const Json& r = *list.front();
    DeviceInfo info;
    info.name = str(member(r, "name"));
    info.model = str(member(r, "model"));
    info.serial = str(member(r, "serialNumber"));
    if (const auto mac = str(member(r, "macAddr"))) info.mac = UniFi::normalizeMAC(*mac);
    info.firmware = str(member(r, "swVer"));
    info.ip = str(member(r, "lanIpAddress"));
    info.upTime = str(member(r, "upTime"));
    info.ports = integer(member(r, "numOfPorts"));
    return info;
}

}  // namespace Netgear
