#pragma once
// What changed between two polls of one GigaCore, as event-log entries.
#include <functional>
#include <vector>

#include "Foundation/Uuid.h"
#include "Switches/LuminexEvent.h"
#include "Switches/LuminexSnapshot.h"

namespace Luminex {

// The entries for the differences between `from` and `to`, each dated `at` with an identifier from
// `newID`, in the order of detection (ports, PoE, RLinkX, spanning tree, link aggregation, IGMP
// queriers, duplicate addresses, power messages, switch status). Empty when nothing changed.
std::vector<Event> events(const Snapshot& from, const Snapshot& to, EventDate at, const std::function<Uuid()>& newID);

}  // namespace Luminex
