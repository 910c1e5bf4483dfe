#include "BridgeCheck/DanteTable.h"

#include <algorithm>

#include "BridgeCheck/DanteReach.h"
#include "Foundation/IPv4.h"
#include "Foundation/Text.h"

namespace DanteTable {

std::string offSubnetLabel(const std::string& ip) {
    return "Off your subnet \u00B7 " + DanteReach::subnetLabel(ip, DanteReach::guessMask(ip));
}

Reach reach(const DanteRow& row, const std::vector<Ping::NamedSubnet>& subnets) {
    if (!row.ip) return {};
    if (const auto name = Ping::localInterface(*row.ip, subnets)) return {Reach::Kind::reachable, *name};
    return {Reach::Kind::offSubnet, offSubnetLabel(*row.ip)};
}

std::string countText(const std::vector<DanteRow>& rows, const std::vector<Ping::NamedSubnet>& subnets) {
    const auto n = static_cast<long long>(rows.size());
    const auto off = std::count_if(rows.begin(), rows.end(), [&](const DanteRow& row) {
        return reach(row, subnets).kind == Reach::Kind::offSubnet;
    });
    std::string text = Text::formatInt(n) + " device" + (n == 1 ? "" : "s");
    if (off > 0) text += " \u00B7 " + Text::formatInt(off) + " outside your subnets";
    return text;
}

std::string footerMenuTitle(std::size_t selected) {
    if (selected == 0) return "Add All to Ping List";
    return "Add " + Text::formatInt(static_cast<long long>(selected)) + " Selected to Ping List";
}

std::vector<DanteRow> footerRows(const std::vector<DanteRow>& rows, const std::set<std::string>& ids) {
    std::vector<DanteRow> out;
    for (const auto& row : rows)
        if (row.ip && (ids.empty() || ids.contains(row.id))) out.push_back(row);
    return out;
}

std::vector<DanteRow> chosenRows(const std::vector<DanteRow>& rows, const std::set<std::string>& ids) {
    std::vector<DanteRow> out;
    for (const auto& row : rows)
        if (row.ip && ids.contains(row.id)) out.push_back(row);
    return out;
}

std::string pingTargetName(const DanteRow& row) {
    if (row.name) return *row.name;
    if (row.vendor) return *row.vendor;
    return row.ip.value_or("");
}

std::string aliasLine(const std::string& ip, const std::string& mask) {
    if (const auto prefix = IPv4::prefixLength(mask)) return ip + " / " + Text::formatInt(*prefix);
    return ip + " / " + mask;
}

}  // namespace DanteTable
