#include "Switches/UniFi.h"

#include <algorithm>

#include "Foundation/Text.h"
#include "Switches/SwitchJSON.h"

namespace UniFi {

using JsonRead::Failure;

namespace {

std::optional<std::string> optionalText(const Json& object, std::string_view key) {
    return JsonRead::optional<std::string>(object, key);
}

std::int64_t readWhole(const Json& value) {
    if (!value.is_number()) JsonRead::failType(value, "an integer");
    const auto whole = SwitchJSON::wholeNumber(value);
    if (!whole) throw Failure("expected an integer within 64 bits, found " + value.dump());
    return *whole;
}

template <typename T>
JsonRead::Result<T> decodeBytes(std::string_view bytes) {
    const auto json = SwitchJSON::parse(bytes);
    if (!json) return JsonRead::Result<T>::failure("not JSON");
    return JsonRead::decode<T>(*json);
}

}  // namespace

std::int64_t requiredWhole(const Json& object, std::string_view key) {
    return JsonRead::at(key, [&] {
        const Json* value = JsonRead::find(object, key);
        if (!value) throw Failure(object.contains(key) ? "required value is null" : "required key is missing");
        return readWhole(*value);
    });
}

std::optional<std::int64_t> optionalWhole(const Json& object, std::string_view key) {
    return JsonRead::at(key, [&]() -> std::optional<std::int64_t> {
        const Json* value = JsonRead::find(object, key);
        if (!value) return std::nullopt;
        return readWhole(*value);
    });
}

std::string Device::displayName() const {
    if (name && !name->empty()) return *name;
    if (model) return *model;
    return id;
}

void from_json(const Json& json, PoE& out) {
    out.enabled = JsonRead::optional<bool>(json, "enabled");
    out.state = optionalText(json, "state");
    out.standard = optionalText(json, "standard");
}

void from_json(const Json& json, Port& out) {
    out.idx = requiredWhole(json, "idx");
    out.state = optionalText(json, "state");
    out.connector = optionalText(json, "connector");
    out.speedMbps = optionalWhole(json, "speedMbps");
    out.maxSpeedMbps = optionalWhole(json, "maxSpeedMbps");
    out.poe = JsonRead::optional<PoE>(json, "poe");
}

void from_json(const Json& json, Interfaces& out) { out.ports = JsonRead::optional<std::vector<Port>>(json, "ports"); }

void from_json(const Json& json, Device::Uplink& out) { out.deviceId = optionalText(json, "deviceId"); }

void from_json(const Json& json, Device& out) {
    out.id = JsonRead::required<std::string>(json, "id");
    out.name = optionalText(json, "name");
    out.model = optionalText(json, "model");
    out.macAddress = optionalText(json, "macAddress");
    out.ipAddress = optionalText(json, "ipAddress");
    out.state = optionalText(json, "state");
    out.firmwareVersion = optionalText(json, "firmwareVersion");

    // A malformed uplink or port list never fails the device itself.
    out.uplinkDeviceId.reset();
    try {
        if (auto uplink = JsonRead::optional<Device::Uplink>(json, "uplink")) out.uplinkDeviceId = uplink->deviceId;
    } catch (const Failure&) {
    }

    out.ports.clear();
    out.hasPorts = false;
    std::optional<std::vector<std::string>> names;
    try {
        names = JsonRead::optional<std::vector<std::string>>(json, "interfaces");
    } catch (const Failure&) {
    }
    if (names) {
        out.hasPorts = std::find(names->begin(), names->end(), "ports") != names->end();
        return;
    }
    try {
        if (auto interfaces = JsonRead::optional<Interfaces>(json, "interfaces")) {
            std::vector<Port> ports = interfaces->ports.value_or(std::vector<Port>{});
            std::stable_sort(ports.begin(), ports.end(), [](const Port& a, const Port& b) { return a.idx < b.idx; });
            out.hasPorts = !ports.empty();
            out.ports = std::move(ports);
        }
    } catch (const Failure&) {
    }
}

void from_json(const Json& json, Site& out) {
    out.id = JsonRead::required<std::string>(json, "id");
    out.name = JsonRead::required<std::string>(json, "name");
    out.internalReference = optionalText(json, "internalReference");
}

void from_json(const Json& json, Client& out) {
    out.id = JsonRead::required<std::string>(json, "id");
    out.name = optionalText(json, "name");
    out.type = optionalText(json, "type");
    out.ipAddress = optionalText(json, "ipAddress");
    out.macAddress = optionalText(json, "macAddress");
    out.uplinkDeviceId = optionalText(json, "uplinkDeviceId");
    out.connectedAt = optionalText(json, "connectedAt");
}

JsonRead::Result<Page<Site>> decodeSitePage(std::string_view bytes) { return decodeBytes<Page<Site>>(bytes); }
JsonRead::Result<Page<Device>> decodeDevicePage(std::string_view bytes) { return decodeBytes<Page<Device>>(bytes); }
JsonRead::Result<Page<Client>> decodeClientPage(std::string_view bytes) { return decodeBytes<Page<Client>>(bytes); }
JsonRead::Result<Device> decodeDevice(std::string_view bytes) { return decodeBytes<Device>(bytes); }

const char* const powerCycleBody = R"({"action":"POWER_CYCLE"})";
const char* const restartBody = R"({"action":"RESTART"})";

namespace {

constexpr char hexDigits[] = "0123456789ABCDEF";

bool isAlphanumeric(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

void appendEscaped(std::string& out, unsigned char c) {
    out.push_back('%');
    out.push_back(hexDigits[c >> 4]);
    out.push_back(hexDigits[c & 0xF]);
}

}  // namespace

std::string pathSegment(std::string_view text) {
    static constexpr std::string_view kept = "-._~!$&'()*+,=:@";
    const bool onlyDots = !text.empty() && text.find_first_not_of('.') == std::string_view::npos;
    std::string encoded;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (!onlyDots && (isAlphanumeric(c) || kept.find(ch) != std::string_view::npos))
            encoded.push_back(ch);
        else
            appendEscaped(encoded, c);
    }
    return encoded;
}

std::string connectorBase(std::string_view consoleID, std::string_view base) {
    return std::string(base) + "/connector/consoles/" + pathSegment(consoleID) + "/proxy/network/integration";
}

std::string legacyBase(std::string_view consoleID, std::string_view siteRef, std::string_view base) {
    return Text::replacingAll(connectorBase(consoleID, base), "/integration", "") + "/api/s/" + pathSegment(siteRef);
}

std::string encodeToken(std::string_view token) {
    std::string encoded;
    for (char ch : token) {
        const auto c = static_cast<unsigned char>(ch);
        if (isAlphanumeric(c))
            encoded.push_back(ch);
        else
            appendEscaped(encoded, c);
    }
    return encoded;
}

std::optional<std::string> failureMessage(int status, std::string_view body) {
    if (status >= 200 && status <= 299) return std::nullopt;
    const std::string number = Text::formatInt(status);
    if (status == 401 || status == 403)
        return "UniFi rejected the API key (HTTP " + number + "). Check it in " + std::string(accountWebSite) +
               " \u2192 API.";
    if (status == 429) return std::string("UniFi rate limit reached \u2014 wait a minute and refresh.");
    std::string message = "UniFi returned HTTP " + number + ". ";
    if (Text::validUtf8(body) == body) message += Text::prefixGraphemes(body, 300);
    return message;
}

std::vector<Json> dataArray(std::string_view bytes) {
    const auto json = SwitchJSON::parse(bytes);
    if (!json || !json->is_object()) return {};
    const auto it = json->find("data");
    if (it == json->end() || !it->is_array()) return {};
    if (!std::all_of(it->begin(), it->end(), [](const Json& e) { return e.is_object(); })) return {};
    return it->get<std::vector<Json>>();
}

std::optional<double> num(const Json& value) {
    if (value.is_boolean()) return value.get<bool>() ? 1.0 : 0.0;
    if (value.is_number()) return value.get<double>();
    if (!value.is_string()) return std::nullopt;
    return Text::parseDoubleC(value.get_ref<const std::string&>());
}

}  // namespace UniFi
