#pragma once
// Where each device is plugged in across the polled switches of a family, chosen alike for NETGEAR and
// Luminex: every MAC a switch learnt, but the listed switches' own, goes to the port on which it was learnt
// together with the fewest other devices (the first such port on a tie), never to a port that leads to
// another listed switch. Linear in the number of entries.
//
// `Place` is what the family keeps of a port it may choose (its switch and its records), to describe it
// once the choice is made.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Switches/PortLocation.h"

template <class Place>
class PortChoice {
public:
    // `switches`: the listed switches, each with its own `mac` (normalised). Their entries count on no port.
    template <class Switch>
    explicit PortChoice(const std::vector<Switch>& switches) {
        for (const auto& s : switches) m_own.insert(s.mac);
    }

    bool listed(const std::string& mac) const { return m_own.contains(mac); }

    // One switch's table, in its order; each entry has a `mac` (normalised) and a `port`. `counts(entry)`:
    // whether the entry is one to place at all. `place(port)`: the port as the family describes it, or
    // nothing for a port that leads to another listed switch. The MACs of `table` must outlive the choice.
    template <class Entry, class Counts, class PlaceOf>
    void add(const std::vector<Entry>& table, Counts&& counts, PlaceOf&& place) {
        std::vector<const Entry*> kept;
        kept.reserve(table.size());
        std::unordered_map<std::int64_t, std::unordered_set<std::string_view>> macsByPort;
        for (const auto& e : table) {
            if (!counts(e) || m_own.contains(e.mac)) continue;
            kept.push_back(&e);
            macsByPort[e.port].insert(e.mac);
        }
        for (const Entry* e : kept) {
            const size_t count = macsByPort[e->port].size();
            const auto chosen = m_chosen.find(e->mac);
            if (chosen != m_chosen.end() && chosen->second.count <= count) continue;
            std::optional<Place> where = place(e->port);
            if (!where) continue;
            m_chosen.insert_or_assign(std::string_view(e->mac), Chosen{count, std::move(*where)});
        }
    }

    // MAC → where it is, as `locate(place)` describes the chosen place.
    template <class Locate>
    std::unordered_map<std::string, UniFi::PortLocation> map(Locate&& locate) const {
        std::unordered_map<std::string, UniFi::PortLocation> out;
        out.reserve(m_chosen.size());
        for (const auto& [mac, chosen] : m_chosen) out.emplace(std::string(mac), locate(chosen.place));
        return out;
    }

private:
    struct Chosen {
        size_t count;
        Place place;
    };

    std::unordered_set<std::string> m_own;
    std::unordered_map<std::string_view, Chosen> m_chosen;  // keys point into the tables
};
