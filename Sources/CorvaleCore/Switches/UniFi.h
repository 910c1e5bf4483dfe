#pragma once
// The records of a UniFi console's network integration API, the fixed parts of the requests sent to it,
// and the two loose readers of its classic API's replies.
//
// Decoding is strict: texts must be strings, integers numbers with a whole value (5.0 counts), booleans
// true or false; an optional key may be missing or null. One bad element fails the page that holds it;
// failures name the path of the value ("data[2].name: expected a string, found number").
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "Foundation/JsonRead.h"
#include "Switches/MACAddress.h"
#include "Switches/PortLocation.h"
#include "Switches/UniFiHosts.h"

namespace UniFi {

using Json = nlohmann::json;

struct PoE {
    std::optional<bool> enabled;
    std::optional<std::string> state;
    std::optional<std::string> standard;
    bool operator==(const PoE&) const = default;
};

struct Port {
    std::int64_t idx = 0;
    std::optional<std::string> state;
    std::optional<std::string> connector;
    std::optional<std::int64_t> speedMbps;
    std::optional<std::int64_t> maxSpeedMbps;
    std::optional<PoE> poe;

    bool isUp() const { return state && *state == "UP"; }
    bool poeCapable() const { return poe.has_value(); }
    bool operator==(const Port&) const = default;
};

// Only used to read a device's "interfaces" object.
struct Interfaces {
    std::optional<std::vector<Port>> ports;
};

struct Device {
    struct Uplink {
        std::optional<std::string> deviceId;
    };

    std::string id;
    std::optional<std::string> name;
    std::optional<std::string> model;
    std::optional<std::string> macAddress;  // as received
    std::optional<std::string> ipAddress;
    std::optional<std::string> state;
    std::optional<std::string> firmwareVersion;
    std::vector<Port> ports;  // ascending by idx
    bool hasPorts = false;
    std::optional<std::string> uplinkDeviceId;

    bool online() const { return state && *state == "ONLINE"; }
    // The name when not empty, else the model (even an empty one), else the identifier.
    std::string displayName() const;
    bool operator==(const Device&) const = default;
};

struct Site {
    std::string id;
    std::string name;
    std::optional<std::string> internalReference;
    bool operator==(const Site&) const = default;
};

struct Client {
    std::string id;
    std::optional<std::string> name;
    std::optional<std::string> type;
    std::optional<std::string> ipAddress;
    std::optional<std::string> macAddress;  // as received
    std::optional<std::string> uplinkDeviceId;
    std::optional<std::string> connectedAt;
    bool operator==(const Client&) const = default;
};

template <typename T>
struct Page {
    std::vector<T> data;
    std::optional<std::int64_t> totalCount;
    std::optional<std::int64_t> offset;
    std::optional<std::int64_t> count;
    bool operator==(const Page&) const = default;
};

// Decoders of reply bodies; a failure names the path of the value that failed.
JsonRead::Result<Page<Site>> decodeSitePage(std::string_view bytes);
JsonRead::Result<Page<Device>> decodeDevicePage(std::string_view bytes);
JsonRead::Result<Page<Client>> decodeClientPage(std::string_view bytes);
JsonRead::Result<Device> decodeDevice(std::string_view bytes);

// Request addresses and bodies. `base` is the Site Manager API's address (siteManagerBase, or a test
// server's). Identifiers from replies go into addresses as one path segment each: everything but the
// unreserved characters, the sub-delimiters other than ";", ":" and "@" is percent-encoded, "/"
// included, and a segment of only dots is encoded whole, so an identifier never moves a request elsewhere.
std::string pathSegment(std::string_view text);
std::string connectorBase(std::string_view consoleID, std::string_view base = siteManagerBase);
std::string legacyBase(std::string_view consoleID, std::string_view siteRef, std::string_view base = siteManagerBase);
extern const char* const powerCycleBody;
extern const char* const restartBody;

// A Site Manager continuation token for a query: every byte but ASCII letters and digits percent-encoded.
std::string encodeToken(std::string_view token);
// The message for a reply status outside 200…299: the rejected key (401, 403), the rate limit (429), or
// "UniFi returned HTTP <status>. " and the first 300 characters of a body that is UTF-8. Nothing for 2xx.
std::optional<std::string> failureMessage(int status, std::string_view body);

// Classic API: the "data" list of a reply when it is a list of objects, else empty.
std::vector<Json> dataArray(std::string_view bytes);
// Classic API numbers: a JSON number, true as 1 and false as 0, or a whole text read by strtod in the
// C locale (hexadecimal, "inf" and "nan" included); nothing otherwise.
std::optional<double> num(const Json& value);

// Integers of the records: JSON numbers with a whole value within 64 bits (5.0 counts); they throw
// JsonRead::Failure naming the key.
std::int64_t requiredWhole(const Json& object, std::string_view key);
std::optional<std::int64_t> optionalWhole(const Json& object, std::string_view key);

// JSON readers of the records, for JsonRead (they throw JsonRead::Failure).
void from_json(const Json& json, PoE& out);
void from_json(const Json& json, Port& out);
void from_json(const Json& json, Interfaces& out);
void from_json(const Json& json, Device::Uplink& out);
void from_json(const Json& json, Device& out);
void from_json(const Json& json, Site& out);
void from_json(const Json& json, Client& out);

template <typename T>
void from_json(const Json& json, Page<T>& out) {
    out.data = JsonRead::required<std::vector<T>>(json, "data");
    out.totalCount = optionalWhole(json, "totalCount");
    out.offset = optionalWhole(json, "offset");
    out.count = optionalWhole(json, "count");
}

}  // namespace UniFi
