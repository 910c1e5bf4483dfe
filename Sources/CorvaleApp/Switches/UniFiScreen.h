#pragma once
// The rules of the UniFi screen, as pure functions of the service's published state: the header's
// caption, the device list's selection, the device pane's clients, the port table (connected entries,
// link speed, PoE cell, VLAN lines and summary), the client list's search and rows, and the site
// picker's groups. The widgets only draw what these give.
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "Switches/PortLocation.h"
#include "Switches/UniFi.h"
#include "Switches/UniFiAccountSite.h"
#include "Switches/UniFiClassic.h"

namespace UniFiScreen {

using PortMap = std::map<std::string, UniFi::PortLocation>;
using Names = std::map<std::string, std::string>;
using ClientNetworks = std::unordered_map<std::string, UniFi::ClientNetwork>;
using PortVLANMap = std::unordered_map<std::string, std::map<std::int64_t, UniFi::PortVLANs>>;

// The device list's entry for every client.
inline constexpr const char* allClients = "__clients";

// What a device link shows for one client or device, and hands to its information card.
struct Attached {
    std::string mac;  // twelve lower-case hexadecimal digits
    std::string name;
    std::optional<std::string> ip;
    bool isUniFi = false;
    std::optional<std::string> network;  // "Stage" or "Stage · VLAN 20"
    std::optional<std::string> symbol;
    bool operator==(const Attached&) const = default;
};

// A device link's symbol: its own, else the UniFi mark for the site's devices, else a cable.
std::string linkSymbol(const Attached& attached);

// Header.
// "<note> · router <mac> · <n> console(s)", the parts that are there.
std::string statusCaption(const std::optional<std::string>& matchNote, const std::optional<std::string>& gatewayMAC,
                          size_t consoles);

// Device list.
// After the device list changed: the selection kept when it is still listed (or is every client), else the
// first device with ports, else the first device, else none.
std::optional<std::string> repairedSelection(const std::optional<std::string>& selected,
                                             const std::vector<UniFi::Device>& devices);
// "<model> · <ip>", the parts that are there.
std::string deviceSubtitle(const UniFi::Device& device);
// "<model> · <ip> · <mac> · fw <firmware> · <state>", the parts that are there.
std::string deviceDetails(const UniFi::Device& device);

// The device pane.
// The port the client is learnt on, on this device, over a cable.
std::optional<std::int64_t> portOf(const UniFi::Client& client, const UniFi::Device& device, const PortMap& portMap);
// Clients connected through the device whose port on it is not known, by name (plain text order).
std::vector<UniFi::Client> clientsWithoutPort(const UniFi::Device& device, const std::vector<UniFi::Client>& clients,
                                              const PortMap& portMap);
// "Connected through this device (n)" for a device without ports, else "Also connected (port not reported) (n)".
std::string clientsTitle(const UniFi::Device& device, size_t count);

// The port table.
// "Up" without a speed, "n Mb/s" below 1000, else whole "n Gb/s".
std::string speed(const std::optional<std::int64_t>& mbps);
// The entries of the site's port map on each port of this device (wireless ones are on no port): UniFi
// devices first, then by name ignoring case; equal ones by MAC.
std::map<std::int64_t, std::vector<Attached>> attachedByPort(const UniFi::Device& device, const PortMap& portMap,
                                                             const std::vector<UniFi::Client>& clients,
                                                             const std::vector<UniFi::Device>& devices,
                                                             const Names& names, const ClientNetworks& networks);

struct VLANLines {
    std::string native;
    std::string tagged;
    std::string key() const { return native + "|" + tagged; }
    bool operator==(const VLANLines&) const = default;
};
std::optional<VLANLines> vlanLines(const UniFi::Device& device, std::int64_t port, const PortVLANMap& portVLANs,
                                   const std::vector<UniFi::LegacyNetwork>& networks);

// The VLAN summary of a switch and the cells of the ports that depart from it.
struct VLANSummary {
    std::optional<std::string> line;            // "All ports: …" or "Most ports: …"
    bool mixed = false;                         // the VLAN column is shown
    std::map<std::int64_t, std::string> cells;  // port index → "native · tagged tagged"
};
VLANSummary vlanSummary(const UniFi::Device& device, const PortVLANMap& portVLANs,
                        const std::vector<UniFi::LegacyNetwork>& networks);

struct PoECell {
    std::string text;                 // "—", "On", "Off", or the state in words
    std::string help;                 // the cell's help text
    bool orange = false;              // "On"
    bool powerCycle = false;          // the power-cycle control is shown
    bool powerCycleEnabled = false;
    std::optional<std::string> standard;  // shown after the control, in brackets
    bool operator==(const PoECell&) const = default;
};
PoECell poeCell(const UniFi::Port& port, bool busy);

// One row of the port table.
struct PortRow {
    std::int64_t idx = 0;
    bool up = false;
    std::optional<std::string> connector;  // shown after the number unless "RJ45"
    std::string link;                      // the speed when up, else "—"
    PoECell poe;
    std::string vlan;                      // departs from the summary; empty otherwise
    std::vector<Attached> attached;
    bool primary = false;                  // up, or something is connected
    bool operator==(const PortRow&) const = default;
};

struct PortTable {
    std::optional<std::string> summary;
    bool showVLAN = false;
    std::vector<PortRow> rows;
    bool operator==(const PortTable&) const = default;
};

// Everything the port table of a device shows.
struct SiteState {
    const PortMap& portMap;
    const std::vector<UniFi::Client>& clients;
    const std::vector<UniFi::Device>& devices;
    const Names& names;
    const ClientNetworks& clientNetworks;
    const PortVLANMap& portVLANs;
    const std::vector<UniFi::LegacyNetwork>& networks;
    bool busy = false;
};
PortTable portTable(const UniFi::Device& device, const SiteState& site);

// The client list.
// The search, lower-cased once per client (name, address, MAC as received, type).
class ClientSearch {
public:
    explicit ClientSearch(const std::vector<UniFi::Client>& clients);
    // Positions of the clients the query finds, in list order; every client for an empty query.
    std::vector<size_t> matches(const QString& query) const;

private:
    std::vector<QString> m_texts;  // the four texts lower-cased, joined by a character no query can hold
};

struct ClientRow {
    std::optional<Attached> link;  // with a MAC that normalises; otherwise the name is plain text
    std::string name;              // the name, or "Unnamed"
    std::string address;           // the IP address, or "—"
    std::string mac;               // as received
    std::optional<std::string> network;  // "Stage · 20"
    std::string place;             // "Port n", "via <uplink>", or empty
    bool placeIsPort = false;
    std::string location;          // for the card: "<uplink> · port n", the parts that are there
    bool operator==(const ClientRow&) const = default;
};
ClientRow clientRow(const UniFi::Client& client, const std::optional<std::int64_t>& port,
                    const std::vector<UniFi::Device>& devices, const ClientNetworks& networks);

// The site picker.
struct SiteGroup {
    std::string consoleID;
    std::string title;  // the console's name, " — not reachable" after it when it did not answer
    std::vector<UniFi::AccountSite> sites;
};
std::vector<SiteGroup> siteGroups(const std::vector<UniFi::AccountSite>& sites,
                                  const std::map<std::string, std::string>& consoleNames,
                                  const std::set<std::string>& unreachable, const QString& search);
// The site's gateway is this network's router.
bool isThisNetwork(const UniFi::AccountSite& site, const std::optional<std::string>& gatewayMAC);
// "n sites · m consoles"
std::string pickerFooter(size_t sites, size_t consoles);

// The device pane.
struct DevicePane {
    std::string id;
    std::string title;
    std::string details;
    bool restartEnabled = true;
    std::optional<PortTable> ports;       // for a device with ports
    std::string clientsTitle;             // with the clients below
    std::vector<ClientRow> clients;       // connected through it, port not known
    bool operator==(const DevicePane&) const = default;
};
DevicePane devicePane(const UniFi::Device& device, const SiteState& site);

// Confirmations.
struct Confirmation {
    std::string title;
    std::string message;
    std::string button;
};
Confirmation restartConfirmation(const UniFi::Device& device);
Confirmation powerCycleConfirmation(const UniFi::Device& device, std::int64_t port);

}  // namespace UniFiScreen
