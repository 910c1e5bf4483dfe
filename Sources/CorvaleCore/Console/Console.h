#pragma once
// What the command console talks to and what it sends: saved devices and their commands, as stored in
// the preset library. Passwords are never part of these records.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Console/ConsolePayload.h"
#include "Foundation/RawEnum.h"
#include "Foundation/Uuid.h"

struct ConsoleCommand {
    Uuid id;
    std::string name;
    std::string payload;  // written in `format`
    ConsolePayload::Format format = ConsolePayload::Format::text;
    ConsolePayload::LineEnding ending = ConsolePayload::LineEnding::none;
    std::optional<ConsolePayload::Checksum> checksum;  // absent sends like `none`, but stays absent
    std::optional<std::string> path;                   // HTTP request path; WebSocket connection path
    std::optional<std::string> httpMethod;

    // The bytes the command sends (an absent checksum sends as `none`); nothing when the payload does
    // not parse in its format.
    std::optional<std::vector<std::uint8_t>> bytes() const;

    bool operator==(const ConsoleCommand&) const = default;
};

struct ConsoleDevice {
    enum class Transport { tcp, udp, telnet, websocket, http };
    enum class Auth { none, pjlink, panasonic, sonyADCP, httpBasic, obs, telnetLogin };

    Uuid id;
    std::string name;
    std::string host;  // as typed
    std::int64_t port = 0;  // no range enforced here
    Transport transport = Transport::tcp;
    std::vector<ConsoleCommand> commands;
    std::optional<Auth> auth;  // absent and `none` both mean no login, and are kept apart
    std::optional<std::string> user;
    std::optional<std::string> onConnectHex;
    std::optional<ConsoleCommand> keepalive;
    std::optional<std::int64_t> keepaliveSeconds;
    std::optional<std::string> mac;
    std::optional<std::map<std::string, std::string>> autoReplies;  // hex to watch for -> hex to send back
    std::optional<std::string> templateID;
    std::optional<bool> tls;

    bool operator==(const ConsoleDevice&) const = default;
};

// The display text of a login kind.
std::string_view label(ConsoleDevice::Auth auth);

template <>
struct RawValues<ConsoleDevice::Transport> {
    using E = ConsoleDevice::Transport;
    static constexpr std::array table{
        std::pair{E::tcp, std::string_view("TCP")},
        std::pair{E::udp, std::string_view("UDP")},
        std::pair{E::telnet, std::string_view("Telnet")},
        std::pair{E::websocket, std::string_view("WebSocket")},
        std::pair{E::http, std::string_view("HTTP")},
    };
};

template <>
struct RawValues<ConsoleDevice::Auth> {
    using E = ConsoleDevice::Auth;
    static constexpr std::array table{
        std::pair{E::none, std::string_view("none")},
        std::pair{E::pjlink, std::string_view("pjlink")},
        std::pair{E::panasonic, std::string_view("panasonic")},
        std::pair{E::sonyADCP, std::string_view("sonyADCP")},
        std::pair{E::httpBasic, std::string_view("httpBasic")},
        std::pair{E::obs, std::string_view("obs")},
        std::pair{E::telnetLogin, std::string_view("telnetLogin")},
    };
};

void to_json(nlohmann::json& json, const ConsoleCommand& command);
void from_json(const nlohmann::json& json, ConsoleCommand& command);
void to_json(nlohmann::json& json, const ConsoleDevice& device);
void from_json(const nlohmann::json& json, ConsoleDevice& device);
