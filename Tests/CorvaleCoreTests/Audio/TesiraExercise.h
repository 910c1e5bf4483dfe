#pragma once
// Runs the Tesira receive path (Telnet filter, line cutter, reply parser) and the field readers on one
// input and reports broken promises. Shared by the robustness test and the fuzz target.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Audio/Tesira.h"
#include "Console/Telnet.h"
#include "Foundation/LineCutter.h"
#include "Foundation/Text.h"

namespace TesiraExercise {

inline bool hasEdgeSpace(const std::string& text) {
    return Text::trimmed(text) != text;
}

// Every reader on one text; the promises each makes whatever the text.
inline void readFields(std::string_view text, std::vector<std::string>& broken) {
    const auto check = [&](bool holds, const char* what) {
        if (!holds) broken.emplace_back(what);
    };
    for (const char* name : {"value", "list", "publishToken"}) {
        const auto value = Tesira::field(name, text);
        if (!value) continue;
        check(text.find(*value) != std::string_view::npos, "field not taken from the text");
        if (!value->starts_with('[') && !value->starts_with('"'))
            check(value->find(' ') == std::string::npos, "bare field holds a space");
    }
    if (Tesira::number(text) || Tesira::boolean(text)) check(Tesira::field("value", text).has_value(), "value from nowhere");
    for (const auto& element : Tesira::list(text)) check(element.find('"') == std::string::npos, "list element with a quote");
    if (const auto count = Tesira::channelCount(text)) check(*count >= 1 && *count <= Tesira::maxChannels, "channel count out of range");
    check(std::isfinite(Tesira::levelBound(text, Tesira::Block::defaultMinLevel)), "level bound not finite");
    const std::string tag = Tesira::tag(text);
    check(tag.size() >= 2 && tag.front() == '"' && tag.back() == '"' &&
              tag.find('"', 1) == tag.size() - 1,
          "tag not quoted once");
}

}  // namespace TesiraExercise

inline std::vector<std::string> exerciseTesira(std::string_view input) {
    std::vector<std::string> broken;
    const auto check = [&](bool holds, const char* what) {
        if (!holds) broken.emplace_back(what);
    };

    // The client's receive path: negotiation out, then lines.
    const std::vector<std::uint8_t> chunk(input.begin(), input.end());
    const Telnet::Filtered filtered = Telnet::filter(chunk);
    check(filtered.data.size() <= chunk.size(), "filter added data");
    check(filtered.replies.size() % 3 == 0, "refusal of the wrong length");
    const std::string data(filtered.data.begin(), filtered.data.end());

    // A small limit, so that dropping an overlong line is exercised too.
    const std::size_t limit = 1024;
    LineCutter whole("\r\n", limit);
    const auto lines = whole.feed(data);
    check(whole.pending() <= limit, "cutter above its bound");

    // The same text in two reads gives the same lines.
    LineCutter halves("\r\n", limit);
    auto again = halves.feed(std::string_view(data).substr(0, data.size() / 2));
    for (auto& line : halves.feed(std::string_view(data).substr(data.size() / 2))) again.push_back(std::move(line));
    check(again == lines, "two reads changed the lines");

    for (const auto& line : lines) {
        check(line.find_first_of("\r\n") == std::string::npos, "line holds a line break");
        check(Text::validUtf8(line) == line, "line is not UTF-8");
        if (const auto reply = Tesira::parse(line)) {
            switch (reply->kind) {
            case Tesira::Reply::Kind::ok:
            case Tesira::Reply::Kind::error:
                check(!TesiraExercise::hasEdgeSpace(reply->text), "reply text not trimmed");
                check(reply->token.empty() && reply->value.empty(), "reply with publish fields");
                break;
            case Tesira::Reply::Kind::publish:
                check(!reply->token.starts_with('"') && !reply->token.ends_with('"'), "token keeps its quotes");
                check(reply->text.empty(), "publish with a reply text");
                break;
            }
            TesiraExercise::readFields(reply->text, broken);
        }
        TesiraExercise::readFields(line, broken);
    }
    TesiraExercise::readFields(input, broken);
    return broken;
}
