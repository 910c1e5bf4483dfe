#include "Cameras/ViscaPTZ.h"

#include <algorithm>
#include <cmath>

namespace ViscaPTZ {

namespace {

constexpr double deadZone = 0.02;
constexpr std::size_t ipHeaderSize = 8;

// Inside the dead zone a stick does not move the camera. A value that is not a number is outside it.
bool inDeadZone(double magnitude) {
    return magnitude < 1 && magnitude <= deadZone;
}

// The magnitude limited to 1; a value of 1 or more, or one that is not a number, counts as 1.
double factor(double magnitude) {
    return magnitude < 1 ? magnitude : 1.0;
}

int roundedSpeed(int max, double magnitude) {
    return static_cast<int>(std::lround(static_cast<double>(max) * factor(magnitude)));
}

struct Axis {
    std::uint8_t speed;
    std::uint8_t direction;
};

Axis axis(double value, int max, std::uint8_t negative, std::uint8_t positive) {
    const double magnitude = std::fabs(value);
    if (inDeadZone(magnitude)) return {0x01, 0x03};
    const int top = std::clamp(max, 1, 255);
    int speed = std::min(roundedSpeed(top, magnitude), top);
    if (speed < 2) speed = 1;
    return {static_cast<std::uint8_t>(speed), value < 0 ? negative : positive};
}

std::uint8_t presetByte(int preset) {
    return static_cast<std::uint8_t>(std::clamp(preset, 1, 64) - 1);
}

Message onOff(std::initializer_list<std::uint8_t> head, bool on) {
    Message message(head);
    message.push_back(on ? 0x02 : 0x03);
    message.push_back(0xFF);
    return message;
}

Message memory(std::uint8_t operation, int preset) {
    return {0x81, 0x01, 0x04, 0x3F, operation, presetByte(preset), 0xFF};
}

}  // namespace

const Message& stop() {
    static const Message message{0x81, 0x01, 0x06, 0x01, 0x01, 0x01, 0x03, 0x03, 0xFF};
    return message;
}

const Message& home() {
    static const Message message{0x81, 0x01, 0x06, 0x04, 0xFF};
    return message;
}

const Message& powerInquiry() {
    static const Message message{0x81, 0x09, 0x04, 0x00, 0xFF};
    return message;
}

const Message& focusModeInquiry() {
    static const Message message{0x81, 0x09, 0x04, 0x38, 0xFF};
    return message;
}

const Message& versionInquiry() {
    static const Message message{0x81, 0x09, 0x00, 0x02, 0xFF};
    return message;
}

const Message& tallyInquiry() {
    static const Message message{0x81, 0x09, 0x7E, 0x01, 0x0A, 0xFF};
    return message;
}

Message panTilt(double pan, double tilt, int maxPan, int maxTilt) {
    const Axis p = axis(pan, maxPan, 0x01, 0x02);
    const Axis t = axis(tilt, maxTilt, 0x02, 0x01);
    return {0x81, 0x01, 0x06, 0x01, p.speed, t.speed, p.direction, t.direction, 0xFF};
}

Message zoom(double value) {
    const double magnitude = std::fabs(value);
    if (inDeadZone(magnitude)) return {0x81, 0x01, 0x04, 0x07, 0x00, 0xFF};
    const int speed = std::clamp(roundedSpeed(maxZoomSpeed, magnitude), 0, maxZoomSpeed);
    const auto base = static_cast<std::uint8_t>(value > 0 ? 0x20 : 0x30);
    return {0x81, 0x01, 0x04, 0x07, static_cast<std::uint8_t>(base + speed), 0xFF};
}

Message focus(double value) {
    // Focus has no speed, and exactly the dead zone's edge already moves it.
    std::uint8_t drive = 0x03;
    if (std::fabs(value) < deadZone)
        drive = 0x00;
    else if (value > 0)
        drive = 0x02;
    return {0x81, 0x01, 0x04, 0x08, drive, 0xFF};
}

Message autoFocus(bool on) {
    return onOff({0x81, 0x01, 0x04, 0x38}, on);
}

Message power(bool on) {
    return onOff({0x81, 0x01, 0x04, 0x00}, on);
}

Message tally(bool on) {
    return onOff({0x81, 0x01, 0x7E, 0x01, 0x0A, 0x00}, on);
}

Message recall(int preset) {
    return memory(0x02, preset);
}

Message save(int preset) {
    return memory(0x01, preset);
}

Message reset(int preset) {
    return memory(0x00, preset);
}

std::optional<Version> version(const Message& payload) {
    if (payload.size() < 6) return std::nullopt;
    const auto word = [&](std::size_t at) { return payload[at] * 256 + payload[at + 1]; };
    return Version{word(0), word(2), word(4)};
}

Reply parse(const Message& datagram) {
    const std::size_t start = datagram.size() > ipHeaderSize ? ipHeaderSize : 0;
    const std::size_t length = datagram.size() - start;
    if (length < 3 || datagram[start] != 0x90) return Unknown{};
    const std::uint8_t kind = datagram[start + 1] >> 4;
    switch (kind) {
    case 0x6:
        return Error{datagram[start + 2]};
    case 0x5:
        if (length == 3) return Completion{};
        return Inquiry{Message(datagram.begin() + static_cast<std::ptrdiff_t>(start + 2), datagram.end() - 1)};
    case 0x4:
        return Ack{};
    default:
        return Unknown{};
    }
}

}  // namespace ViscaPTZ
