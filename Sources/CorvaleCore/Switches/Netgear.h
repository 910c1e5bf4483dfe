#pragma once
// The NETGEAR switch REST agent (M4250, M4300, M4350): the reply envelope, record extraction, the
// lenient value rules every reader uses, the login body, the session token and the switch information.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace Netgear {

using Json = nlohmann::json;

constexpr int port = 8443;
constexpr const char* basePath = "/api/v1";

struct Failure {
    std::optional<std::int64_t> code;  // the switch's "respCode", or an HTTP status
    std::string message;               // a full sentence shown unchanged
    bool operator==(const Failure&) const = default;
};

// A reply body unwrapped from its envelope, or the failure it reports.
struct Payload {
    std::optional<Json> value;  // nothing when no data member remained
    std::optional<Failure> failure;
    bool ok() const { return !failure; }
};

Payload payload(std::string_view body);

// The records (objects) a payload holds; single-member objects are unwrapped at any depth. The
// pointers point into `value`.
std::vector<const Json*> records(const Json& value);

// Lenient rules. A missing value is passed as JSON null.
std::optional<std::int64_t> integer(const Json& value);  // numbers truncated; "+12" and " -3 " texts
std::optional<bool> boolean(const Json& value);          // true, 2, "Enable", "on"…; other texts false
std::optional<std::string> str(const Json& value);      // trimmed text, or a whole number in decimal

std::optional<std::string> loginBody(std::string_view user, std::string_view password);
std::optional<std::string> token(const Json& value);

struct DeviceInfo {
    std::optional<std::string> name;
    std::optional<std::string> model;
    std::optional<std::string> serial;
    std::optional<std::string> mac;  // normalised
    std::optional<std::string> firmware;
    std::optional<std::string> ip;
    std::optional<std::string> upTime;
    std::optional<std::int64_t> ports;
    bool operator==(const DeviceInfo&) const = default;
};

std::optional<DeviceInfo> deviceInfo(const Json& value);

}  // namespace Netgear
