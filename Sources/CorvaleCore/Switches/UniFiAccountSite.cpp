#include "Switches/UniFiAccountSite.h"

#include "Foundation/Text.h"
#include "Switches/MACAddress.h"
#include "Switches/SwitchJSON.h"

namespace UniFi {

using Json = nlohmann::json;

namespace {

std::optional<std::string> text(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    return value.get<std::string>();
}

// Each word (runs separated by spaces, tabs or line ends) with its first letter upper-cased and the
// others lower-cased.
std::string capitalizedWords(std::string_view s) {
    std::string out;
    bool startOfWord = true;
    size_t i = 0;
    while (i < s.size()) {
        const size_t start = i;
        const char32_t c = Text::decodeUtf8(s, i);
        const std::string_view piece = s.substr(start, i - start);
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            out.append(piece);
            startOfWord = true;
            continue;
        }
        if (startOfWord) {
            out += Text::uppercasedUnicode(piece);
            startOfWord = false;
        } else {
            out += Text::lowercasedUnicode(piece);
        }
    }
    return out;
}

}  // namespace

void from_json(const Json& json, AccountSite& out) {
    out.hostId = JsonRead::required<std::string>(json, "hostId");
    out.siteId = JsonRead::required<std::string>(json, "siteId");
    out.name = JsonRead::required<std::string>(json, "name");
    out.ref = JsonRead::optional<std::string>(json, "ref");
    out.gatewayMAC = JsonRead::optional<std::string>(json, "gatewayMAC");
    out.raw = JsonRead::required<std::string>(json, "raw");
}

void to_json(Json& json, const AccountSite& site) {
    json = Json::object();
    json["hostId"] = site.hostId;
    json["siteId"] = site.siteId;
    json["name"] = site.name;
    JsonWrite::optional(json, "ref", site.ref);
    JsonWrite::optional(json, "gatewayMAC", site.gatewayMAC);
    json["raw"] = site.raw;
}

std::vector<AccountSite> parseAccountSites(const std::vector<Json>& sites) {
    std::vector<AccountSite> out;
    for (const Json& s : sites) {
        auto hostId = text(SwitchJSON::member(s, "hostId"));
        if (!hostId) continue;
        const Json& meta = SwitchJSON::member(s, "meta");
        const auto metaName = text(SwitchJSON::member(meta, "name"));
        auto desc = text(SwitchJSON::member(meta, "desc"));
        if (desc && desc->empty()) desc.reset();

        AccountSite site;
        site.hostId = std::move(*hostId);
        site.siteId = text(SwitchJSON::member(s, "siteId")).value_or(metaName.value_or("default"));
        site.raw = SwitchJSON::compact(s).value_or("");
        site.name = desc ? *desc : metaName ? capitalizedWords(*metaName) : "Site";
        site.ref = metaName;
        if (const auto gateway = text(SwitchJSON::member(meta, "gatewayMac"))) site.gatewayMAC = normalizeMAC(*gateway);
        out.push_back(std::move(site));
    }
    return out;
}

std::string hostName(const Json& host) {
    const Json& reported = SwitchJSON::member(host, "reportedState");
    const Json& user = SwitchJSON::member(host, "userData");
    for (const Json* candidate : {&SwitchJSON::member(reported, "name"), &SwitchJSON::member(reported, "hostname"),
                                  &SwitchJSON::member(user, "name"), &SwitchJSON::member(host, "name")}) {
        if (candidate->is_string() && !candidate->get_ref<const std::string&>().empty())
            return candidate->get<std::string>();
    }
    if (const auto id = text(SwitchJSON::member(host, "id"))) return std::string(Text::prefixGraphemes(*id, 10)) + "\u2026";
    return "Console";
}

bool json(const Json& value, std::string_view containsMAC) {
    const auto wanted = normalizeMAC(containsMAC);
    if (!wanted) return false;
    // Walked with a list of pending values rather than recursion: nesting comes from outside.
    std::vector<const Json*> pending{&value};
    while (!pending.empty()) {
        const Json* v = pending.back();
        pending.pop_back();
        if (v->is_string()) {
            if (normalizeMAC(v->get_ref<const std::string&>()) == wanted) return true;
        } else if (v->is_array() || v->is_object()) {
            // Pushed in reverse so that elements are tested in order.
            for (auto it = v->rbegin(); it != v->rend(); ++it) pending.push_back(&*it);
        }
    }
    return false;
}

}  // namespace UniFi
