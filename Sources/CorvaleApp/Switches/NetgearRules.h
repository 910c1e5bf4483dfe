#pragma once
// What the NETGEAR screen shows, worked out from the service's published state: the sidebar's rows and
// found switches, the detail's title, identity line and PoE draw, the ports through which this Mac is
// reached, the confirmations, a port tile's texts and menu, the sign-in form's texts, and the port VLAN
// editor's fields, draft and summary. Pure functions; the widgets only draw what these return.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Foundation/Uuid.h"
#include "Switches/NetgearService.h"

struct ServiceInfo;

namespace NetgearRules {

using Switch = NetgearService::Switch;
using Live = NetgearService::Live;
using State = NetgearService::State;

// ---- Sidebar ----------------------------------------------------------------------------------------
enum class Dot { faint, yellow, green, orange, red };
// No state yet and idle: faint grey; loading yellow; ready green; needs a login orange; failed red.
Dot dot(const std::optional<State>& state);
std::string rowTitle(const Switch& record);
// "model · host", or the host alone while the switch's information is unknown.
std::string rowSubtitle(const Switch& record, const Live* live);
// The found switches whose address is not saved, by service name in code-point order (canonically
// equivalent names counting as equal): (name, host) pairs.
std::vector<std::pair<std::string, std::string>> found(const std::map<std::string, std::string>& discovered,
                                                       const std::vector<Switch>& switches);
// The add field's text is an IPv4 address once spaces and tabs around it are dropped.
std::optional<std::string> typedHost(const std::string& text);

// ---- Detail -----------------------------------------------------------------------------------------
enum class Content { introduction, selectPrompt, loginForm, switchDetail };
// `hasLogin`: a login is saved for the switch (none while the keychain has not answered yet).
Content content(const Switch* selected, bool anySaved, const std::optional<State>& state, std::optional<bool> hasLogin);
std::string title(const Switch& record, const Live* live);
// "model · host · aa:bb:cc:dd:ee:ff · fw 13.0 · S/N 123", of the parts known.
std::string identityLine(const Switch& record, const Live* live);
// "PoE draw 7.7 W"; nothing when the ports draw nothing.
std::optional<std::string> poeDraw(const std::vector<Netgear::Port>& ports);
// Learnt entries by port, each port's in table order.
std::map<std::int64_t, std::vector<Netgear::FDBEntry>> devicesByPort(const std::vector<Netgear::FDBEntry>& fdb);
// This Mac's MAC addresses (normalised), from every service whose interface reports one.
std::set<std::string> ownMACs(const std::vector<ServiceInfo>& services);
std::set<std::int64_t> portsTowardThisMac(const std::set<std::string>& own, const std::vector<Netgear::FDBEntry>& fdb);

// ---- Confirmations ----------------------------------------------------------------------------------
struct Pending {
    enum class Kind { cycle, poe, port, reboot, remove };
    Kind kind = Kind::cycle;
    Uuid switchID;
    std::int64_t port = 0;
    bool on = false;  // poe: PoE on; port: port enabled
    // The case and its values as text: equal confirmations have equal ids.
    std::string id() const;
    bool operator==(const Pending&) const = default;

    static Pending cycle(const Uuid& id, std::int64_t port) { return {Kind::cycle, id, port, false}; }
    static Pending poe(const Uuid& id, std::int64_t port, bool on) { return {Kind::poe, id, port, on}; }
    static Pending portEnabled(const Uuid& id, std::int64_t port, bool on) { return {Kind::port, id, port, on}; }
    static Pending reboot(const Uuid& id) { return {Kind::reboot, id, 0, false}; }
    static Pending remove(const Uuid& id) { return {Kind::remove, id, 0, false}; }
};

struct Alert {
    std::string title;
    std::string message;
    std::string button;  // the destructive one; the other is Cancel
    bool operator==(const Alert&) const = default;
};
Alert alert(const Pending& pending);

// ---- Port tile --------------------------------------------------------------------------------------
enum class TileDot { faint, green, red };
TileDot tileDot(const Netgear::Port& port);
std::string tileStatus(const Netgear::Port& port);  // "Disabled", "No link", the speed, or "Up"
std::optional<std::string> lldpLine(const Netgear::Port& port);
std::string lldpTooltip(const Netgear::Port& port);
std::string poeText(const Netgear::Port& port);
bool poeDelivering(const Netgear::Port& port);
std::optional<std::string> vlanLine(const Netgear::Port& port);
std::optional<std::string> devicesTitle(size_t count);  // "1 device", "3 devices"

enum class TileAction { admin, vlan, poe, cycle };
struct MenuEntry {
    std::string title;
    TileAction action;
    bool enabled = true;
    bool operator==(const MenuEntry&) const = default;
};
std::vector<MenuEntry> tileMenu(const Netgear::Port& port);
// What the tile's actions ask to confirm.
Pending poeRequest(const Uuid& id, const Netgear::Port& port);
Pending adminRequest(const Uuid& id, const Netgear::Port& port);

// ---- Sign-in form -----------------------------------------------------------------------------------
std::string loginTitle(const Switch& record);
std::string loginHelp(const Switch& record);
bool canLogIn(const std::string& user, const std::string& password, bool busy);

// ---- Port VLAN editor -------------------------------------------------------------------------------
struct VLANEdit {
    Uuid switchID;
    std::int64_t port = 0;
    bool towardThisMac = false;
    std::string id() const;
    bool operator==(const VLANEdit&) const = default;
};

struct VLANFields {
    std::string mode = "access";
    std::string access;
    std::string native;
    std::string allowed;
    bool operator==(const VLANFields&) const = default;
};

using VLANNames = std::map<std::int64_t, std::string>;
std::vector<std::int64_t> knownVLANs(const Live* live, const VLANNames* names);
std::string vlanMenuTitle(std::int64_t vlan, const VLANNames* names);  // "10 · Dante", or "10"
// The fields as a setting read from the switch fills them.
VLANFields fieldsFor(const Netgear::PortVLANConfig& current);
std::optional<Netgear::PortVLANConfig> draft(const std::optional<Netgear::PortVLANConfig>& current, const VLANFields& fields);
bool changed(const std::optional<Netgear::PortVLANConfig>& current, const std::optional<Netgear::PortVLANConfig>& draft);
std::string summary(const Netgear::PortVLANConfig& config);
// The VLANs of a draft to look up on the switch: at most the 20 lowest.
std::vector<std::int64_t> candidates(const Netgear::PortVLANConfig& draft);
std::string joinedNumbers(const std::vector<std::int64_t>& numbers, const std::string& separator);

}  // namespace NetgearRules
