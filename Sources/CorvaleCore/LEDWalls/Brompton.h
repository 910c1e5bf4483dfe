#pragma once
// The HTTP control interface of Brompton Tessera LED processors: the resources read and written, their
// URLs, the body of a write, how a reply is read and how an error reply is recognised, and the snapshot of
// one processor that the replies are folded into.
//
// Every resource lives at "http://<host>/api/<path>"; GET reads it, PUT with {"data": value} writes it, and
// the processor answers {"data": value}, or an object carrying "response-code" when it refuses.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "Foundation/RawEnum.h"

namespace Brompton {

// The resources, in the order a full read goes through them.
enum class Path {
    processorName,
    processorType,
    project,
    brightness,
    blackout,
    freeze,
    testPattern,
    testPatternType,
    presetNumber,
    presetName,
    inputType,
    inputNumber,
};

}  // namespace Brompton

template <>
struct RawValues<Brompton::Path> {
    static constexpr std::array table{
        std::pair{Brompton::Path::processorName, std::string_view("system/processor-name")},
        std::pair{Brompton::Path::processorType, std::string_view("system/processor-type")},
        std::pair{Brompton::Path::project, std::string_view("project/name")},
        std::pair{Brompton::Path::brightness, std::string_view("output/global-colour/brightness")},
        std::pair{Brompton::Path::blackout, std::string_view("override/blackout/enabled")},
        std::pair{Brompton::Path::freeze, std::string_view("override/freeze/enabled")},
        std::pair{Brompton::Path::testPattern, std::string_view("override/test-pattern/enabled")},
        std::pair{Brompton::Path::testPatternType, std::string_view("override/test-pattern/type")},
        std::pair{Brompton::Path::presetNumber, std::string_view("presets/active/number")},
        std::pair{Brompton::Path::presetName, std::string_view("presets/active/name")},
        std::pair{Brompton::Path::inputType, std::string_view("input/active/source/port-type")},
        std::pair{Brompton::Path::inputNumber, std::string_view("input/active/source/port-number")},
    };
};

namespace Brompton {

inline constexpr std::array<std::string_view, 23> testPatterns{
    "brompton",
    "red",
    "green",
    "blue",
    "cyan",
    "magenta",
    "yellow",
    "white",
    "black",
    "grid",
    "scrolling-grid",
    "checkerboard",
    "scrolling-checkerboard",
    "colour-bars",
    "scrolling-colour-bars",
    "gradient",
    "scrolling-gradient",
    "strobe",
    "smpte-bars",
    "scrolling-smpte-bars",
    "custom-colour",
    "forty-five-degree-grid",
    "scrolling-forty-five-degree-grid",
};

inline constexpr std::array<std::string_view, 3> inputTypes{"dvi", "hdmi", "sdi"};

// A value to write.
using WriteValue = std::variant<bool, std::int64_t, std::string>;

// "http://" + host + "/api/" + path. The host is a name or an address, optionally followed by ":port" (an
// IPv6 address in brackets); anything else, such as text that would move the request to another authority
// or path ("@", "/", "?", "#", spaces), gives nothing.
std::optional<std::string> url(std::string_view host, std::string_view path);
std::optional<std::string> url(std::string_view host, Path path);

// {"data":value}, compact; nothing when a text is not valid UTF-8.
std::optional<std::string> body(const WriteValue& value);

// The value of a reply: the only member of a top-level object that has exactly one member and no
// "response-code". Nothing for anything else.
std::optional<nlohmann::json> value(std::string_view reply);

// The text under "response-code" when the reply is an object holding a string there.
std::optional<std::string> error(std::string_view reply);

// What is known of one processor. A field that is empty (optional) has not been read yet, or its last
// reply held a value of an unusable kind.
struct State {
    std::string name;
    std::string type;
    std::string project;
    std::optional<std::int64_t> brightness;
    std::optional<bool> blackout;
    std::optional<bool> freeze;
    std::optional<bool> testPattern;
    std::optional<std::string> pattern;
    std::optional<std::int64_t> preset;
    std::optional<std::string> presetName;
    std::optional<std::string> inputType;
    std::optional<std::int64_t> inputNumber;
    std::optional<std::string> lastError;  // "<path>: <error text>" of the most recent error reply

    // Folds a reply's value into the one field that `path` fills.
    void apply(Path path, const nlohmann::json& value);

    bool operator==(const State&) const = default;
};

// How the fields take a reply's value: text fields take strings as they stand and numbers or Booleans as
// decimal text ("1" and "0" for Booleans); integer fields take numbers truncated toward zero, Booleans as 1
// and 0, and strings that are a whole decimal number; Boolean fields take Booleans, numbers as not zero, and
// strings as exactly "true". Anything else, and numbers outside the 64-bit range, gives nothing.
std::optional<std::string> textOf(const nlohmann::json& value);
std::optional<std::int64_t> integerOf(const nlohmann::json& value);
std::optional<bool> booleanOf(const nlohmann::json& value);

}  // namespace Brompton
