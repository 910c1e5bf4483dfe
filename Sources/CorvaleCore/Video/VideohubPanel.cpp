#include "Video/VideohubPanel.h"

#include "Foundation/Text.h"

namespace Videohub::Panel {

std::string title(const State& state) { return state.model.empty() ? "Videohub" : state.model; }

std::string subtitle(const LineStatus& status, const std::string& host, const State& state) {
    if (!status.is(LineStatus::Kind::connected)) return "Blackmagic Videohub \u00B7 TCP 9990";
    return host + " \u00B7 " + std::to_string(state.inputCount) + "\u00D7" + std::to_string(state.outputCount);
}

bool offersDisconnect(const LineStatus& status) {
    return status.is(LineStatus::Kind::connected) || status.is(LineStatus::Kind::connecting);
}

Body body(const LineStatus& status, const State& state) {
    const Body waiting{false, status, std::string(idleText), std::string(symbol)};
    if (!status.is(LineStatus::Kind::connected)) return waiting;
    if (!state.outputs().empty()) return {true, status, {}, {}};
    if (!state.present || *state.present == "true") return waiting;
    if (*state.present == "false") return {false, LineStatus::failure("The Videohub Server has no router connected."), {}, {}};
    return {false, LineStatus::failure("The router needs a firmware update (" + *state.present + ")."), {}, {}};
}

std::vector<long long> matchingOutputs(const State& state, const std::string& search) {
    const std::vector<long long> outputs = state.outputs();
    if (search.empty()) return outputs;
    const std::string query = Text::lowercasedUnicode(search);
    const auto found = [&](const std::string& name) { return Text::contains(Text::lowercasedUnicode(name), query); };
    std::vector<long long> out;
    for (long long o : outputs) {
        const auto route = state.routing.find(o);
        if (found(state.outputName(o)) || (route != state.routing.end() && found(state.inputName(route->second))))
            out.push_back(o);
    }
    return out;
}

std::string sourceLine(const State& state, long long output) {
    const auto route = state.routing.find(output);
    return "\u2190 " + (route == state.routing.end() ? std::string("\u2014") : state.inputName(route->second));
}

LockMark lockMark(std::optional<Lock> lock) {
    if (lock == Lock::owned) return {"orange", "Locked by this Mac"};
    if (lock == Lock::lockedByOther) return {"red", "Locked by another client"};
    return {};
}

LockEntry lockEntry(std::optional<Lock> lock) {
    if (lock == Lock::owned) return {"Unlock", 'U'};
    if (lock == Lock::lockedByOther) return {"Force Unlock", 'F'};
    return {"Lock", 'O'};
}

std::optional<Lock> lockOf(const State& state, long long output) {
    const auto it = state.locks.find(output);
    return it == state.locks.end() ? std::nullopt : std::optional(it->second);
}

bool showsRefusal(const State& state, std::optional<long long> selected) {
    return selected && state.lastReply == "NAK";
}

}  // namespace Videohub::Panel
