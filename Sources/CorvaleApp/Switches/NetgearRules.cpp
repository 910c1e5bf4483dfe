#include "Switches/NetgearRules.h"

#include <QString>

#include <algorithm>
#include <unordered_set>

#include "Foundation/IPv4.h"
#include "Foundation/Text.h"
#include "Interfaces/ServiceInfo.h"
#include "Switches/MACAddress.h"
#include "Switches/NetgearPortMap.h"

namespace NetgearRules {

namespace {

const std::string dotSeparator = " \u00B7 ";

std::string number(std::int64_t value) { return Text::formatInt(value); }

// A VLAN number as typed: decimal, an optional sign, nothing else, from 1 to 4093.
std::optional<std::int64_t> typedVLAN(const std::string& text) {
    if (!text.empty() && text.front() == '-') return std::nullopt;  // never in range
    const auto value = Text::parseInt(text);
    if (!value || *value < 1 || *value > 4093) return std::nullopt;
    return *value;
}

std::vector<uint> codePoints(const std::string& text) {
    const auto ucs = QString::fromStdString(text).normalized(QString::NormalizationForm_C).toUcs4();
    return {ucs.begin(), ucs.end()};
}

}  // namespace

Dot dot(const std::optional<State>& state) {
    if (!state) return Dot::faint;
    switch (state->kind) {
        case State::Kind::idle: return Dot::faint;
        case State::Kind::loading: return Dot::yellow;
        case State::Kind::ready: return Dot::green;
        case State::Kind::needsLogin: return Dot::orange;
        case State::Kind::failed: return Dot::red;
    }
    return Dot::faint;
}

std::string rowTitle(const Switch& record) { return record.name.value_or(record.host); }

std::string rowSubtitle(const Switch& record, const Live* live) {
    if (live && live->info && live->info->model) return *live->info->model + dotSeparator + record.host;
    return record.host;
}

std::vector<std::pair<std::string, std::string>> found(const std::map<std::string, std::string>& discovered,
                                                       const std::vector<Switch>& switches) {
    std::unordered_set<std::string> saved;
    for (const auto& record : switches) saved.insert(record.host);
    std::vector<std::pair<std::vector<uint>, std::pair<std::string, std::string>>> kept;
    for (const auto& [name, host] : discovered)
        if (!saved.count(host)) kept.push_back({codePoints(name), {name, host}});
    std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::pair<std::string, std::string>> out;
    for (auto& entry : kept) out.push_back(std::move(entry.second));
    return out;
}

std::optional<std::string> typedHost(const std::string& text) {
    const std::string trimmed = Text::trimmedChars(text, " \t");
    if (!IPv4::parse(trimmed)) return std::nullopt;
    return trimmed;
}

Content content(const Switch* selected, bool anySaved, const std::optional<State>& state, std::optional<bool> hasLogin) {
    if (!selected) return anySaved ? Content::selectPrompt : Content::introduction;
    if (state && state->kind == State::Kind::needsLogin) return Content::loginForm;
    if (!state && hasLogin == false) return Content::loginForm;
    return Content::switchDetail;
}

std::string title(const Switch& record, const Live* live) {
    if (record.name) return *record.name;
    if (live && live->info && live->info->model) return *live->info->model;
    return record.host;
}

std::string identityLine(const Switch& record, const Live* live) {
    const Netgear::DeviceInfo* info = live && live->info ? &*live->info : nullptr;
    std::vector<std::string> parts;
    if (info && info->model) parts.push_back(*info->model);
    parts.push_back(record.host);
    if (record.mac) parts.push_back(UniFi::colonMAC(*record.mac));
    if (info && info->firmware) parts.push_back("fw " + *info->firmware);
    if (info && info->serial) parts.push_back("S/N " + *info->serial);
    return Text::joined(parts, dotSeparator);
}

std::optional<std::string> poeDraw(const std::vector<Netgear::Port>& ports) {
    double watts = 0;
    for (const auto& port : ports)
        if (port.poeMilliwatts) watts += static_cast<double>(*port.poeMilliwatts) / 1000.0;
    if (!(watts > 0)) return std::nullopt;
    return "PoE draw " + Text::formatFixed(watts, 1) + " W";
}

std::map<std::int64_t, std::vector<Netgear::FDBEntry>> devicesByPort(const std::vector<Netgear::FDBEntry>& fdb) {
    std::map<std::int64_t, std::vector<Netgear::FDBEntry>> out;
    for (const auto& entry : fdb)
        if (entry.learned) out[entry.port].push_back(entry);
    return out;
}

std::set<std::string> ownMACs(const std::vector<ServiceInfo>& services) {
    std::set<std::string> out;
    for (const auto& service : services)
        if (service.hardware && service.hardware->mac)
            if (auto mac = UniFi::normalizeMAC(*service.hardware->mac)) out.insert(*mac);
    return out;
}

std::set<std::int64_t> portsTowardThisMac(const std::set<std::string>& own, const std::vector<Netgear::FDBEntry>& fdb) {
    return Netgear::ports(std::unordered_set<std::string>(own.begin(), own.end()), fdb);
}

std::string Pending::id() const {
    switch (kind) {
        case Kind::cycle: return "cycle(" + switchID.string() + "," + number(port) + ")";
        case Kind::poe: return "poe(" + switchID.string() + "," + number(port) + "," + (on ? "true" : "false") + ")";
        case Kind::port: return "port(" + switchID.string() + "," + number(port) + "," + (on ? "true" : "false") + ")";
        case Kind::reboot: return "reboot(" + switchID.string() + ")";
        case Kind::remove: return "remove(" + switchID.string() + ")";
    }
    return {};
}

Alert alert(const Pending& pending) {
    const std::string n = number(pending.port);
    switch (pending.kind) {
        case Pending::Kind::cycle:
            return {"Power-cycle PoE on port " + n + "?", "Whatever is powered from this port will lose power briefly and restart.",
                    "Power-Cycle"};
        case Pending::Kind::poe:
            if (pending.on) return {"Turn PoE on on port " + n + "?", "The port will start supplying power.", "Turn On"};
            return {"Turn PoE off on port " + n + "?", "Whatever is powered from this port will shut off.", "Turn Off"};
        case Pending::Kind::port:
            if (pending.on) return {"Enable port " + n + "?", "The port will come back up.", "Enable"};
            return {"Disable port " + n + "?",
                    "Everything on this port loses its network connection. If it's how this Mac reaches the switch, "
                    "you'll lose access too.",
                    "Disable"};
        case Pending::Kind::reboot:
            return {"Reboot this switch?",
                    "Everything connected through it drops until it's back up. Unsaved config changes are lost \u2014 "
                    "Save Config first if you need them.",
                    "Reboot"};
        case Pending::Kind::remove:
            return {"Remove this switch from Vantrel?",
                    "Its saved login stays in the Keychain (keyed by MAC) so it reconnects if you add it again. Use Forget "
                    "Login to delete it.",
                    "Remove"};
    }
    return {};
}

TileDot tileDot(const Netgear::Port& port) {
    if (port.adminEnabled == false) return TileDot::red;
    return port.linkUp == true ? TileDot::green : TileDot::faint;
}

std::string tileStatus(const Netgear::Port& port) {
    if (port.adminEnabled == false) return "Disabled";
    if (port.linkUp != true) return "No link";
    return port.speedLabel().value_or("Up");
}

std::optional<std::string> lldpLine(const Netgear::Port& port) {
    if (!port.neighbor) return std::nullopt;
    const auto& n = *port.neighbor;
    return "LLDP: " + (n.name ? *n.name : n.chassisID ? *n.chassisID : std::string("?"));
}

std::string lldpTooltip(const Netgear::Port& port) {
    if (!port.neighbor) return {};
    const auto& n = *port.neighbor;
    std::vector<std::string> parts;
    if (n.description) parts.push_back(*n.description);
    if (n.portID) parts.push_back("port " + *n.portID);
    if (n.mgmtIP) parts.push_back(*n.mgmtIP);
    return Text::joined(parts, dotSeparator);
}

std::string poeText(const Netgear::Port& port) {
    std::vector<std::string> parts;
    parts.push_back("PoE " + (port.poeEnabled == false ? std::string("off") : port.poeStatus().value_or("on")));
    if (port.poeMilliwatts) {
        const double watts = static_cast<double>(*port.poeMilliwatts) / 1000.0;
        if (watts > 0) parts.push_back(Text::formatFixed(watts, 1) + " W");
    }
    if (auto poeClass = port.poeClass()) parts.push_back(*poeClass);
    return Text::joined(parts, dotSeparator);
}

bool poeDelivering(const Netgear::Port& port) { return port.poeStatusCode == 2; }

std::optional<std::string> vlanLine(const Netgear::Port& port) {
    if (port.vlans.empty()) return std::nullopt;
    return "VLAN " + joinedNumbers(port.vlans, ", ");
}

std::optional<std::string> devicesTitle(size_t count) {
    if (count == 0) return std::nullopt;
    return number(static_cast<std::int64_t>(count)) + " device" + (count == 1 ? "" : "s");
}

std::vector<MenuEntry> tileMenu(const Netgear::Port& port) {
    std::vector<MenuEntry> entries;
    entries.push_back({port.adminEnabled == false ? "Enable Port\u2026" : "Disable Port\u2026", TileAction::admin, true});
    entries.push_back({"VLAN\u2026", TileAction::vlan, true});
    if (port.hasPoE()) {
        entries.push_back({port.poeEnabled == true ? "Turn PoE Off\u2026" : "Turn PoE On\u2026", TileAction::poe, true});
        entries.push_back({"Power-Cycle PoE\u2026", TileAction::cycle, port.poeEnabled != false});
    }
    return entries;
}

Pending poeRequest(const Uuid& id, const Netgear::Port& port) { return Pending::poe(id, port.id, port.poeEnabled != true); }

Pending adminRequest(const Uuid& id, const Netgear::Port& port) {
    return Pending::portEnabled(id, port.id, port.adminEnabled == false);
}

std::string loginTitle(const Switch& record) { return "Log in to " + record.name.value_or(record.host); }

std::string loginHelp(const Switch& record) {
    std::string text = "Use an admin account on the switch. The login is saved in your Keychain against this switch's MAC address";
    if (record.mac) text += " (" + UniFi::colonMAC(*record.mac) + ")";
    return text + ".";
}

bool canLogIn(const std::string& user, const std::string& password, bool busy) {
    return !user.empty() && !password.empty() && !busy;
}

std::string VLANEdit::id() const { return switchID.string() + "-" + number(port); }

std::vector<std::int64_t> knownVLANs(const Live* live, const VLANNames* names) {
    std::set<std::int64_t> known;
    if (live)
        for (const auto& port : live->ports) known.insert(port.vlans.begin(), port.vlans.end());
    if (names)
        for (const auto& [vlan, name] : *names) known.insert(vlan);
    return {known.begin(), known.end()};
}

std::string vlanMenuTitle(std::int64_t vlan, const VLANNames* names) {
    if (names)
        if (const auto found = names->find(vlan); found != names->end()) return number(vlan) + dotSeparator + found->second;
    return number(vlan);
}

VLANFields fieldsFor(const Netgear::PortVLANConfig& current) {
    VLANFields fields;
    fields.mode = current.mode == "trunk" ? "trunk" : "access";
    fields.access = current.accessVlan ? number(*current.accessVlan) : std::string();
    fields.native = current.nativeVlan ? number(*current.nativeVlan) : std::string("1");
    fields.allowed = current.allowed.empty() ? std::string("all") : Text::joined(current.allowed, ", ");
    return fields;
}

std::optional<Netgear::PortVLANConfig> draft(const std::optional<Netgear::PortVLANConfig>& current, const VLANFields& fields) {
    if (!current) return std::nullopt;
    Netgear::PortVLANConfig out = *current;
    out.mode = fields.mode;
    if (fields.mode == "access") {
        const auto vlan = typedVLAN(fields.access);
        if (!vlan) return std::nullopt;
        out.accessVlan = *vlan;
        return out;
    }
    const auto native = typedVLAN(fields.native);
    if (!native) return std::nullopt;
    auto allowed = Netgear::parseVLANList(fields.allowed);
    if (!allowed) return std::nullopt;
    out.nativeVlan = *native;
    out.allowed = std::move(*allowed);
    return out;
}

bool changed(const std::optional<Netgear::PortVLANConfig>& current, const std::optional<Netgear::PortVLANConfig>& draft) {
    return draft && (!current || *draft != *current);
}

std::string summary(const Netgear::PortVLANConfig& config) {
    const auto orQuestion = [](const std::optional<std::int64_t>& value) { return value ? number(*value) : std::string("?"); };
    if (config.mode == "access") return "access, VLAN " + orQuestion(config.accessVlan);
    if (config.mode == "trunk")
        return "trunk, native " + orQuestion(config.nativeVlan) + ", allowed " +
               (config.allowed.empty() ? std::string("\u2014") : Text::joined(config.allowed, ","));
    std::string text = config.mode;
    if (!config.untagged.empty()) text += ", untagged " + Text::joined(config.untagged, ",");
    if (!config.tagged.empty()) text += ", tagged " + Text::joined(config.tagged, ",");
    return text;
}

std::vector<std::int64_t> candidates(const Netgear::PortVLANConfig& draft) {
    std::set<std::int64_t> numbers;
    const auto first = draft.mode == "access" ? draft.accessVlan : draft.nativeVlan;
    if (first) numbers.insert(*first);
    if (draft.mode == "trunk")
        for (const auto& entry : draft.allowed)
            if (const auto value = Text::parseInt(entry)) numbers.insert(*value);
    std::vector<std::int64_t> out(numbers.begin(), numbers.end());
    if (out.size() > 20) out.resize(20);
    return out;
}

std::string joinedNumbers(const std::vector<std::int64_t>& numbers, const std::string& separator) {
    std::vector<std::string> parts;
    for (auto value : numbers) parts.push_back(number(value));
    return Text::joined(parts, separator);
}

}  // namespace NetgearRules
