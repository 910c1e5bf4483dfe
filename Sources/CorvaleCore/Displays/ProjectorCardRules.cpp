#include "Displays/ProjectorCardRules.h"

#include <algorithm>

#include "Foundation/IPv4.h"
#include "Foundation/Text.h"

namespace ProjectorCardRules {

using PJLink::Power;

std::string title(const PJLink::State& state, const std::string& host) {
    return state.name.empty() ? host : state.name;
}

std::string subtitle(const PJLink::State& state, const std::string& host) {
    std::vector<std::string> maker;
    for (const auto* part : {&state.manufacturer, &state.product})
        if (!part->empty()) maker.push_back(*part);
    std::vector<std::string> parts;
    if (!maker.empty()) parts.push_back(Text::joined(maker, " "));
    if (!host.empty()) parts.push_back(host);
    return Text::joined(parts, " \u00B7 ");
}

std::string powerText(const PJLink::State& state) {
    return state.power ? std::string(PJLink::label(*state.power)) : "\u2014";
}

Tint powerTint(const PJLink::State& state) {
    if (!state.power || *state.power == Power::off) return Tint::secondary;
    return *state.power == Power::on ? Tint::green : Tint::orange;
}

bool onEnabled(const PJLink::State& state) { return state.power != Power::on && state.power != Power::warming; }

bool offEnabled(const PJLink::State& state) { return state.power != Power::off && state.power != Power::cooling; }

bool controlsEnabled(const PJLink::State& state) { return state.power == Power::on; }

std::vector<InputItem> inputItems(const PJLink::State& state) {
    std::vector<InputItem> items;
    if (!state.input) items.push_back({"\u2014", ""});
    std::vector<std::string> codes = state.inputs;
    if (codes.empty() && state.input) codes.push_back(*state.input);
    for (const auto& code : codes) items.push_back({PJLink::inputName(code), code});
    return items;
}

std::string selectedInput(const PJLink::State& state) { return state.input.value_or(""); }

std::optional<std::string> lampText(const PJLink::State& state) {
    if (state.lampHours.empty()) return std::nullopt;
    std::vector<std::string> lamps;
    for (const auto hours : state.lampHours) lamps.push_back(Text::formatInt(hours) + " h");
    return Text::joined(lamps, " / ");
}

std::vector<ErrorLabel> errorLabels(const PJLink::State& state) {
    if (!state.errors) return {};
    const auto problems = state.errors->problems();
    if (problems.empty()) return {{"No errors", "checkmark.circle", Tint::green}};
    std::vector<ErrorLabel> out;
    for (const auto& problem : problems) {
        if (problem.level == 2)
            out.push_back({std::string(problem.name), "xmark.octagon.fill", Tint::red});
        else
            out.push_back({std::string(problem.name), "exclamationmark.triangle.fill", Tint::orange});
    }
    return out;
}

std::string pictureMute(bool on) { return on ? "AVMT 11" : "AVMT 10"; }
std::string soundMute(bool on) { return on ? "AVMT 21" : "AVMT 20"; }

std::vector<std::string> broadcasts(const std::vector<Subnet>& subnets) {
    std::vector<std::string> out;
    for (const auto& subnet : subnets) {
        const auto ip = IPv4::parse(subnet.ip);
        const auto mask = IPv4::parse(subnet.mask);
        if (!ip || !mask) continue;
        out.push_back(IPv4::format(*ip | ~*mask));
    }
    return out;
}

std::vector<std::string> offeredHosts(const std::vector<std::string>& found, const std::vector<std::string>& saved) {
    std::vector<std::string> out;
    for (const auto& host : found)
        if (std::find(saved.begin(), saved.end(), host) == saved.end()) out.push_back(host);
    return out;
}

SearchArea searchArea(bool anyOffered, bool searching, bool anySaved) {
    if (anyOffered) return SearchArea::offeredHosts;
    if (!searching && !anySaved) return SearchArea::hint;
    return SearchArea::nothing;
}

std::vector<std::string> sortedByAddress(std::vector<std::string> hosts) {
    std::stable_sort(hosts.begin(), hosts.end(), [](const std::string& a, const std::string& b) {
        return IPv4::parse(a).value_or(0) < IPv4::parse(b).value_or(0);
    });
    return hosts;
}

}  // namespace ProjectorCardRules
