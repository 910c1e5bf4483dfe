#pragma once
// The one place where dotted-quad text becomes a 32-bit value and back. Every rule here is the
// system-wide rule for what counts as an IPv4 address or mask.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace IPv4 {

// Exactly four dot-separated pieces of 1–3 ASCII digits, each at most 255; leading zeros are decimal.
// White space (not line breaks) around the text is ignored.
std::optional<std::uint32_t> parse(std::string_view text);
bool isValid(std::string_view text);
std::string format(std::uint32_t value);
// A contiguous dotted mask gives its prefix length; "24" or "/24" give nothing.
std::optional<int> prefixLength(std::string_view mask);
// prefix must lie in 0…32.
std::uint32_t maskValue(int prefix);
// A prefix length (with or without one leading "/") or a contiguous dotted mask, as canonical dotted text.
std::optional<std::string> normalizeMask(std::string_view text);
// The mask must be dotted; it is not tested for contiguity.
bool sameSubnet(std::string_view a, std::string_view b, std::string_view mask);

bool isContiguous(std::uint32_t mask);

}  // namespace IPv4
