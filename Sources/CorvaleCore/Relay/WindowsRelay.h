#pragma once
// What this application and the companion Windows program "Vantrel Relay" agree on: the ports, the
// discovery probe, the JSON messages with their one encoder and decoder, and the check of adapter
// settings before they are sent. Nothing here does input or output.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Relay/RelayLabels.h"

namespace WindowsRelay {

inline constexpr std::uint16_t httpPort = 52830;
inline constexpr std::uint16_t discoveryPort = 52831;
// The probe datagram: these bytes exactly, no terminator, no length prefix.
inline constexpr std::string_view probe = "VANTREL-RELAY?";
// The 18-byte key-derivation label `info` is in RelayLabels.h, beside the proof label.

// What a relay program says about itself (discovery reply and GET "/info"). Every key is required.
struct Info {
    std::string id;
    std::string name;
    std::string os;
    std::string version;
    std::string protocol;
    std::int64_t port = 0;
    bool pairing = false;
    bool operator==(const Info&) const = default;
};

// One network adapter of the PC, as the relay reports it. Identified by `name`.
struct Adapter {
    std::string name;
    std::string description;
    std::string mac;
    bool up = false;
    std::int64_t speedMbps = 0;
    bool dhcp = false;
    std::vector<std::string> addresses;  // "address/prefix"; the first entry is the one shown and compared
    std::optional<std::string> gateway;
    std::vector<std::string> dns;
    bool carriesThisConnection = false;

    const std::string& id() const { return name; }
    // The address part of the first entry; absent without entries or when it holds nothing but "/".
    std::optional<std::string> ip() const;
    // The dotted mask of the first entry's prefix length; absent when there is no prefix of 0 to 32.
    std::optional<std::string> mask() const;
    // The first entry's address begins with "169.254.".
    bool selfAssigned() const;

    bool operator==(const Adapter&) const = default;
};

// The IPv4 configuration to put on one adapter. With `dhcp` true, ip, mask and gateway are absent.
struct Settings {
    bool dhcp = false;
    std::optional<std::string> ip;
    std::optional<std::string> mask;
    std::optional<std::string> gateway;  // an empty text means no gateway
    std::vector<std::string> dns;        // the single entry "dhcp" asks for DNS servers from DHCP
    bool force = false;                  // the adapter carries this computer's connection and the user agreed
    bool operator==(const Settings&) const = default;
};

// Body of POST "/adapters/apply".
struct ApplyRequest {
    std::string adapter;
    Settings settings;
    bool operator==(const ApplyRequest&) const = default;
};

// Body of a status-200 reply to POST "/adapters/apply".
struct ApplyResult {
    bool ok = false;
    std::string message;
    std::optional<Adapter> adapter;
    bool operator==(const ApplyResult&) const = default;
};

// Body of a refusal or error reply.
struct ErrorReply {
    std::string error;
    bool operator==(const ErrorReply&) const = default;
};

// Prefix length 0…32 to dotted mask text (values outside are clamped).
std::string mask(int prefix);

// The first problem that keeps the settings from being sent, or nothing.
std::optional<std::string> validate(const Settings& settings);

// The shared encoder: compact JSON, keys in lexicographic order, absent optionals left out. Invalid
// UTF-8 in a text is replaced rather than failing the message.
std::string encode(const Info& value);
std::string encode(const Adapter& value);
std::string encode(const std::vector<Adapter>& value);
std::string encode(const Settings& value);
std::string encode(const ApplyRequest& value);
std::string encode(const ApplyResult& value);
std::string encode(const ErrorReply& value);

// The shared decoder: a required key that is missing, null or of another JSON type fails the whole
// message; an optional key that is missing or null reads as absent; unknown keys are ignored. Integers
// must be JSON integers that fit 64 bits. Never throws.
template <class T>
std::optional<T> decode(std::string_view bytes);
template <> std::optional<Info> decode<Info>(std::string_view bytes);
template <> std::optional<Adapter> decode<Adapter>(std::string_view bytes);
template <> std::optional<std::vector<Adapter>> decode<std::vector<Adapter>>(std::string_view bytes);
template <> std::optional<Settings> decode<Settings>(std::string_view bytes);
template <> std::optional<ApplyRequest> decode<ApplyRequest>(std::string_view bytes);
template <> std::optional<ApplyResult> decode<ApplyResult>(std::string_view bytes);
template <> std::optional<ErrorReply> decode<ErrorReply>(std::string_view bytes);

// The pairing messages are JSON objects whose values are all texts ("macPub"; "session" and "relayPub";
// "macId", "macName", "proof" and "session"; "relayId" and "proof"). Written by the shared encoder;
// read as a whole: any value that is not a text makes the object unreadable.
using TextObject = std::map<std::string, std::string>;
std::string encode(const TextObject& value);
std::optional<TextObject> decodeTextObject(std::string_view bytes);

}  // namespace WindowsRelay
