#include "Matrix/MatrixState.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <utility>

#include "Foundation/Text.h"

namespace Matrix {

namespace {

using Route = std::pair<std::int64_t, std::int64_t>;  // output, input

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
bool endsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}
bool contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

std::string_view after(std::string_view s, std::size_t at, std::string_view found) {
    return s.substr(at + found.size());
}

// Character counts are in user-perceived characters.
std::string_view droppingFirst(std::string_view s, std::size_t count) {
    return s.substr(Text::prefixGraphemes(s, count).size());
}
std::string_view droppingLast(std::string_view s, std::size_t count) {
    const std::vector<std::size_t> bounds = Text::graphemeBoundaries(s);
    const std::size_t characters = bounds.size() - 1;
    if (characters <= count) return {};
    return s.substr(0, bounds[characters - count]);
}
std::size_t characterCount(std::string_view s) { return Text::graphemeBoundaries(s).size() - 1; }

// An optional sign, ASCII digits and nothing else, within 64 bits.
std::optional<std::int64_t> decimal(std::string_view s) {
    std::string_view digits = s;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
    if (!Text::isAsciiDigits(digits)) return std::nullopt;
    return Text::parseInt(s);
}

std::optional<std::int64_t> asciiNumber(std::string_view run) {
    if (!Text::isAsciiDigits(run)) return std::nullopt;
    return Text::parseInt(run);
}

// Whether the character starting at `at` is numeric, judged by its first code point.
bool numericAt(std::string_view s, std::size_t at) {
    const char32_t c = Text::decodeUtf8(s, at);
    return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

// The longest leading run of numeric characters, read as a number.
std::optional<std::int64_t> numericPrefix(std::string_view s) {
    const std::vector<std::size_t> bounds = Text::graphemeBoundaries(s);
    std::size_t end = 0;
    for (std::size_t k = 0; k + 1 < bounds.size() && numericAt(s, bounds[k]); ++k) end = bounds[k + 1];
    return asciiNumber(s.substr(0, end));
}

bool fits(std::int64_t n) { return n <= maxPorts; }
bool fits(const Route& route) { return fits(route.first) && fits(route.second); }

void avpro(std::string_view t, State& state) {
    const std::string u = Text::uppercasedUnicode(t);
    const std::size_t vs = u.find(" VS IN");
    if (!startsWith(u, "OUT") || vs == std::string::npos) return;
    const auto output = numericPrefix(droppingFirst(u, 3));
    const auto input = numericPrefix(after(u, vs, " VS IN"));
    if (output && input && fits(Route{*output, *input})) state.seen(*output, *input);
}

void atlona(std::string_view t, State& state) {
    // A status reply lists several ties, "x2AVx1,x3AVx4"; each readable one counts.
    std::vector<Route> ties;
    for (const std::string& cut : Text::split(t, ",")) {
        const std::string piece = Text::trimmed(cut);
        const std::size_t av = piece.find("AVx");
        if (!startsWith(piece, "x") || av == std::string::npos) continue;
        const auto input = numericPrefix(droppingFirst(piece, 1));
        const auto output = numericPrefix(after(piece, av, "AVx"));
        if (!input || !output) continue;
        if (!fits(Route{*output, *input})) return;
        ties.emplace_back(*output, *input);
    }
    for (const auto& [output, input] : ties) state.seen(output, input);
    if (contains(t, "Command FAILED")) state.lastError = "The matrix refused the command.";
}

void extron(std::string_view t, State& state, std::optional<PendingName> pendingName) {
    // "V12X8 A12X8": the answer to "I", the size.
    if (startsWith(t, "V") && contains(t, "X")) {
        const std::vector<std::int64_t> size = ints(Text::words(t).front());
        if (size.size() < 2 || !fits(size[0]) || !fits(size[1])) return;
        state.inputs = std::max(state.inputs, size[0]);
        state.outputs = std::max(state.outputs, size[1]);
        return;
    }
    // "Out7 In3 All": one tie, the answer to a route.
    if (contains(t, "Out") && contains(t, "In")) {
        const std::vector<std::string> tokens = Text::words(t);
        const auto first = [&](std::string_view prefix) -> std::optional<std::string_view> {
            for (const std::string& token : tokens)
                if (startsWith(token, prefix)) return droppingFirst(token, prefix.size());
            return std::nullopt;
        };
        const auto out = first("Out");
        const auto in = first("In");
        if (!out || !in || out->empty() || in->empty()) return;
        const auto output = decimal(*out);
        const auto input = decimal(*in);
        if (output && input && fits(Route{*output, *input})) state.seen(*output, *input);
        return;
    }
    // "2 1 1 4 Vid": the input of each output in turn, from output 1.
    if (endsWith(t, "Vid") || endsWith(t, "All")) {
        const std::vector<std::int64_t> inputs = ints(droppingLast(t, 3));
        if (inputs.size() < 2) return;
        if (inputs.size() > static_cast<std::size_t>(maxPorts) || !std::all_of(inputs.begin(), inputs.end(),
                                                                                [](std::int64_t n) { return fits(n); }))
            return;
        for (std::size_t p = 0; p < inputs.size(); ++p) state.routes[static_cast<std::int64_t>(p) + 1] = inputs[p];
        state.outputs = std::max(state.outputs, static_cast<std::int64_t>(inputs.size()));
        return;
    }
    // "E13": an error code. Anything else of that shape can still be a name.
    if (startsWith(t, "E") && characterCount(t) == 3 && decimal(droppingFirst(t, 1))) {
        state.lastError = "Extron error " + std::string(t);
        return;
    }
    // The answer to a name query is the bare name; "Nm…" echoes a name being set.
    if (pendingName && !startsWith(t, "Nm")) {
        auto& names = pendingName->isInput ? state.inputNames : state.outputNames;
        names[pendingName->number] = std::string(t);
    }
}

void kramer(std::string_view t, State& state) {
    const std::size_t at = t.find('@');
    if (at == std::string_view::npos) return;
    const std::string_view body = t.substr(at + 1);
    // "~01@VID 2>4 OK": input 2 feeds output 4.
    if (startsWith(body, "VID")) {
        const std::size_t gt = body.find('>');
        if (gt != std::string_view::npos) {
            const std::vector<std::string> tokens = Text::words(body.substr(0, gt));
            const auto input = decimal(tokens.empty() ? std::string_view() : std::string_view(tokens.back()));
            const auto output = numericPrefix(body.substr(gt + 1));
            if (input && output && fits(Route{*output, *input})) state.seen(*output, *input);
            return;
        }
    }
    // "~01@ROUTE 1,4,2 OK": layer, output, input; only layer 1 (video) is followed.
    if (startsWith(body, "ROUTE")) {
        const std::vector<std::int64_t> n = ints(droppingFirst(body, 5));
        if (n.size() >= 3 && n[0] == 1 && fits(Route{n[1], n[2]})) state.seen(n[1], n[2]);
        return;
    }
    // "~01@INFO-IO IN 8,OUT 4": the size, taken as reported even when smaller.
    if (startsWith(body, "INFO-IO")) {
        const std::vector<std::int64_t> n = ints(droppingFirst(body, 7));
        if (n.size() < 2 || !fits(n[0]) || !fits(n[1])) return;
        state.inputs = n[0];
        state.outputs = n[1];
        return;
    }
    if (contains(body, "ERR")) state.lastError = "Kramer: " + std::string(body);
}

// "I3" is input 3; anything that does not read is no input.
std::int64_t lightwareInput(std::string_view source) {
    return decimal(droppingFirst(source, 1)).value_or(0);
}

void lightware(std::string_view t, State& state) {
    // The current tree's status list, "…DestinationConnectionStatus=I2;I0;I1;": the input of each output in turn.
    if (startsWith(t, "pr /MEDIA/XP/VIDEO.DestinationConnectionStatus=") ||
        startsWith(t, "pw /MEDIA/XP/VIDEO.DestinationConnectionStatus=")) {
        const std::size_t eq = t.find('=');
        const std::string_view value = eq + 1 < t.size() ? t.substr(eq + 1) : t.substr(0, eq);
        std::vector<std::string> sources = Text::split(value, ";");
        if (!sources.empty() && sources.back().empty()) sources.pop_back();
        std::vector<std::int64_t> inputs;
        for (const std::string& source : sources) inputs.push_back(lightwareInput(source));
        if (inputs.size() > static_cast<std::size_t>(maxPorts) ||
            !std::all_of(inputs.begin(), inputs.end(), [](std::int64_t n) { return fits(n); }))
            return;
        state.lightwareV1 = false;
        for (std::size_t k = 0; k < inputs.size(); ++k) state.seen(static_cast<std::int64_t>(k) + 1, inputs[k]);
        return;
    }
    // The V1 tree's answer for one output, "…/V1/MEDIA/VIDEO/XP/O12.ConnectedSource=I3".
    if (contains(t, "/V1/MEDIA/VIDEO/XP/O") && contains(t, ".ConnectedSource=")) {
        const auto output = numericPrefix(after(t, t.rfind("/XP/O"), "/XP/O"));
        const std::int64_t input = lightwareInput(t.substr(t.rfind('=') + 1));
        if (output && !fits(Route{*output, input})) return;
        state.lightwareV1 = true;
        if (output) state.seen(*output, input);
        return;
    }
    // A node of the V1 tree, "n- /V1/MEDIA/VIDEO/XP/O8": the ports are counted from their names.
    if (startsWith(t, "n- /V1/MEDIA/VIDEO/XP/")) {
        const std::string_view leaf = after(t, t.rfind('/'), "/");
        const bool isOutput = startsWith(leaf, "O");
        const auto n = (isOutput || startsWith(leaf, "I")) ? decimal(droppingFirst(leaf, 1)) : std::nullopt;
        if (n && !fits(*n)) return;
        state.lightwareV1 = true;
        if (!n) return;
        std::int64_t& count = isOutput ? state.outputs : state.inputs;
        count = std::max(count, *n);
        return;
    }
    if (startsWith(t, "mE ") || startsWith(t, "pE ")) state.lastError = std::string(t);
}

}  // namespace

void State::seen(std::int64_t output, std::int64_t input) {
    routes[output] = input;
    outputs = std::max(outputs, output);
    inputs = std::max(inputs, input);
}

void apply(Brand brand, std::string_view line, State& state, std::optional<PendingName> pendingName) {
    const std::string t = Text::trimmedAll(line);
    if (t.empty()) return;
    switch (brand) {
    case Brand::avpro: avpro(t, state); return;
    case Brand::atlona: atlona(t, state); return;
    case Brand::extron: extron(t, state, pendingName); return;
    case Brand::kramer: kramer(t, state); return;
    case Brand::lightware: lightware(t, state); return;
    }
}

std::vector<std::int64_t> ints(std::string_view text) {
    const std::vector<std::size_t> bounds = Text::graphemeBoundaries(text);
    std::vector<std::int64_t> out;
    std::size_t runStart = 0;
    bool inRun = false;
    for (std::size_t k = 0; k < bounds.size(); ++k) {
        const bool numeric = k + 1 < bounds.size() && numericAt(text, bounds[k]);
        if (numeric && !inRun) {
            runStart = bounds[k];
            inRun = true;
        } else if (!numeric && inRun) {
            if (const auto n = asciiNumber(text.substr(runStart, bounds[k] - runStart))) out.push_back(*n);
            inRun = false;
        }
    }
    return out;
}

}  // namespace Matrix
