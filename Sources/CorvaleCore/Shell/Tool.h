#pragma once
// The fixed catalogue of the sidebar's tools: title, group, icon, the selection that opens each tool and
// whether it is listed by default. The raw value of a tool is its case name.
#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

#include "Shell/SidebarItem.h"

class Tool {
public:
    // Declaration order is the order of every list of tools.
    enum Case {
        serviceOrder, unifi, netgear, luminex, dante, ndi, atem, videohub, hyperdeck, kumo, panasonicPTZ,
        birddog, sonyPTZ, shureWireless, projectors, qsys, tesira, displays, shureAudio, power, matrix,
        ledWalls, dmx, console,
    };
    static constexpr size_t count = 24;

    // Raw value = display title.
    enum class Group { network, av, lighting, control };
    static const std::array<Group, 4>& allGroups();
    static std::string_view toRaw(Group group);
    static std::optional<Group> groupFromRaw(std::string_view raw);

    constexpr Tool(Case value) : m_value(value) {}  // NOLINT: a tool is its case
    constexpr operator Case() const { return m_value; }

    static const std::array<Tool, count>& allCases();
    // Exact match of the case name; anything else gives no tool.
    static std::optional<Tool> fromRaw(std::string_view raw);
    // The first tool, in declaration order, selected by the item; nothing for no item and for the
    // selections of services, global presets, planned VLANs and remote adapters.
    static std::optional<Tool> of(const std::optional<SidebarItem>& item);

    std::string_view rawValue() const;
    std::string_view id() const { return rawValue(); }
    std::string_view title() const;
    std::string_view icon() const;  // the symbol name; the view layer maps it to an icon
    Group group() const;
    SidebarItem sidebarItem() const;
    bool shownByDefault() const;

private:
    Case m_value;
};

template <>
struct std::hash<Tool> {
    size_t operator()(Tool tool) const noexcept { return std::hash<int>()(static_cast<int>(static_cast<Tool::Case>(tool))); }
};
