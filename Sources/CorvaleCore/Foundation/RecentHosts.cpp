#include "Foundation/RecentHosts.h"

#include "Foundation/Text.h"

namespace RecentHosts {

std::vector<std::string> read(std::string_view stored) {
    std::vector<std::string> hosts;
    for (auto& piece : Text::split(stored, ","))
        if (!piece.empty()) hosts.push_back(std::move(piece));
    return hosts;
}

std::string cleaned(std::string_view typed) { return Text::trimmed(typed); }

std::string adding(std::string_view stored, const std::string& host) {
    std::vector<std::string> hosts{host};
    for (auto& entry : read(stored)) {
        if (hosts.size() == limit) break;
        if (entry != host) hosts.push_back(std::move(entry));
    }
    return Text::joined(hosts, ",");
}

}  // namespace RecentHosts
