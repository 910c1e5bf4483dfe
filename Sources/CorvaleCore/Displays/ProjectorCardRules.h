#pragma once
// What a projector's card and the projectors screen show, as pure rules on the reported state, the saved
// hosts and the local networks.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Displays/PJLinkState.h"

namespace ProjectorCardRules {

// The colour roles of the card's texts.
enum class Tint { secondary, green, orange, red };

struct InputItem {
    std::string label;
    std::string code;  // "" for the "—" item
    bool operator==(const InputItem&) const = default;
};

struct ErrorLabel {
    std::string text;
    std::string_view symbol;
    Tint tint = Tint::secondary;
    bool operator==(const ErrorLabel&) const = default;
};

struct Subnet {
    std::string name;
    std::string ip;
    std::string mask;
};

// What shows above the card grid.
enum class SearchArea { offeredHosts, hint, nothing };

// The reported name, else the host.
std::string title(const PJLink::State& state, const std::string& host);
// Maker and model (each only when reported) and the host, joined by " · ".
std::string subtitle(const PJLink::State& state, const std::string& host);
// "—" until the power is read, then its label.
std::string powerText(const PJLink::State& state);
Tint powerTint(const PJLink::State& state);
bool onEnabled(const PJLink::State& state);
bool offEnabled(const PJLink::State& state);
// The input picker and the mute toggles work only while the projector is on.
bool controlsEnabled(const PJLink::State& state);
// "—" while no input is reported, then the projector's inputs (or the reported one alone).
std::vector<InputItem> inputItems(const PJLink::State& state);
std::string selectedInput(const PJLink::State& state);
// "1200 h / 310 h"; nothing without lamp hours.
std::optional<std::string> lampText(const PJLink::State& state);
// "No errors", or one label per problem; none before the error status is read.
std::vector<ErrorLabel> errorLabels(const PJLink::State& state);
// "AVMT 11"/"AVMT 10" (picture) and "AVMT 21"/"AVMT 20" (sound).
std::string pictureMute(bool on);
std::string soundMute(bool on);

// The broadcast address of each local network whose address and mask are dotted quads, in order.
std::vector<std::string> broadcasts(const std::vector<Subnet>& subnets);
// The found hosts not yet saved, in the order found.
std::vector<std::string> offeredHosts(const std::vector<std::string>& found, const std::vector<std::string>& saved);
SearchArea searchArea(bool anyOffered, bool searching, bool anySaved);
// Ascending by address value (a text that is no address counts as 0); equal values keep their order.
std::vector<std::string> sortedByAddress(std::vector<std::string> hosts);

}  // namespace ProjectorCardRules
