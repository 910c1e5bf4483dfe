#include "Console/Console.h"

#include "Foundation/JsonRead.h"

std::string_view label(ConsoleDevice::Auth auth) {
    switch (auth) {
    case ConsoleDevice::Auth::none: return "None";
    case ConsoleDevice::Auth::pjlink: return "PJLink password";
    case ConsoleDevice::Auth::panasonic: return "Panasonic NTCONTROL";
    case ConsoleDevice::Auth::sonyADCP: return "Sony ADCP password";
    case ConsoleDevice::Auth::httpBasic: return "HTTP user + password";
    case ConsoleDevice::Auth::obs: return "OBS WebSocket";
    case ConsoleDevice::Auth::telnetLogin: return "Telnet login (user + password)";
    }
    return {};
}

std::optional<std::vector<std::uint8_t>> ConsoleCommand::bytes() const {
    return ConsolePayload::encode(payload, format, ending, checksum.value_or(ConsolePayload::Checksum::none));
}

void to_json(nlohmann::json& json, const ConsoleCommand& command) {
    json = {
        {"id", command.id},
        {"name", command.name},
        {"payload", command.payload},
        {"format", JsonWrite::value(command.format)},
        {"ending", JsonWrite::value(command.ending)},
    };
    JsonWrite::optional(json, "checksum", command.checksum);
    JsonWrite::optional(json, "path", command.path);
    JsonWrite::optional(json, "httpMethod", command.httpMethod);
}

void from_json(const nlohmann::json& json, ConsoleCommand& command) {
    using namespace JsonRead;
    command.id = required<Uuid>(json, "id");
    command.name = required<std::string>(json, "name");
    command.payload = required<std::string>(json, "payload");
    command.format = required<ConsolePayload::Format>(json, "format");
    command.ending = required<ConsolePayload::LineEnding>(json, "ending");
    command.checksum = optional<ConsolePayload::Checksum>(json, "checksum");
    command.path = optional<std::string>(json, "path");
    command.httpMethod = optional<std::string>(json, "httpMethod");
}

void to_json(nlohmann::json& json, const ConsoleDevice& device) {
    json = {
        {"id", device.id},
        {"name", device.name},
        {"host", device.host},
        {"port", device.port},
        {"transport", JsonWrite::value(device.transport)},
        {"commands", device.commands},
    };
    JsonWrite::optional(json, "auth", device.auth);
    JsonWrite::optional(json, "user", device.user);
    JsonWrite::optional(json, "onConnectHex", device.onConnectHex);
    JsonWrite::optional(json, "keepalive", device.keepalive);
    JsonWrite::optional(json, "keepaliveSeconds", device.keepaliveSeconds);
    JsonWrite::optional(json, "mac", device.mac);
    JsonWrite::optional(json, "autoReplies", device.autoReplies);
    JsonWrite::optional(json, "templateID", device.templateID);
    JsonWrite::optional(json, "tls", device.tls);
}

void from_json(const nlohmann::json& json, ConsoleDevice& device) {
    using namespace JsonRead;
    device.id = required<Uuid>(json, "id");
    device.name = required<std::string>(json, "name");
    device.host = required<std::string>(json, "host");
    device.port = required<std::int64_t>(json, "port");
    device.transport = required<ConsoleDevice::Transport>(json, "transport");
    device.commands = required<std::vector<ConsoleCommand>>(json, "commands");
    device.auth = optional<ConsoleDevice::Auth>(json, "auth");
    device.user = optional<std::string>(json, "user");
    device.onConnectHex = optional<std::string>(json, "onConnectHex");
    device.keepalive = optional<ConsoleCommand>(json, "keepalive");
    device.keepaliveSeconds = optional<std::int64_t>(json, "keepaliveSeconds");
    device.mac = optional<std::string>(json, "mac");
    device.autoReplies = optional<std::map<std::string, std::string>>(json, "autoReplies");
    device.templateID = optional<std::string>(json, "templateID");
    device.tls = optional<bool>(json, "tls");
}
