#pragma once
// The rules of the Luminex switch window, without widgets: tab titles, the header and warning lines, what
// a port tile shows, the confirmations and their lock-out warning, which ports lead to this Mac, the port
// settings sheet's membership keys and writes, and the event log's export name. Pure functions of their
// arguments; the views call them on every redraw.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "Foundation/Uuid.h"
#include "Interfaces/ServiceInfo.h"
#include "Switches/LuminexService.h"

namespace LuminexScreen {

using Live = LuminexService::Live;
using Switch = LuminexService::Switch;

// ---- Tabs and the header ----------------------------------------------------------------------------

enum class Tab { ports, groups, lags, redundancy, events };
const std::vector<Tab>& tabs();
std::string title(Tab tab);
// The tab whose title is exactly `text`; none for anything else.
std::optional<Tab> tab(std::string_view text);

// "1d 1h", "1h 0m", "59m"; seconds are never shown.
std::string duration(std::int64_t seconds);
// The power messages, then "Duplicate IP: …" and "Duplicate IGMP querier: …" lines.
std::vector<std::string> warnings(const Live* live);
// The saved name, else the model, else the address.
std::string title(const Switch& record, const Live* live);
// Model · host · MAC · fw … · up … · 41 °C · CPU 12%, the parts that are known.
std::string headerLine(const Switch& record, const Live* live);
// The sidebar's second line: the model (when known) and the host.
std::string subtitle(const Switch& record, const Live* live);
// "PoE 12.3 W used of 370 W · PSE …"; none unless the switch reports PoE and the power drawn.
std::optional<std::string> poeBudget(const std::optional<Luminex::PoE>& poe);
// The "Open Web UI" address: the scheme the switch last answered on ("http" when none) and the host.
std::string webAddress(const Switch& record);

// A switch's colour text ("#RRGGBB") as red, green and blue; none (grey) for anything else.
struct RGB {
    int red = 0, green = 0, blue = 0;
    bool operator==(const RGB&) const = default;
};
std::optional<RGB> color(const std::optional<std::string>& text);

// ---- The port tile ------------------------------------------------------------------------------

enum class Dot { red, green, grey };
Dot dot(const Luminex::Port& port);
// "Unavailable (licence?)", "Disabled", or the link label.
std::string status(const Luminex::Port& port);
// "↓ 1.2 Mb/s  ↑ 300 kb/s" when the port has a link and both rates are known.
std::optional<std::string> rates(const Luminex::Port& port);
struct Line {
    std::string text;
    bool warning = false;
    bool operator==(const Line&) const = default;
};
std::optional<Line> redundancyLine(const Luminex::Port& port, const std::optional<Luminex::STPPort>& stp,
                                   const std::optional<std::string>& rlinkx);
std::string neighborLine(const Luminex::Neighbor& neighbor);
std::string neighborHelp(const Luminex::Neighbor& neighbor);
// "PoE on · 15.4 W · class 4 · high", or "PoE fault: …".
std::string poeText(const Luminex::PoEPort& poe);
std::string devices(size_t count);
// What the membership row shows: a group's or trunk's colour and name, "No group", or nothing.
struct Membership {
    std::optional<std::string> color;
    std::string text;
    bool secondary = false;
};
std::optional<Membership> membership(const Luminex::Port& port, const std::vector<Luminex::Group>& groups,
                                     const std::vector<Luminex::Trunk>& trunks);

// The three per-port tables of the ports grid; the first record of a port wins.
struct PortTables {
    std::map<std::int64_t, std::vector<Luminex::MACEntry>> macs;
    std::map<std::int64_t, Luminex::PoEPort> poe;
    std::map<std::int64_t, std::int64_t> lag;
};
PortTables portTables(const Live& live);

// ---- Confirmations and the lock-out test --------------------------------------------------------

struct Pending {
    enum class Kind { port, poe, cycle, reboot, remove, rlinkx, deleteGroup, deleteLAG, clearLog };
    Kind kind = Kind::port;
    Uuid sw;
    std::int64_t number = 0;  // port, group or aggregation number
    bool on = false;          // the wanted state: port enabled, PoE on, RLinkX on
    bool operator==(const Pending&) const = default;

    static Pending port(const Uuid& sw, std::int64_t port, bool on) { return {Kind::port, sw, port, on}; }
    static Pending poe(const Uuid& sw, std::int64_t port, bool on) { return {Kind::poe, sw, port, on}; }
    static Pending cycle(const Uuid& sw, std::int64_t port) { return {Kind::cycle, sw, port, false}; }
    static Pending reboot(const Uuid& sw) { return {Kind::reboot, sw, 0, false}; }
    static Pending remove(const Uuid& sw) { return {Kind::remove, sw, 0, false}; }
    static Pending rlinkx(const Uuid& sw, bool on) { return {Kind::rlinkx, sw, 0, on}; }
    static Pending deleteGroup(const Uuid& sw, std::int64_t group) { return {Kind::deleteGroup, sw, group, false}; }
    static Pending deleteLAG(const Uuid& sw, std::int64_t lag) { return {Kind::deleteLAG, sw, lag, false}; }
    static Pending clearLog(const Uuid& sw) { return {Kind::clearLog, sw, 0, false}; }
};
struct Alert {
    std::string title;
    std::string message;
    std::string confirm;  // the destructive button
    bool operator==(const Alert&) const = default;
};
// `towardMac`: the pending port leads to this Mac (only a disable's message depends on it).
Alert alert(const Pending& pending, bool towardMac);

// This Mac's own MAC keys, from its network services.
std::unordered_set<std::string> ownMACs(const std::vector<ServiceInfo>& services);
// The ports of a switch on which it has learnt one of `own`; empty without a reading.
std::set<std::int64_t> towardMac(const std::unordered_set<std::string>& own, const Live* live);

// ---- The port settings sheet --------------------------------------------------------------------

// "none", "group:3", "trunk:1"; empty for no member.
std::string key(const std::optional<Luminex::Member>& member);
std::optional<Luminex::Member> member(const std::string& key);
// Moving a port that leads to this Mac to `selected` would cut the Mac off; `groups` is none without a
// reading of the switch.
bool locksOut(bool towardThisMac, const std::string& selected, const std::string& current,
              const std::vector<Luminex::Group>* groups);

// The sheet's fields, as loaded from a port or as edited.
struct PortFields {
    std::string legend;
    std::string speed = "auto";
    std::string member;
    bool rlinkx = true;
    bool operator==(const PortFields&) const = default;
};
PortFields current(const Luminex::Port& port);
// The settings write the sheet sends for `edited` over `port`: none when name, speed and RLinkX are as
// they were. `fixedSpeed` empty means automatic.
struct SettingsWrite {
    std::optional<std::string> legend;
    std::optional<std::string> fixedSpeed;
    std::optional<bool> rlinkx;
    bool operator==(const SettingsWrite&) const = default;
};
std::optional<SettingsWrite> settingsWrite(const Luminex::Port& port, const PortFields& edited);
// The membership write: none when the membership is unchanged or its key does not read.
std::optional<Luminex::Member> memberWrite(const Luminex::Port& port, const PortFields& edited);
// The Apply button asks first: a membership change of a port toward this Mac, or a protected port.
bool asksFirst(const Luminex::Port& port, const PortFields& edited, bool towardThisMac);
// "Apply Anyway…" or "Apply".
std::string applyLabel(const Luminex::Port& port, const PortFields& edited, bool towardThisMac,
                       const std::vector<Luminex::Group>* groups);
std::string riskMessage(const Luminex::Port& port);
// Every row of the Group picker: its key and its text.
std::vector<std::pair<std::string, std::string>> memberChoices(const Live* live);
std::vector<std::pair<std::string, std::string>> speedChoices();

// ---- The redundancy tab -----------------------------------------------------------------------------

// "Root bridge …, path cost … · 3 topology changes · last 2m ago"; none without spanning-tree data.
std::optional<std::string> spanningTreeLine(const std::optional<Luminex::SpanningTree>& stp);
// One row per port with a link or a redundant path, in the poll's order.
struct RedundancyRow {
    std::string port, link, rlinkx;
    bool rlinkxWarning = false;
    std::string state;
    bool stateWarning = false;
    std::string role, neighbor;
    bool operator==(const RedundancyRow&) const = default;
};
std::vector<RedundancyRow> redundancyRows(const Live& live);

// ---- The event log ---------------------------------------------------------------------------------

inline constexpr size_t shownEvents = 1000;
// The switch's name (its host without one) followed by " events.csv", with "/", "\", control characters
// and a leading "." replaced so that the name stays a plain file name.
std::string exportFileName(const Switch& record);
std::string displayName(const Switch& record);

}  // namespace LuminexScreen
