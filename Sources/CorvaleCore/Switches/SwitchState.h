#pragma once
// The connection state of one managed switch, as its service publishes it.
#include <optional>
#include <string>

struct SwitchState {
    enum class Kind { needsLogin, failed, idle, loading, ready };
    Kind kind = Kind::idle;
    std::optional<std::string> message;  // needsLogin: why, if known; failed: what went wrong
    bool operator==(const SwitchState&) const = default;

    static SwitchState needsLogin(std::optional<std::string> why = std::nullopt) { return {Kind::needsLogin, std::move(why)}; }
    static SwitchState failed(std::string message) { return {Kind::failed, std::move(message)}; }
    static SwitchState loading() { return {Kind::loading, std::nullopt}; }
    static SwitchState ready() { return {Kind::ready, std::nullopt}; }
};
