#include "Shell/Tool.h"

#include <utility>

namespace {

struct Entry {
    std::string_view raw;
    std::string_view title;
    Tool::Group group;
    std::string_view icon;
    SidebarItem::Kind item;
    bool shownByDefault;
};

using G = Tool::Group;
using K = SidebarItem::Kind;

// One row per tool, in declaration order.
constexpr std::array<Entry, Tool::count> catalogue = {{
    {"serviceOrder", "Service Order", G::network, "list.number", K::serviceOrder, true},
    {"unifi", "UniFi", G::network, "dot.radiowaves.up.forward", K::unifi, true},
    {"netgear", "NETGEAR AV", G::network, "rectangle.connected.to.line.below", K::netgear, true},
    {"luminex", "Luminex GigaCore", G::network, "point.3.filled.connected.trianglepath.dotted", K::luminex, true},
    {"dante", "Dante Devices", G::av, "waveform", K::danteDevices, false},
    {"ndi", "NDI Sources", G::av, "video", K::ndi, false},
    {"atem", "ATEM", G::av, "rectangle.split.3x1", K::atem, false},
    {"videohub", "Videohub", G::av, "square.grid.3x3.middle.filled", K::videohub, false},
    {"hyperdeck", "HyperDeck", G::av, "play.rectangle", K::hyperdeck, false},
    {"kumo", "AJA KUMO", G::av, "square.grid.4x3.fill", K::kumo, false},
    {"panasonicPTZ", "Panasonic PTZ", G::av, "video.circle", K::panasonicPTZ, false},
    {"birddog", "BirdDog PTZ", G::av, "video.badge.waveform", K::birddog, false},
    {"sonyPTZ", "Sony PTZ", G::av, "video.circle", K::sonyPTZ, false},
    {"shureWireless", "Shure Wireless", G::av, "antenna.radiowaves.left.and.right", K::shureWireless, false},
    {"projectors", "Projectors", G::control, "videoprojector", K::projectors, true},
    {"qsys", "Q-SYS", G::av, "slider.horizontal.3", K::qsys, false},
    {"tesira", "Biamp Tesira", G::av, "dial.medium", K::tesira, false},
    {"displays", "Displays", G::control, "tv", K::displays, true},
    {"shureAudio", "Shure Mics & DSP", G::av, "mic.circle", K::shureAudio, false},
    {"power", "Power", G::control, "powerplug", K::power, true},
    {"matrix", "Matrix", G::control, "square.grid.3x3", K::matrix, true},
    {"ledWalls", "LED Walls", G::av, "rectangle.grid.3x2.fill", K::ledWalls, false},
    {"dmx", "sACN / Art-Net", G::lighting, "lightbulb.2", K::dmx, true},
    {"console", "Command Console", G::control, "terminal", K::console, true},
}};

const Entry& entry(Tool tool) { return catalogue[static_cast<size_t>(static_cast<Tool::Case>(tool))]; }

constexpr std::array<std::string_view, 4> groupTitles = {"Network", "Audio & Video", "Lighting", "Control"};

}  // namespace

const std::array<Tool::Group, 4>& Tool::allGroups() {
    static const std::array<Group, 4> groups = {Group::network, Group::av, Group::lighting, Group::control};
    return groups;
}

std::string_view Tool::toRaw(Group group) { return groupTitles[static_cast<size_t>(group)]; }

std::optional<Tool::Group> Tool::groupFromRaw(std::string_view raw) {
    for (Group g : allGroups())
        if (toRaw(g) == raw) return g;
    return std::nullopt;
}

const std::array<Tool, Tool::count>& Tool::allCases() {
    static const auto tools = []<size_t... I>(std::index_sequence<I...>) {
        return std::array<Tool, count>{Tool(static_cast<Case>(I))...};
    }(std::make_index_sequence<count>());
    return tools;
}

std::optional<Tool> Tool::fromRaw(std::string_view raw) {
    for (size_t i = 0; i < count; ++i)
        if (catalogue[i].raw == raw) return Tool(static_cast<Case>(i));
    return std::nullopt;
}

std::optional<Tool> Tool::of(const std::optional<SidebarItem>& item) {
    if (!item) return std::nullopt;
    for (Tool tool : allCases())
        if (tool.sidebarItem() == *item) return tool;
    return std::nullopt;
}

std::string_view Tool::rawValue() const { return entry(*this).raw; }
std::string_view Tool::title() const { return entry(*this).title; }
std::string_view Tool::icon() const { return entry(*this).icon; }
Tool::Group Tool::group() const { return entry(*this).group; }
SidebarItem Tool::sidebarItem() const { return SidebarItem::plain(entry(*this).item); }
bool Tool::shownByDefault() const { return entry(*this).shownByDefault; }
