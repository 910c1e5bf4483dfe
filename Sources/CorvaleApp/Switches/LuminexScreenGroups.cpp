#include "Switches/LuminexScreenGroups.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "Foundation/IPv4.h"
#include "Switches/LuminexGroups.h"
#include "Switches/LuminexSnapshot.h"

namespace LuminexScreen {

namespace {

std::string numbers(const std::vector<std::int64_t>& values) {
    std::string out;
    for (const auto value : values) out += (out.empty() ? "" : ", ") + std::to_string(value);
    return out;
}

std::string upper(std::string text) {
    for (auto& c : text)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return text;
}

}  // namespace

std::optional<std::int64_t> decimal(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    // Read with its sign so that the most negative number fits.
    std::string digits = (negative ? "-" : "") + std::string(text);
    std::int64_t value = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (result.ec != std::errc() || result.ptr != digits.data() + digits.size()) return std::nullopt;
    return value;
}

std::string trimmedName(const std::string& text) {
    size_t begin = 0, end = text.size();
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (begin < end && blank(text[begin])) ++begin;
    while (end > begin && blank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// ---- The groups tab ----------------------------------------------------------------------------

std::vector<std::int64_t> memberPorts(const std::vector<Luminex::Port>& ports, const std::string& type, std::int64_t id) {
    std::vector<std::int64_t> out;
    for (const auto& port : ports)
        if (port.member && port.member->type == type && port.member->id == id) out.push_back(port.id);
    return out;
}

std::string portsText(const std::vector<std::int64_t>& ports) {
    return ports.empty() ? std::string("no ports") : "ports " + numbers(ports);
}

std::optional<Luminex::SnoopStatus> snoopStatus(const Luminex::Group& group, const Live& live) {
    if (!group.vid) return std::nullopt;
    const auto found = live.snoop.find(*group.vid);
    if (found == live.snoop.end()) return std::nullopt;
    return found->second;
}

std::string groupTitle(const Luminex::Group& group) { return std::to_string(group.id) + ". " + group.name; }

std::string carriesText(const Luminex::Trunk& trunk) { return "carries groups " + numbers(trunk.groups); }

Line snoopLine(const Luminex::SnoopStatus& status, const std::optional<Luminex::IGMP>& igmp) {
    std::vector<std::string> parts;
    if (status.querierState) {
        if (*status.querierState == "querier")
            parts.push_back("This switch is the querier");
        else if (*status.querierState == "non-querier")
            parts.push_back("Another querier is active");
        else
            parts.push_back("Querier off");
    }
    if (status.activeQuerier) parts.push_back("active querier " + *status.activeQuerier);
    parts.push_back(std::to_string(status.groups) + " multicast group" + (status.groups == 1 ? "" : "s"));
    if (!status.routerPorts.empty()) parts.push_back("router ports " + numbers(status.routerPorts));
    Line line;
    for (const auto& part : parts) line.text += (line.text.empty() ? "" : " \u00B7 ") + part;
    line.warning = !status.activeQuerier && igmp && igmp->snooping;
    return line;
}

Luminex::IGMP changed(Luminex::IGMP igmp, IGMPField field, bool on) {
    switch (field) {
    case IGMPField::snooping: igmp.snooping = on; break;
    case IGMPField::querier: igmp.querier = on; break;
    case IGMPField::fastLeave: igmp.fastLeave = on; break;
    case IGMPField::unknownFlooding: igmp.unknownFlooding = on; break;
    }
    return igmp;
}

Luminex::IGMP changedMode(Luminex::IGMP igmp, const std::string& mode) {
    igmp.querierIPMode = mode;
    return igmp;
}

const std::vector<std::pair<std::string, std::string>>& querierModes() {
    static const std::vector<std::pair<std::string, std::string>> modes{
        {"Default", "default"}, {"Primary", "primary"}, {"Secondary", "secondary"}, {"Group IP", "group_ip"}, {"Custom", "custom"}};
    return modes;
}

// ---- The group sheet ---------------------------------------------------------------------------

const Luminex::Group* existingGroup(const Live* live, std::optional<std::int64_t> group) {
    if (!live || !group) return nullptr;
    for (const auto& candidate : live->groups)
        if (candidate.id == *group) return &candidate;
    return nullptr;
}

GroupFields groupFields(const Live* live, const Luminex::Group* existing) {
    GroupFields fields;
    if (!existing) {
        std::set<std::int64_t> taken;
        if (live)
            for (const auto& group : live->groups) taken.insert(group.id);
        for (std::int64_t n = 21; n <= 254; ++n)
            if (!taken.count(n)) {
                fields.number = std::to_string(n);
                break;
            }
        return fields;
    }
    fields.name = existing->name;
    if (existing->vid) fields.vid = std::to_string(*existing->vid);
    fields.color = color(existing->color).value_or(RGB{142, 142, 147});
    fields.allowConfig = existing->allowConfig;
    if (existing->igmp && existing->igmp->querierIP) fields.custom = *existing->igmp->querierIP;
    return fields;
}

bool groupValid(const GroupFields& fields, const Live* live, const Luminex::Group* existing) {
    const auto vid = decimal(fields.vid);
    if (!vid || *vid < 1 || *vid > 4093) return false;
    if (trimmedName(fields.name).empty()) return false;
    if (existing) return true;
    const auto number = decimal(fields.number);
    if (!number || *number < 21 || *number > 254) return false;
    return !existingGroup(live, *number);
}

std::string hex(const RGB& color) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out = "#";
    for (const int channel : {color.red, color.green, color.blue}) {
        const int value = std::clamp(channel, 0, 255);
        out += digits[value / 16];
        out += digits[value % 16];
    }
    return out;
}

RGB rgb(double red, double green, double blue) {
    const auto channel = [](double value) { return int(std::trunc(std::clamp(value, 0.0, 1.0) * 255.0)); };
    return {channel(red), channel(green), channel(blue)};
}

std::optional<Luminex::IGMP> customQuerierWrite(const Luminex::Group& existing, const std::string& custom) {
    if (!existing.igmp || existing.igmp->querierIPMode != "custom") return std::nullopt;
    if (custom == existing.igmp->querierIP.value_or("")) return std::nullopt;
    if (!IPv4::parse(custom)) return std::nullopt;
    Luminex::IGMP igmp = *existing.igmp;
    igmp.querierIP = custom;
    return igmp;
}

bool losesAccess(const Luminex::Group* existing, bool allowConfig) { return existing && existing->allowConfig && !allowConfig; }

// ---- Link aggregation ------------------------------------------------------------------------------

const Luminex::LAGStatus* matchedStatus(const Luminex::LAGConfig& config, const std::vector<Luminex::LAGStatus>& statuses) {
    const std::set<std::int64_t> wanted(config.members.begin(), config.members.end());
    for (const auto& status : statuses)
        if (std::set<std::int64_t>(status.members.begin(), status.members.end()) == wanted) return &status;
    return nullptr;
}

LAGCard lagCard(const Luminex::LAGConfig& config, const Live& live) {
    LAGCard card;
    const auto* status = matchedStatus(config, live.lagStatus);
    card.dot = !config.enabled ? Dot::grey : (status && status->up ? Dot::green : Dot::red);
    card.title = "Aggregation " + std::to_string(config.id);
    if (status) card.title += " \u00B7 logical port " + std::to_string(status->logicalPort);
    card.detail = upper(config.type) + " \u00B7 ports " + numbers(config.members);
    if (!config.enabled) card.detail += " \u00B7 disabled";
    if (status) {
        if (status->up) {
            std::set<std::int64_t> idle(config.members.begin(), config.members.end());
            for (const auto port : status->active) idle.erase(port);
            Line line{"Up \u2014 active on " + numbers(status->active), !idle.empty()};
            if (!idle.empty()) line.text += "; not carrying traffic: " + numbers(std::vector<std::int64_t>(idle.begin(), idle.end()));
            card.status = line;
        } else {
            card.status = Line{"Down", true};
        }
    }
    if (config.member) card.in = "In " + Luminex::memberText(*config.member, live.groups);
    return card;
}

const Luminex::LAGConfig* existingLAG(const Live* live, std::optional<std::int64_t> lag) {
    if (!live || !lag) return nullptr;
    for (const auto& config : live->lagConfig)
        if (config.id == *lag) return &config;
    return nullptr;
}

std::string lowestFreeLAG(const Live* live) {
    std::set<std::int64_t> taken;
    if (live)
        for (const auto& config : live->lagConfig) taken.insert(config.id);
    for (std::int64_t n = 1; n <= 64; ++n)
        if (!taken.count(n)) return std::to_string(n);
    return "1";
}

std::set<std::int64_t> usedElsewhere(const Live* live, std::optional<std::int64_t> lag) {
    std::set<std::int64_t> out;
    if (!live) return out;
    for (const auto& config : live->lagConfig)
        if (!lag || config.id != *lag) out.insert(config.members.begin(), config.members.end());
    return out;
}

bool touchesMine(const std::set<std::int64_t>& members, const Luminex::LAGConfig* existing,
                 const std::set<std::int64_t>& towardThisMac) {
    std::set<std::int64_t> before;
    if (existing) before.insert(existing->members.begin(), existing->members.end());
    for (const auto port : towardThisMac)
        if (members.count(port) != before.count(port)) return true;
    return false;
}

bool lagReady(const std::set<std::int64_t>& members, const std::string& number, bool creating) {
    if (members.size() < 2) return false;
    return !creating || decimal(number).has_value();
}

const std::vector<std::pair<std::string, std::string>>& lagTypes() {
    static const std::vector<std::pair<std::string, std::string>> types{
        {"lacp", "LACP \u2014 negotiated with the other end"},
        {"static", "Static \u2014 always bundled"},
        {"auto", "Auto \u2014 LACP finds bundles by itself"}};
    return types;
}

// ---- Profiles ------------------------------------------------------------------------------------

std::string slotText(const Luminex::Profile& profile) { return std::to_string(profile.id + 1) + "."; }
bool canSave(const Luminex::Profile& profile) { return !profile.isProtected; }
bool canRecall(const Luminex::Profile& profile) { return profile.name.has_value(); }

std::string saveTitle(const Luminex::Profile& profile) {
    return "Save current settings to slot " + std::to_string(profile.id + 1) + "?";
}

std::optional<std::string> saveMessage(const Luminex::Profile& profile) {
    if (!profile.name) return std::nullopt;
    return "This replaces \u201C" + *profile.name + "\u201D.";
}

std::string recallTitle(const Luminex::Profile& profile) { return "Recall \u201C" + profile.name.value_or("") + "\u201D?"; }

}  // namespace LuminexScreen
