#pragma once
// Follows interfaces renamed outside the application: compares a remembered map from interface name to
// an identity that survives a rename (a BSD device name, a MAC address) with the current one.
#include <map>
#include <string>

namespace RenameTracker {

// Interface name to identity, compared exactly.
using NameMap = std::map<std::string, std::string>;
// Old name to new name.
using RenameMap = std::map<std::string, std::string>;

// A remembered name that is gone is renamed to the one current name with its identity, unless that name
// was already remembered with the same identity. A new name goes to one old name only: the first in
// name order.
RenameMap renames(const NameMap& known, const NameMap& current);
// What to remember after acting on `renamed`: known without the renamed old names, overlaid with current.
// Names that vanished without a rename stay, so they are still followed when they come back.
NameMap remembered(const NameMap& known, const NameMap& current, const RenameMap& renamed);

}  // namespace RenameTracker
