#include "NDI/NDISources.h"

#include <unicode/unorm2.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <set>

#include "Foundation/Text.h"

namespace NDISources {
namespace {

// NFC in UTF-16, whose code point order u_strCompare gives.
std::u16string nfc(std::string_view s) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8WithSub(nullptr, 0, &length, s.data(), static_cast<int32_t>(s.size()), 0xFFFD, nullptr, &status);
    std::u16string utf16(static_cast<size_t>(length), u'\0');
    status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(utf16.data(), length, &length, s.data(), static_cast<int32_t>(s.size()), 0xFFFD, nullptr,
                         &status);
    if (U_FAILURE(status)) return {};
    status = U_ZERO_ERROR;
    const UNormalizer2* normalizer = unorm2_getNFCInstance(&status);
    if (U_FAILURE(status)) return utf16;
    const int32_t needed = unorm2_normalize(normalizer, utf16.data(), length, nullptr, 0, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return utf16;
    std::u16string out(static_cast<size_t>(needed), u'\0');
    status = U_ZERO_ERROR;
    unorm2_normalize(normalizer, utf16.data(), length, out.data(), needed, &status);
    return U_FAILURE(status) ? utf16 : out;
}

}  // namespace

NameParts split(std::string_view name) {
    if (!name.empty() && name.back() == ')') {
        const auto open = name.find('(');
        // The last character is the ")", so a "(" lies before it and the source part may be empty.
        if (open != std::string_view::npos)
            return {Text::trimmed(name.substr(0, open)), std::string(name.substr(open + 1, name.size() - open - 2))};
    }
    return {std::string(), std::string(name)};
}

std::string label(std::string_view name) {
    const NameParts parts = split(name);
    if (parts.machine.empty()) return parts.source;
    return parts.source + " \u2014 " + parts.machine;
}

std::vector<std::string> routableSources(const std::vector<std::string>& outputNames,
                                         const std::vector<std::string>& advertisedNames) {
    const std::set<std::string, std::less<>> outputs(outputNames.begin(), outputNames.end());
    std::vector<std::pair<std::u16string, std::string>> kept;
    for (const auto& name : advertisedNames)
        if (!outputs.contains(split(name).source)) kept.emplace_back(nfc(name), name);
    std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
        return u_strCompare(a.first.data(), static_cast<int32_t>(a.first.size()), b.first.data(),
                            static_cast<int32_t>(b.first.size()), true) < 0;
    });
    std::vector<std::string> out;
    out.reserve(kept.size());
    for (auto& [key, name] : kept) out.push_back(std::move(name));
    return out;
}

std::string searchQuery(std::string_view search) { return Text::lowercasedUnicode(Text::trimmed(search)); }

bool matches(std::string_view query, std::string_view name, const std::optional<std::string>& ipv4,
             const std::optional<std::string>& vendor) {
    if (query.empty()) return true;
    const auto has = [&](std::string_view text) { return Text::lowercasedUnicode(text).find(query) != std::string::npos; };
    return has(name) || has(ipv4.value_or("")) || has(vendor.value_or(""));
}

std::string addressText(const std::optional<std::string>& ipv4, std::optional<int> port, bool ipv6Only) {
    if (ipv4) return port ? *ipv4 + ":" + std::to_string(*port) : *ipv4;
    return ipv6Only ? "IPv6 only" : "resolving\u2026";
}

std::string sourceCount(std::int64_t count) { return std::to_string(count) + (count == 1 ? " source" : " sources"); }

std::string receiverCount(std::int64_t count) {
    return count == 1 ? std::string("1 receiver") : std::to_string(count) + " receivers";
}

Reach reach(const std::optional<std::string>& ipv4, const std::vector<Ping::NamedSubnet>& subnets) {
    if (!ipv4) return {Reach::Kind::noAddress, "\u2014", ""};
    if (auto name = Ping::localInterface(*ipv4, subnets)) return {Reach::Kind::reached, *name, ""};
    return {Reach::Kind::noSubnet, "No matching subnet",
            "This Mac can see the announcement but has no address in " + *ipv4 + "'s subnet."};
}

std::vector<PingTarget> pingTargets(const std::vector<SourceAddress>& sources, const std::function<Uuid()>& ids) {
    std::vector<PingTarget> out;
    for (const auto& source : sources)
        if (source.ipv4) out.push_back({ids(), split(source.name).source, *source.ipv4});
    return out;
}

std::vector<AddMenuItem> addMenu(const std::vector<PingGroup>& groups) {
    std::vector<AddMenuItem> items;
    for (const auto& group : groups)
        items.push_back({AddMenuItem::Kind::addToList, "Add to \u201C" + group.name + "\u201D", group.id, group.name});
    if (!groups.empty()) items.push_back({AddMenuItem::Kind::divider, "", std::nullopt, ""});
    items.push_back({AddMenuItem::Kind::newList, std::string("New List \u201C") + newListName + "\u201D", std::nullopt,
                     newListName});
    return items;
}

std::string pingMenuTitle(std::size_t selected) {
    if (selected == 0) return "Add All to Ping List";
    return "Add " + std::to_string(selected) + " Selected to Ping List";
}

std::vector<PickerEntry> pickerEntries(const std::optional<std::string>& source, const std::vector<std::string>& routable) {
    std::vector<PickerEntry> entries{{nothingTitle, ""}};
    // The current routing stays visible while its source is gone or not offered.
    if (source && std::find(routable.begin(), routable.end(), *source) == routable.end())
        entries.push_back({label(*source) + " (offline)", *source});
    for (const auto& name : routable) entries.push_back({label(name), name});
    return entries;
}

std::string publishedTooltip(const std::optional<std::string>& computerName, std::string_view outputName) {
    return "Published on the network as \"" + computerName.value_or("this Mac") + " (" + std::string(outputName) +
           ")\". Press Return to rename.";
}

bool offersRouteTo(std::size_t picked, bool runtimeLoaded, std::size_t outputs) {
    return picked == 1 && runtimeLoaded && outputs > 0;
}

}  // namespace NDISources
