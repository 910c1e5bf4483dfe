#pragma once
// The vendor table shipped with the program (the resource "oui.tsv", made at build time from the public
// MAC address registry), read once, on first use, into one table for the whole process. Safe to touch
// first from several threads at once; immutable afterwards.
#include <optional>
#include <string>
#include <string_view>

#include "BridgeCheck/OUIDatabase.h"

namespace VendorTable {

// The path of the table among the program's resources.
inline constexpr const char* resourcePath = ":/oui.tsv";

// The shared table; empty (without any message) when the resource is missing or not UTF-8 text.
const OUIDatabase& shared();

// shared().vendor(mac)
std::optional<std::string> vendor(std::string_view mac);

}  // namespace VendorTable
