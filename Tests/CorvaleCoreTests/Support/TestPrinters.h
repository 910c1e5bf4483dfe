#pragma once
// Readable failure messages for the core's value records.
#include <ostream>

#include "Interfaces/LinkState.h"
#include "Interfaces/Routing.h"
#include "Interfaces/ServiceInfo.h"
#include "Interfaces/Traffic.h"

namespace TestPrinters {
template <typename T>
void optional(std::ostream* os, const std::optional<T>& value) {
    if (value)
        *os << '"' << *value << '"';
    else
        *os << "absent";
}
}  // namespace TestPrinters

inline void PrintTo(const IfconfigInfo& i, std::ostream* os) {
    *os << "{present " << i.present << ", link ";
    TestPrinters::optional(os, i.linkActive);
    *os << ", media ";
    TestPrinters::optional(os, i.media);
    *os << ", addresses [";
    for (const auto& a : i.addresses) *os << a << ' ';
    *os << "], mac ";
    TestPrinters::optional(os, i.mac);
    *os << '}';
}

inline void PrintTo(const CurrentConfig::Mode& m, std::ostream* os) {
    *os << (m.kind == CurrentConfig::Mode::Kind::dhcp ? "dhcp" : m.kind == CurrentConfig::Mode::Kind::manual ? "manual" : "other ")
        << (m.kind == CurrentConfig::Mode::Kind::other ? "\"" + m.text + "\"" : "");
}

inline void PrintTo(const CurrentConfig& c, std::ostream* os) {
    *os << '{';
    PrintTo(c.mode, os);
    *os << ", ip ";
    TestPrinters::optional(os, c.ip);
    *os << ", subnet ";
    TestPrinters::optional(os, c.subnet);
    *os << ", router ";
    TestPrinters::optional(os, c.router);
    *os << ", " << c.dns.size() << " dns}";
}

inline void PrintTo(const LinkState& s, std::ostream* os) { *os << '{' << s.title() << ", \"" << s.address << "\"}"; }

inline void PrintTo(const InterfaceCounters& c, std::ostream* os) {
    *os << "{rx " << c.rxBytes << " B/" << c.rxPackets << " p/" << c.rxErrors << " e, tx " << c.txBytes << " B/"
        << c.txPackets << " p/" << c.txErrors << " e, baud " << c.baudRate << ", mtu " << c.mtu << '}';
}

inline void PrintTo(const TrafficRate& r, std::ostream* os) { *os << "{rx " << r.rx << ", tx " << r.tx << '}'; }

namespace ServiceOrder {
inline void PrintTo(const DefaultRoute& r, std::ostream* os) {
    *os << '{' << r.device << " via ";
    TestPrinters::optional(os, r.gateway);
    *os << '}';
}
}  // namespace ServiceOrder
