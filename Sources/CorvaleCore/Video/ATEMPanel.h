#pragma once
// What the ATEM panel shows, as values: the header's texts, the content for the session's status, the
// bus rows, the action row and the macros. The widget only draws these and sends the builders' blocks.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Video/ATEMState.h"

namespace ATEM {

// The status a client publishes; `message` is shown for `failed` only.
struct ConnectionStatus {
    enum class Kind { idle, connecting, connected, failed };
    Kind kind = Kind::idle;
    std::string message;

    static ConnectionStatus idle() { return {}; }
    static ConnectionStatus connecting() { return {Kind::connecting, {}}; }
    static ConnectionStatus connected() { return {Kind::connected, {}}; }
    static ConnectionStatus failed(std::string message) { return {Kind::failed, std::move(message)}; }
    bool operator==(const ConnectionStatus&) const = default;
};

namespace Panel {

inline constexpr std::string_view recentKey = "atem.recent";
inline constexpr std::string_view symbol = "rectangle.split.3x1";
inline constexpr std::string_view failureSymbol = "exclamationmark.triangle";
inline constexpr std::string_view idleMessage = "Enter the switcher's IP address and connect.";
inline constexpr std::string_view footnote =
    "Uses the ATEM control protocol on UDP 9910 \u2014 the same one ATEM Software Control and Companion use.";

struct Header {
    std::string title;
    std::string subtitle;
    bool showsDisconnect = false;  // while connected or connecting; otherwise "Connect"
    bool operator==(const Header&) const = default;
};
Header header(const ConnectionStatus& status, const std::string& host, const State& state);
// "Connect" is enabled, and Return connects, only for an address that is not blank.
bool canConnect(std::string_view hostDraft);

struct Content {
    enum class Kind { placeholder, connecting, surface };
    Kind kind = Kind::placeholder;
    std::string text;    // the placeholder's message, or the progress label
    std::string symbol;  // the placeholder's symbol
    bool operator==(const Content&) const = default;
};
Content content(const ConnectionStatus& status, const std::string& host);

// The address field's text when the panel comes on screen without a request: the field as it is when it
// holds anything, else the client's host, else the most recent host.
std::string initialDraft(const std::string& draft, const std::string& clientHost, const std::vector<std::string>& recent);

// The bank the controls address: the chosen one, or bank 0 while the chosen one is beyond the
// switcher's banks (a smaller switcher connected since the choice). The choice itself is kept.
int bank(int me, const State& state);
// The M/E picker's segment labels ("M/E 1" …); none for a switcher with one bank.
std::vector<std::string> bankLabels(const State& state);

struct SourceButton {
    std::uint16_t id = 0;
    std::string title;     // short name, or the id when it has none
    std::string subtitle;  // long name
    std::string tooltip;
    bool active = false;
    bool operator==(const SourceButton&) const = default;
};
std::vector<SourceButton> bus(const std::vector<Input>& sources, std::optional<std::uint16_t> active);
std::optional<std::uint16_t> programSource(const State& state, int bank);
std::optional<std::uint16_t> previewSource(const State& state, int bank);

struct Actions {
    bool fadedToBlack = false;  // "FTB" drawn red, "Faded to black" shown
    bool showsRecord = false;
    bool recording = false;
    bool showsStream = false;
    bool streaming = false;
    bool operator==(const Actions&) const = default;
};
Actions actions(const State& state, int bank);

struct MacroButton {
    int index = 0;
    std::string label;
    bool running = false;
    bool operator==(const MacroButton&) const = default;
};
// In ascending index order; none hides the section.
std::vector<MacroButton> macros(const State& state);
bool showsStopMacro(const State& state);

}  // namespace Panel
}  // namespace ATEM
