#pragma once
// What the Dante devices page shows about its rows, as plain values: which local network reaches a row,
// the off-subnet label, the footer's count and menu title, the rows a menu acts on, the names of the ping
// targets made from rows, and the line of a temporary address.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "BridgeCheck/DanteRow.h"
#include "Ping/Ping.h"

namespace DanteTable {

struct Reach {
    enum class Kind { noAddress, reachable, offSubnet };
    Kind kind = Kind::noAddress;
    std::string text;  // the reaching service's name, or the off-subnet label
    bool operator==(const Reach&) const = default;
};

// Reachable when a local network (services first, then temporary addresses) holds the row's address;
// off-subnet otherwise, also when the address does not read as IPv4.
Reach reach(const DanteRow& row, const std::vector<Ping::NamedSubnet>& subnets);
// "Off your subnet · 192.168.5.0/24" (the subnet guessed for the address; the address itself when it is
// no dotted address).
std::string offSubnetLabel(const std::string& ip);

// "7 devices · 2 outside your subnets"
std::string countText(const std::vector<DanteRow>& rows, const std::vector<Ping::NamedSubnet>& subnets);
// "Add All to Ping List", or "Add 3 Selected to Ping List".
std::string footerMenuTitle(std::size_t selected);
// The rows, in table order, that have an address and, when `ids` is not empty, whose id is in it.
std::vector<DanteRow> footerRows(const std::vector<DanteRow>& rows, const std::set<std::string>& ids);
// The rows, in table order, whose id is in `ids` and that have an address.
std::vector<DanteRow> chosenRows(const std::vector<DanteRow>& rows, const std::set<std::string>& ids);
// The name of the ping target made from a row with an address: its name, else its maker, else the address.
std::string pingTargetName(const DanteRow& row);

// "10.1.2.250 / 24", or the mask text itself after the slash when it is no contiguous dotted mask.
std::string aliasLine(const std::string& ip, const std::string& mask);

}  // namespace DanteTable
