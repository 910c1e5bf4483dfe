#pragma once
// The address typed into a screen's add row: blanks and tabs around it are dropped (line breaks are
// not), and what is left must be a dotted IPv4 address.
#include <optional>
#include <string>
#include <string_view>

namespace AddressDraft {

// The address to add, or nothing while the draft is no IPv4 address ("Add" stays disabled).
std::optional<std::string> address(std::string_view draft);

}  // namespace AddressDraft
