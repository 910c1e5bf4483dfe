#pragma once
// The service order editor's draft: whether it holds an edit, how it follows a new order read from the
// system, how rows move, and what each row says under its name.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "Interfaces/ServiceInfo.h"

namespace ServiceOrderRules {

using Order = std::vector<std::string>;

// Another position, a missing or an extra name all count.
bool changed(const Order& draft, const Order& system);
// The draft after the system's order went from `before` to `after`: it follows while no edit is pending
// (or while it is empty), and otherwise stays as the user left it.
Order follow(const Order& draft, const Order& before, const Order& after);
// "Move to Top": the first entry equal to `name` goes first, the rest keep their order; a name that is
// no longer in the draft changes nothing.
Order moveToTop(const Order& draft, const std::string& name);
// A list's move of the entries at `sources` (offsets) to before the entry at `destination` (an offset
// of the list before the move; the list's size puts them last).
Order move(const Order& draft, const std::vector<std::size_t>& sources, std::size_t destination);

// The second line of a row: "Not found", "Disabled", or the short status with "router …"/"no router"
// when connected.
std::string detail(const std::optional<ServiceInfo>& info);
// The header line while a service carries internet, as rich text with the name escaped and in bold.
std::string internetLineHTML(const std::string& service);

}  // namespace ServiceOrderRules
