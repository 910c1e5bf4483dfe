#pragma once
// A paired Windows PC as the relay views see it: its record, its reachability after the latest refresh,
// and the adapters it reported last (none before its first successful refresh).
#include <optional>
#include <string>
#include <vector>

#include "Relay/WindowsRelay.h"

struct RemotePC {
    // A PC without a state entry counts as idle.
    enum class State { idle, loading, ready, unreachable };

    std::string id;
    std::string name;
    State state = State::idle;
    std::string message;  // why the PC is unreachable
    std::optional<std::vector<WindowsRelay::Adapter>> adapters;

    bool reachable() const { return state == State::ready; }
    bool operator==(const RemotePC&) const = default;
};
