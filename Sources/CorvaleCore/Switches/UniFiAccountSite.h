#pragma once
// The sites of a UniFi Site Manager account, read from its raw site and host objects.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "Foundation/JsonRead.h"

namespace UniFi {

struct AccountSite {
    std::string hostId;
    std::string siteId;
    std::string name;
    std::optional<std::string> ref;
    std::optional<std::string> gatewayMAC;  // normalised
    std::string raw;                        // the site object as compact JSON, or empty

    std::string id() const { return hostId + "|" + siteId; }
    bool operator==(const AccountSite&) const = default;
};

void from_json(const nlohmann::json& json, AccountSite& out);
void to_json(nlohmann::json& json, const AccountSite& site);

// One account site per object with a text "hostId", in input order.
std::vector<AccountSite> parseAccountSites(const std::vector<nlohmann::json>& sites);
// The console's name from its host object; never empty.
std::string hostName(const nlohmann::json& host);
// Whether any text inside the value (keys aside) is the given MAC address in any written form.
bool json(const nlohmann::json& value, std::string_view containsMAC);

}  // namespace UniFi
