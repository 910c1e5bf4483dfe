#include "Shell/SidebarItem.h"

#include <array>

namespace {

constexpr std::array<std::string_view, SidebarItem::caseCount> caseNames = {
    "service", "global", "plannedVLAN", "serviceOrder", "danteDevices", "dmx", "console",
    "ndi", "unifi", "netgear", "luminex", "remote", "atem", "videohub",
    "hyperdeck", "kumo", "panasonicPTZ", "birddog", "sonyPTZ", "shureWireless", "projectors",
    "qsys", "tesira", "displays", "shureAudio", "power", "matrix", "ledWalls",
};

}  // namespace

SidebarItem SidebarItem::plain(Kind kind) {
    switch (kind) {
    case Kind::service: return service({});
    case Kind::remote: return remote({});
    case Kind::global: return global(Uuid{});
    case Kind::plannedVLAN: return plannedVLAN(Uuid{});
    default: return SidebarItem(kind, std::monostate{});
    }
}

std::optional<std::string> SidebarItem::text() const {
    if (const auto* s = std::get_if<std::string>(&m_payload)) return *s;
    return std::nullopt;
}

std::optional<Uuid> SidebarItem::identifier() const {
    if (const auto* u = std::get_if<Uuid>(&m_payload)) return *u;
    return std::nullopt;
}

std::string_view SidebarItem::caseName(Kind kind) {
    const auto index = static_cast<size_t>(kind);
    return index < caseNames.size() ? caseNames[index] : std::string_view();
}

std::optional<SidebarItem::Kind> SidebarItem::kindFromCaseName(std::string_view name) {
    for (size_t i = 0; i < caseNames.size(); ++i)
        if (caseNames[i] == name) return static_cast<Kind>(i);
    return std::nullopt;
}

size_t std::hash<SidebarItem>::operator()(const SidebarItem& item) const noexcept {
    // Position first, then the payload, so that `service` and `remote` of the same text differ.
    size_t h = std::hash<int>()(item.position());
    auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    if (const auto* s = std::get_if<std::string>(&item.m_payload)) mix(std::hash<std::string>()(*s));
    if (const auto* u = std::get_if<Uuid>(&item.m_payload)) mix(std::hash<Uuid>()(*u));
    return h;
}
