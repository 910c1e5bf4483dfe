#include "Power/PowerTraits.h"

namespace Power {

std::uint16_t port(Brand brand) { return isHTTP(brand) ? 80 : 23; }

bool isHTTP(Brand brand) { return brand == Brand::synaccess || brand == Brand::raritan; }

bool readsStatus(Brand brand) { return brand != Brand::cyberpower; }

bool canReboot(Brand brand) { return brand != Brand::panamax; }

std::string_view defaultUser(Brand brand) {
    switch (brand) {
    case Brand::wattbox: return "wattbox";
    case Brand::apc: return "apc";
    case Brand::panamax: return "";
    case Brand::synaccess:
    case Brand::raritan:
    case Brand::iboot: return "admin";
    case Brand::cyberpower: return "cyber";
    }
    return "";
}

}  // namespace Power
