#include "Switches/LuminexEvents.h"

#include <unicode/unorm2.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <unordered_map>

#include "Foundation/Text.h"

namespace Luminex {

namespace {

using Level = Event::Level;

constexpr std::int64_t discardThreshold = 1000;

std::string num(std::int64_t n) { return Text::formatInt(n); }

// new − old for new > old, exact over the whole 64-bit range.
std::string increase(std::int64_t oldValue, std::int64_t newValue) {
    const std::uint64_t diff = static_cast<std::uint64_t>(newValue) - static_cast<std::uint64_t>(oldValue);
    return std::to_string(diff);
}

template <typename T, typename Key>
std::unordered_map<std::int64_t, const T*> firstByNumber(const std::vector<T>& list, Key key) {
    std::unordered_map<std::int64_t, const T*> out;
    out.reserve(list.size());
    for (const auto& item : list) out.emplace(key(item), &item);
    return out;
}

template <typename T>
const T* find(const std::unordered_map<std::int64_t, const T*>& table, std::int64_t key) {
    const auto it = table.find(key);
    return it == table.end() ? nullptr : it->second;
}

// Sort key of "ascending text order": Unicode scalar values of the canonical (NFC) form, which UTF-8
// byte order gives.
std::string canonical(const std::string& s) {
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
    if (U_FAILURE(status)) return s;
    const std::string valid = Text::validUtf8(s);
    std::u16string in(valid.size(), u'\0');
    int32_t length = 0;
    u_strFromUTF8(in.data(), static_cast<int32_t>(in.size()), &length, valid.data(), static_cast<int32_t>(valid.size()),
                  &status);
    if (U_FAILURE(status)) return s;
    in.resize(static_cast<size_t>(length));
    std::u16string out(in.size() * 3 + 1, u'\0');
    length = unorm2_normalize(nfc, in.data(), static_cast<int32_t>(in.size()), out.data(),
                              static_cast<int32_t>(out.size()), &status);
    if (U_FAILURE(status)) return s;
    std::string utf8(static_cast<size_t>(length) * 3 + 1, '\0');
    int32_t utf8Length = 0;
    u_strToUTF8(utf8.data(), static_cast<int32_t>(utf8.size()), &utf8Length, out.data(), length, &status);
    if (U_FAILURE(status)) return s;
    utf8.resize(static_cast<size_t>(utf8Length));
    return utf8;
}

// Texts of `now` that `before` does not hold, each once, in ascending text order.
std::vector<std::string> added(const std::vector<std::string>& before, const std::vector<std::string>& now) {
    const std::set<std::string> old(before.begin(), before.end());
    std::vector<std::pair<std::string, std::string>> keyed;
    std::set<std::string> seen;
    for (const auto& t : now)
        if (!old.contains(t) && seen.insert(t).second) keyed.emplace_back(canonical(t), t);
    std::sort(keyed.begin(), keyed.end());
    std::vector<std::string> out;
    for (auto& [key, text] : keyed) out.push_back(std::move(text));
    return out;
}

std::string joined(const std::set<std::int64_t>& ports) {
    std::vector<std::string> parts;
    for (auto p : ports) parts.push_back(num(p));
    return Text::joined(parts, ", ");
}

}  // namespace

std::vector<Event> events(const Snapshot& from, const Snapshot& to, EventDate at, const std::function<Uuid()>& newID) {
    std::vector<Event> out;
    const auto add = [&](Level level, std::optional<std::int64_t> port, std::string text) {
        out.push_back(Event::make(at, level, port, std::move(text), newID));
    };

    // Front-panel ports.
    const auto oldPorts = firstByNumber(from.ports, [](const Port& p) { return p.id; });
    for (const Port& now : to.ports) {
        const Port* before = find(oldPorts, now.id);
        if (!before) continue;
        const std::string head = "Port " + num(now.id) + (now.legend ? " (" + *now.legend + ")" : std::string());
        if (before->enabled != now.enabled) add(Level::warning, now.id, head + (now.enabled ? " enabled" : " disabled"));
        const bool wasUp = before->linkUp();
        const bool isUp = now.linkUp();
        if (wasUp != isUp) {
            if (isUp)
                add(Level::info, now.id, head + " link up, " + now.linkLabel());
            else
                add(Level::warning, now.id, head + " link down");
        } else if (isUp && before->linkState != now.linkState) {
            add(Level::warning, now.id, head + " speed changed " + speedLabel(before->linkState) + " \u2192 " + now.linkLabel());
        }
        if (now.member && now.member != before->member)
            add(Level::info, now.id, head + " moved to " + memberText(*now.member, to.groups));
        if (before->counters && now.counters) {
            const Counters& a = *before->counters;
            const Counters& b = *now.counters;
            if (a.linkFlaps && b.linkFlaps && *b.linkFlaps > *a.linkFlaps && wasUp == isUp)
                add(Level::warning, now.id, head + " link flapped " + increase(*a.linkFlaps, *b.linkFlaps) + "\u00D7");
            if (a.inDiscards && b.inDiscards && *b.inDiscards > *a.inDiscards &&
                static_cast<std::uint64_t>(*b.inDiscards) - static_cast<std::uint64_t>(*a.inDiscards) >=
                    static_cast<std::uint64_t>(discardThreshold))
                add(Level::warning, now.id,
                    head + " dropped " + increase(*a.inDiscards, *b.inDiscards) + " incoming frames");
        }
    }

    // Power over Ethernet.
    static const std::vector<PoEPort> noPoE;
    const auto oldPoE = firstByNumber(from.poe ? from.poe->ports : noPoE, [](const PoEPort& p) { return p.id; });
    for (const PoEPort& now : to.poe ? to.poe->ports : noPoE) {
        const PoEPort* before = find(oldPoE, now.id);
        if (!before) continue;
        const std::string head = "Port " + num(now.id) + " PoE ";
        const auto oldFault = before->fault();
        const auto newFault = now.fault();
        if (newFault && newFault != oldFault)
            add(Level::error, now.id, head + "fault: " + *newFault);
        else if (oldFault && !newFault)
            add(Level::info, now.id, head + "fault cleared");
        if (now.enabled && now.enabled != before->enabled)
            add(Level::info, now.id, head + "turned " + (*now.enabled ? "on" : "off"));
        else if (now.sourcing() != before->sourcing())
            add(Level::info, now.id, head + (now.sourcing() ? "powering a device" : "stopped powering"));
    }

    // RLinkX.
    if (from.rlinkx && to.rlinkx) {
        if (from.rlinkx->enabled != to.rlinkx->enabled)
            add(Level::warning, std::nullopt, std::string("RLinkX turned ") + (to.rlinkx->enabled ? "on" : "off"));
        for (const auto& [port, state] : to.rlinkx->states) {
            const auto it = from.rlinkx->states.find(port);
            if (it == from.rlinkx->states.end() || it->second == state) continue;
            const bool calm = state == "redundant" || state == "non-redundant" || state == "disabled";
            add(calm ? Level::info : Level::warning, port, "Port " + num(port) + " RLinkX: " + rlinkxText(state));
        }
    }

    // Spanning tree.
    if (from.stp && to.stp) {
        const auto& a = *from.stp;
        const auto& b = *to.stp;
        if (a.topologyChanges && b.topologyChanges && *b.topologyChanges > *a.topologyChanges) {
            std::string text = "Network topology changed (" + increase(*a.topologyChanges, *b.topologyChanges) + "\u00D7)";
            if (a.root != b.root) text += " \u2014 new root bridge " + b.root.value_or("?");
            add(Level::warning, std::nullopt, std::move(text));
        }
        for (const auto& [port, now] : b.ports) {
            const auto it = a.ports.find(port);
            if (it == a.ports.end() || it->second.state == now.state) continue;
            if (now.state == "discarding")
                add(Level::warning, port, "Port " + num(port) + " now blocking (redundant link)");
            else if (now.state == "forwarding")
                add(Level::info, port, "Port " + num(port) + " now forwarding");
        }
    }

    // Link aggregation.
    const auto oldLAGs = firstByNumber(from.lags, [](const LAGStatus& s) { return s.logicalPort; });
    for (const LAGStatus& now : to.lags) {
        const LAGStatus* before = find(oldLAGs, now.logicalPort);
        if (!before) continue;
        const std::string head = "Link aggregation " + num(now.logicalPort);
        if (before->up != now.up) {
            if (now.up)
                add(Level::info, std::nullopt, head + " up");
            else
                add(Level::error, std::nullopt, head + " down");
            continue;
        }
        if (before->active == now.active) continue;
        const std::set<std::int64_t> oldActive(before->active.begin(), before->active.end());
        const std::set<std::int64_t> newActive(now.active.begin(), now.active.end());
        std::set<std::int64_t> lost, gained;
        std::set_difference(oldActive.begin(), oldActive.end(), newActive.begin(), newActive.end(),
                            std::inserter(lost, lost.end()));
        std::set_difference(newActive.begin(), newActive.end(), oldActive.begin(), oldActive.end(),
                            std::inserter(gained, gained.end()));
        if (!lost.empty()) add(Level::warning, std::nullopt, head + " lost member port " + joined(lost));
        if (!gained.empty()) add(Level::info, std::nullopt, head + " member port " + joined(gained) + " active");
    }

    // IGMP queriers.
    for (const auto& [vid, now] : to.snoop) {
        const auto it = from.snoop.find(vid);
        if (it == from.snoop.end()) continue;
        const auto& before = it->second;
        if (before.activeQuerier && !now.activeQuerier)
            add(Level::warning, std::nullopt, "VLAN " + num(vid) + " lost its IGMP querier");
        else if (now.activeQuerier && now.activeQuerier != before.activeQuerier)
            add(Level::info, std::nullopt, "VLAN " + num(vid) + " IGMP querier is now " + *now.activeQuerier);
    }

    for (const auto& text : added(from.duplicateIPs, to.duplicateIPs))
        add(Level::error, std::nullopt, "Duplicate IP detected: " + text);
    for (const auto& text : added(from.powerMessages, to.powerMessages)) add(Level::error, std::nullopt, "Power: " + text);
    if (to.statusMessage && to.statusMessage != from.statusMessage)
        add(Level::warning, std::nullopt, "Switch status: " + *to.statusMessage);
    return out;
}

}  // namespace Luminex
