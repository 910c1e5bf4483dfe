#include "Video/ATEMPanel.h"

#include "Foundation/RecentHosts.h"
#include "Foundation/Text.h"

namespace ATEM::Panel {

namespace {

template <class Map>
auto entry(const Map& map, int bank) -> std::optional<typename Map::mapped_type> {
    const auto found = map.find(bank);
    if (found == map.end()) return std::nullopt;
    return found->second;
}

}  // namespace

Header header(const ConnectionStatus& status, const std::string& host, const State& state) {
    using Kind = ConnectionStatus::Kind;
    Header out;
    if (status.kind == Kind::connected) {
        out.title = state.product.empty() ? "ATEM" : state.product;
        out.subtitle = host;
    } else {
        out.title = "ATEM Switcher";
        out.subtitle = "Blackmagic ATEM";
    }
    out.showsDisconnect = status.kind == Kind::connected || status.kind == Kind::connecting;
    return out;
}

bool canConnect(std::string_view hostDraft) { return !RecentHosts::cleaned(hostDraft).empty(); }

Content content(const ConnectionStatus& status, const std::string& host) {
    using Kind = ConnectionStatus::Kind;
    switch (status.kind) {
    case Kind::idle: return {Content::Kind::placeholder, std::string(idleMessage), std::string(symbol)};
    case Kind::connecting: return {Content::Kind::connecting, "Connecting to " + host + "\u2026", {}};
    case Kind::connected: return {Content::Kind::surface, {}, {}};
    case Kind::failed: return {Content::Kind::placeholder, status.message, std::string(failureSymbol)};
    }
    return {};
}

std::string initialDraft(const std::string& draft, const std::string& clientHost, const std::vector<std::string>& recent) {
    if (!draft.empty()) return draft;
    if (!clientHost.empty()) return clientHost;
    return recent.empty() ? std::string() : recent.front();
}

int bank(int me, const State& state) { return me >= 0 && me < state.mixEffects ? me : 0; }

std::vector<std::string> bankLabels(const State& state) {
    std::vector<std::string> labels;
    if (state.mixEffects < 2) return labels;
    for (int i = 0; i < state.mixEffects; ++i) labels.push_back("M/E " + Text::formatInt(i + 1));
    return labels;
}

std::vector<SourceButton> bus(const std::vector<Input>& sources, std::optional<std::uint16_t> active) {
    std::vector<SourceButton> out;
    out.reserve(sources.size());
    for (const Input& input : sources) {
        const std::string id = Text::formatInt(input.id);
        out.push_back({input.id, input.shortName.empty() ? id : input.shortName, input.longName,
                       input.longName + " (source " + id + ")", active == input.id});
    }
    return out;
}

std::optional<std::uint16_t> programSource(const State& state, int bank) { return entry(state.program, bank); }
std::optional<std::uint16_t> previewSource(const State& state, int bank) { return entry(state.preview, bank); }

Actions actions(const State& state, int bank) {
    Actions out;
    out.fadedToBlack = entry(state.fadeToBlack, bank).value_or(false);
    out.showsRecord = state.recordingSupported();
    out.recording = state.isRecording();
    out.showsStream = state.streamingSupported();
    out.streaming = state.isStreaming();
    return out;
}

std::vector<MacroButton> macros(const State& state) {
    std::vector<MacroButton> out;
    for (const auto& [index, name] : state.macros)
        out.push_back({index, name.empty() ? "Macro " + Text::formatInt(index + 1) : name, state.macroRunning == index});
    return out;
}

bool showsStopMacro(const State& state) { return state.macroRunning.has_value(); }

}  // namespace ATEM::Panel
