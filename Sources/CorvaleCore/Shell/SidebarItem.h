#pragma once
// The main window's selection: a network service, a global preset, a planned VLAN, a remote adapter or
// one of the tools. Equal items hash equally, so an item can key a hash table.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "Foundation/Uuid.h"

class SidebarItem {
public:
    // Declaration order; the position takes part in the hash, so it must not change.
    enum class Kind {
        service,       // payload: the network service's name
        global,        // payload: the global preset's identifier
        plannedVLAN,   // payload: the planned VLAN's identifier
        serviceOrder,
        danteDevices,
        dmx,
        console,
        ndi,
        unifi,
        netgear,
        luminex,
        remote,        // payload: the remote adapter's key ("win:<relayId>:<adapter>")
        atem,
        videohub,
        hyperdeck,
        kumo,
        panasonicPTZ,
        birddog,
        sonyPTZ,
        shureWireless,
        projectors,
        qsys,
        tesira,
        displays,
        shureAudio,
        power,
        matrix,
        ledWalls,
    };
    static constexpr int caseCount = 28;

    static SidebarItem service(std::string name) { return SidebarItem(Kind::service, std::move(name)); }
    static SidebarItem global(const Uuid& id) { return SidebarItem(Kind::global, id); }
    static SidebarItem plannedVLAN(const Uuid& id) { return SidebarItem(Kind::plannedVLAN, id); }
    static SidebarItem remote(std::string key) { return SidebarItem(Kind::remote, std::move(key)); }
    // An item without payload (the tools). For a kind that carries one, the payload is empty text or the
    // all-zero identifier.
    static SidebarItem plain(Kind kind);

    Kind kind() const { return m_kind; }
    int position() const { return static_cast<int>(m_kind); }
    bool hasPayload() const { return !std::holds_alternative<std::monostate>(m_payload); }

    // The text payload of `service` and `remote`, nothing for the others.
    std::optional<std::string> text() const;
    // The identifier payload of `global` and `plannedVLAN`, nothing for the others.
    std::optional<Uuid> identifier() const;

    // The case's name as declared ("service", "danteDevices", …).
    static std::string_view caseName(Kind kind);
    static std::optional<Kind> kindFromCaseName(std::string_view name);

    bool operator==(const SidebarItem&) const = default;

private:
    using Payload = std::variant<std::monostate, std::string, Uuid>;
    SidebarItem(Kind kind, Payload payload) : m_kind(kind), m_payload(std::move(payload)) {}

    Kind m_kind;
    Payload m_payload;

    friend struct std::hash<SidebarItem>;
};

template <>
struct std::hash<SidebarItem> {
    size_t operator()(const SidebarItem& item) const noexcept;
};
