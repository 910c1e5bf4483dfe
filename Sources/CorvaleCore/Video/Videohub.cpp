#include "Video/Videohub.h"

#include <algorithm>
#include <functional>

namespace Videohub {

namespace {

bool validIndex(long long index) { return index >= 0 && index < maxPorts; }

// Splits at the first space: an index before it, the untrimmed rest after it.
std::optional<std::pair<long long, std::string_view>> pair(std::string_view line) {
    const std::size_t space = line.find(' ');
    const auto index = integer(line.substr(0, space));
    if (!index || !validIndex(*index)) return std::nullopt;
    return std::pair{*index, space == std::string_view::npos ? std::string_view() : line.substr(space + 1)};
}

void applyDevice(State& state, const std::vector<std::string>& lines) {
    std::map<std::string, std::string, std::less<>> fields;
    for (const std::string& line : lines) {
        const std::size_t colon = line.find(": ");
        if (colon == std::string::npos) continue;
        fields[line.substr(0, colon)] = line.substr(colon + 2);
    }
    const auto field = [&](std::string_view key) -> const std::string* {
        const auto it = fields.find(key);
        return it == fields.end() ? nullptr : &it->second;
    };
    state.present = field("Device present") ? std::optional(*field("Device present")) : std::nullopt;
    if (const auto* name = field("Model name")) state.model = *name;
    const auto count = [&](std::string_view key, long long& into) {
        const auto* text = field(key);
        if (!text) return;
        const auto value = integer(*text);
        if (value && *value >= 0 && *value <= maxPorts) into = *value;
    };
    count("Video inputs", state.inputCount);
    count("Video outputs", state.outputCount);
}

std::string name(const std::map<long long, std::string>& labels, long long index, std::string_view word) {
    const auto it = labels.find(index);
    if (it != labels.end() && !it->second.empty()) return it->second;
    return std::string(word) + std::to_string(index + 1);
}

std::vector<long long> indices(long long count, const std::map<long long, std::string>& labels) {
    long long n = std::max(count, 0LL);
    if (!labels.empty()) n = std::max(n, labels.rbegin()->first + 1);
    std::vector<long long> out;
    out.reserve(static_cast<std::size_t>(n));
    for (long long i = 0; i < n; ++i) out.push_back(i);
    return out;
}

std::string flattened(std::string_view name) {
    std::string out(name);
    for (char& c : out)
        if (c == '\n' || c == '\r') c = ' ';
    return out;
}

std::string block(std::string_view header, long long index, std::string_view rest) {
    std::string out(header);
    out += ":\n";
    out += std::to_string(index);
    out += ' ';
    out += rest;
    out += "\n\n";
    return out;
}

}  // namespace

std::optional<Lock> lockFrom(char c) {
    switch (c) {
    case 'U': return Lock::unlocked;
    case 'O': return Lock::owned;
    case 'L': return Lock::lockedByOther;
    default: return std::nullopt;
    }
}


std::optional<Block> Parser::feed(std::string_view line) {
    while (!line.empty() && line.front() == '\r') line.remove_prefix(1);
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) {
        if (m_header) {
            m_size += line.size();
            if (m_size > maxBlock) {
                m_header.reset();
                m_lines.clear();
                m_size = 0;
                return std::nullopt;
            }
            m_lines.emplace_back(line);
        } else {
            if (line.back() == ':') line.remove_suffix(1);
            m_header = std::string(line);
        }
        return std::nullopt;
    }
    std::optional<Block> done;
    if (m_header) done = Block{std::move(*m_header), std::move(m_lines)};
    m_header.reset();
    m_lines.clear();
    m_size = 0;
    return done;
}

void State::apply(const std::string& header, const std::vector<std::string>& lines) {
    if (header == "VIDEOHUB DEVICE") {
        applyDevice(*this, lines);
    } else if (header == "INPUT LABELS" || header == "OUTPUT LABELS") {
        auto& labels = header == "INPUT LABELS" ? inputLabels : outputLabels;
        for (const std::string& line : lines)
            if (const auto entry = pair(line)) labels[entry->first] = std::string(entry->second);
    } else if (header == "VIDEO OUTPUT ROUTING") {
        for (const std::string& line : lines) {
            const auto entry = pair(line);
            if (!entry) continue;
            if (const auto input = integer(entry->second); input && validIndex(*input)) routing[entry->first] = *input;
        }
    } else if (header == "VIDEO OUTPUT LOCKS") {
        for (const std::string& line : lines) {
            const auto entry = pair(line);
            if (!entry || entry->second.empty()) continue;
            if (const auto value = lockFrom(entry->second.front())) locks[entry->first] = *value;
        }
    } else if (header == "ACK" || header == "NAK") {
        lastReply = header;
    }
}

std::string State::inputName(long long index) const { return name(inputLabels, index, "Input "); }
std::string State::outputName(long long index) const { return name(outputLabels, index, "Output "); }
std::vector<long long> State::inputs() const { return indices(inputCount, inputLabels); }
std::vector<long long> State::outputs() const { return indices(outputCount, outputLabels); }

std::string route(long long output, long long input) {
    return block("VIDEO OUTPUT ROUTING", output, std::to_string(input));
}
std::string lock(long long output, char c) { return block("VIDEO OUTPUT LOCKS", output, std::string_view(&c, 1)); }
std::string labelInput(long long input, std::string_view name) { return block("INPUT LABELS", input, flattened(name)); }
std::string labelOutput(long long output, std::string_view name) {
    return block("OUTPUT LABELS", output, flattened(name));
}

}  // namespace Videohub
