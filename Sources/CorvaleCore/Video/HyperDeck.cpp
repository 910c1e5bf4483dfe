#include "Video/HyperDeck.h"


namespace HyperDeck {

namespace {

std::string_view withoutCR(std::string_view line) {
    while (!line.empty() && line.front() == '\r') line.remove_prefix(1);
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

const char* boolText(bool value) { return value ? "true" : "false"; }

void applyTransport(State& state, const std::map<std::string, std::string>& params) {
    const auto value = [&](const char* key) -> const std::string* {
        const auto it = params.find(key);
        return it == params.end() ? nullptr : &it->second;
    };
    if (const auto* v = value("status")) state.status = *v;
    if (const auto* v = value("speed"))
        if (const auto speed = integer(*v)) state.speed = *speed;
    if (const auto* v = value("clip id")) state.clipID = integer(*v);
    if (const auto* v = value("slot id")) state.slotID = *v;
    if (const auto* v = value("timecode")) state.timecode = *v;
    if (const auto* v = value("display timecode")) state.displayTimecode = *v;
    if (const auto* v = value("video format")) state.videoFormat = *v;
    if (const auto* v = value("input video format")) state.inputVideoFormat = *v;
    if (const auto* v = value("loop")) state.loop = *v == "true";
    if (const auto* v = value("single clip")) state.singleClip = *v == "true";
}

}  // namespace


std::optional<Response> Parser::feed(std::string_view raw) {
    const std::string_view line = withoutCR(raw);
    if (m_pending) {
        if (line.empty()) {
            std::optional<Response> done = std::move(m_pending);
            m_pending.reset();
            m_size = 0;
            return done;
        }
        m_size += line.size();
        if (m_size > maxResponse) {
            m_pending.reset();
            m_size = 0;
            return std::nullopt;
        }
        m_pending->lines.emplace_back(line);
        if (const std::size_t colon = line.find(": "); colon != std::string_view::npos)
            m_pending->params[std::string(line.substr(0, colon))] = std::string(line.substr(colon + 2));
        return std::nullopt;
    }
    if (line.size() < 3) return std::nullopt;
    const auto code = integer(line.substr(0, 3));
    if (!code) return std::nullopt;
    Response response;
    response.code = *code;
    response.text = line.size() >= 5 ? std::string(line.substr(4)) : std::string();
    if (!response.text.empty() && response.text.back() == ':') {
        response.text.pop_back();
        m_pending = std::move(response);
        m_size = 0;
        return std::nullopt;
    }
    return response;
}

std::optional<Clip> State::parseClip(std::string_view line) {
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const auto id = integer(line.substr(0, colon));
    if (!id) return std::nullopt;
    std::vector<std::string_view> pieces;
    std::string_view rest = line.substr(colon + 1);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.remove_suffix(1);
    std::size_t start = 0;
    while (start <= rest.size()) {
        const std::size_t space = rest.find(' ', start);
        const std::size_t end = space == std::string_view::npos ? rest.size() : space;
        if (end > start) pieces.push_back(rest.substr(start, end - start));
        if (space == std::string_view::npos) break;
        start = space + 1;
    }
    if (pieces.size() < 3) return std::nullopt;
    Clip clip;
    clip.id = *id;
    clip.duration = std::string(pieces.back());
    clip.start = std::string(pieces[pieces.size() - 2]);
    for (std::size_t i = 0; i + 2 < pieces.size(); ++i) {
        if (i > 0) clip.name += ' ';
        clip.name += pieces[i];
    }
    return clip;
}

void State::apply(const Response& r) {
    const auto param = [&](const char* key) -> const std::string* {
        const auto it = r.params.find(key);
        return it == r.params.end() ? nullptr : &it->second;
    };
    if (r.code >= 100 && r.code <= 199) {
        lastError = std::to_string(r.code) + " " + r.text;
        return;
    }
    switch (r.code) {
    case 200: lastError.reset(); break;
    case 202:
    case 502:
        if (const auto* slot = param("slot id"))
            for (const auto& [key, value] : r.params) mediaSlots[*slot][key] = value;
        break;
    case 204:
        if (const auto* v = param("name")) name = *v;
        [[fallthrough]];
    case 500:
        if (const auto* v = param("model")) model = *v;
        if (const auto* v = param("protocol version")) protocolVersion = *v;
        break;
    case 205:
        clips.clear();
        for (const std::string& line : r.lines)
            if (auto clip = parseClip(line)) clips.push_back(std::move(*clip));
        break;
    case 208:
    case 508: applyTransport(*this, r.params); break;
    case 210:
    case 510:
        if (const auto* v = param("enabled")) remoteEnabled = *v == "true";
        break;
    default: break;
    }
}

bool State::isPlaying() const {
    return status == "play" || status == "forward" || status == "rewind" || status == "shuttle";
}

std::string recordNamed(std::string_view name) { return "record: name: " + std::string(name); }
std::string playWith(bool loop, bool singleClip) {
    return std::string("play: loop: ") + boolText(loop) + " single clip: " + boolText(singleClip);
}
std::string gotoClip(long long clip) { return "goto: clip id: " + std::to_string(clip); }
std::string preview(bool enable) { return std::string("preview: enable: ") + boolText(enable); }
std::string selectSlot(long long slot) { return "slot select: slot id: " + std::to_string(slot); }

}  // namespace HyperDeck
