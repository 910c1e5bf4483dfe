#pragma once
// Runs the Q-SYS framer and reply readers on one input and reports broken promises. Shared by the
// robustness test and the fuzz target. Received JSON may nest without limit, so nothing here copies,
// compares or writes a whole received value (those walk it recursively).
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Audio/QSYS.h"

namespace QSYSExercise {

// What the readers make of one message, written out so that readings can be compared (a NaN read from
// "nan" equals itself here).
struct Reading {
    std::vector<QSYS::Component> components;
    std::vector<QSYS::Control> controls;
    std::vector<QSYS::Change> changes;
    QSYS::Status status;
};

inline void describe(std::string& out, const std::optional<double>& number) {
    char buffer[64];
    const auto end = number ? std::to_chars(buffer, buffer + sizeof buffer, *number).ptr : buffer;
    out.append(number ? std::string_view(buffer, static_cast<std::size_t>(end - buffer)) : "absent").append("|");
}

inline std::string describe(const Reading& reading) {
    std::string out;
    for (const auto& c : reading.components) out += c.name + "|" + c.type + "|";
    for (const auto& c : reading.controls) {
        out += c.name + "|" + c.type + "|" + c.string + (c.writable ? "|w|" : "|r|");
        for (const auto& number : {c.value, c.position, c.min, c.max}) describe(out, number);
    }
    for (const auto& c : reading.changes) {
        out += (c.component ? *c.component : std::string("absent")) + "|" + c.name + "|" + c.string + "|";
        describe(out, c.value);
        describe(out, c.position);
    }
    out += reading.status.platform + "|" + reading.status.state + "|" + reading.status.design +
           (reading.status.emulator ? "|e" : "|-");
    return out;
}

inline const nlohmann::json& memberOrNull(const nlohmann::json& object, const char* key) {
    static const nlohmann::json null;
    const auto it = object.find(key);
    return it == object.end() ? null : *it;
}

inline std::vector<Reading> read(const std::vector<nlohmann::json>& messages) {
    std::vector<Reading> readings;
    for (const auto& message : messages) {
        Reading reading;
        const auto& result = memberOrNull(message, "result");
        reading.components = QSYS::components(result);
        reading.controls = QSYS::controls(result);
        reading.changes = QSYS::changes(result);
        reading.status.apply(result);
        reading.status.apply(memberOrNull(message, "params"));
        readings.push_back(std::move(reading));
    }
    return readings;
}

inline std::vector<std::string> described(const std::vector<nlohmann::json>& messages) {
    std::vector<std::string> out;
    for (const auto& reading : read(messages)) out.push_back(describe(reading));
    return out;
}

// One request ends in exactly one zero byte and holds no other.
inline bool framed(const std::string& bytes) {
    return !bytes.empty() && bytes.back() == '\0' && bytes.find('\0') == bytes.size() - 1;
}

}  // namespace QSYSExercise

inline std::vector<std::string> exerciseQSYS(std::string_view input) {
    using namespace QSYSExercise;
    std::vector<std::string> broken;
    const auto check = [&](bool holds, const char* what) {
        if (!holds) broken.emplace_back(what);
    };

    // A small limit, so that dropping an overlong message is exercised too.
    const std::size_t limit = 4096;
    QSYS::Framer whole(limit);
    const auto messages = whole.feed(input);
    check(whole.pending() <= limit, "framer above its bound");
    for (const auto& message : messages) check(message.is_object(), "framer let a non-object through");
    const auto readings = read(messages);
    const auto descriptions = described(messages);

    // The same bytes in two reads, and in reads of 7 bytes, give the same messages.
    QSYS::Framer halves(limit);
    auto again = halves.feed(input.substr(0, input.size() / 2));
    for (auto& message : halves.feed(input.substr(input.size() / 2))) again.push_back(std::move(message));
    check(again.size() == messages.size() && described(again) == descriptions, "two reads changed the messages");
    QSYS::Framer small(limit);
    std::vector<nlohmann::json> pieces;
    for (std::size_t at = 0; at < input.size(); at += 7) {
        for (auto& message : small.feed(input.substr(at, 7))) pieces.push_back(std::move(message));
        check(small.pending() <= limit, "framer above its bound");
    }
    check(pieces.size() == messages.size() && described(pieces) == descriptions, "small reads changed the messages");

    for (const auto& reading : readings) {
        for (const auto& control : reading.controls) {
            check(!control.isNumeric() || (control.min && control.max), "numeric control without bounds");
            for (const double value : {0.0, 0.5, -12.5, std::nan(""), HUGE_VAL}) {
                const auto call = QSYS::set("Gain 1", control, value);
                check(call.has_value() == (control.isBoolean() || std::isfinite(value)), "set built the wrong thing");
                if (call) check(framed(call->bytes(11)), "set request badly framed");
            }
            check(framed(QSYS::trigger("Gain 1", control).bytes(12)), "trigger request badly framed");
        }
        check(framed(QSYS::addComponentControls("Gain 1", reading.controls).bytes(13)), "group request badly framed");
        for (const auto& component : reading.components)
            check(framed(QSYS::getControls(component.name).bytes(14)), "controls request badly framed");
    }
    // Whatever the input, a request is one framed message, or the zero byte alone.
    check(framed(QSYS::request(input, nlohmann::json::object(), 15)), "request with any method badly framed");
    check(framed(QSYS::request("Component.Set", std::string(input))), "request with any params badly framed");
    return broken;
}
