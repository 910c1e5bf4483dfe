#pragma once
// Every VISCA command and inquiry sent to a PTZ camera (camera address 1), the stick arithmetic that turns
// normalised values into VISCA speed and direction bytes, and the classification of what a camera sends
// back. Messages carry no VISCA-over-IP header; ViscaIP wraps them.
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace ViscaPTZ {

using Message = std::vector<std::uint8_t>;

inline constexpr std::uint16_t port = 52381;
inline constexpr int maxPanTiltSpeed = 23;
inline constexpr int maxZoomSpeed = 7;

// What a camera sent back.
struct Error {
    std::uint8_t code = 0;
    bool operator==(const Error&) const = default;
};
struct Inquiry {
    Message payload;
    bool operator==(const Inquiry&) const = default;
};
struct Ack {
    bool operator==(const Ack&) const = default;
};
struct Completion {
    bool operator==(const Completion&) const = default;
};
struct Unknown {
    bool operator==(const Unknown&) const = default;
};
using Reply = std::variant<Error, Inquiry, Ack, Completion, Unknown>;

struct Version {
    int vendor = 0;
    int model = 0;
    int rom = 0;
    bool operator==(const Version&) const = default;
};

// Fixed messages.
const Message& stop();
const Message& home();
const Message& powerInquiry();
const Message& focusModeInquiry();
const Message& versionInquiry();
const Message& tallyInquiry();

// Pan and tilt in -1…1 with the highest speed byte of each axis (1…255).
Message panTilt(double pan, double tilt, int maxPan = maxPanTiltSpeed, int maxTilt = maxPanTiltSpeed);
Message zoom(double value);
Message focus(double value);
Message autoFocus(bool on);
Message power(bool on);
Message tally(bool on);
// Presets are counted from 1 here and from 0 by the camera; the camera's number is held to 0…63.
Message recall(int preset);
Message save(int preset);
Message reset(int preset);

// The payload of a version-inquiry reply: vendor, model and ROM version, each big-endian 16-bit.
std::optional<Version> version(const Message& payload);
// One received datagram, with or without its 8-byte VISCA-over-IP header.
Reply parse(const Message& datagram);

}  // namespace ViscaPTZ
