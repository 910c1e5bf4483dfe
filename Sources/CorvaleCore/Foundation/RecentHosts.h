#pragma once
// The short list of hosts a device panel connected to last, as kept in one user-default text: the hosts
// joined with ",", most recent first, at most eight, no two equal.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace RecentHosts {

inline constexpr std::size_t limit = 8;

// The stored text split at every ","; empty pieces are dropped, nothing else is changed.
std::vector<std::string> read(std::string_view stored);
// A typed address without the spaces and tabs around it (line breaks stay). Empty: nothing to connect to.
std::string cleaned(std::string_view typed);
// The stored text with `host` (already cleaned, not empty) put first: every equal entry (exact text) is
// dropped and the list is cut to `limit` entries.
std::string adding(std::string_view stored, const std::string& host);

}  // namespace RecentHosts
