// Feeds arbitrary text to the readers of the network setup tool's VLAN listing and of its list of
// VLAN-capable devices, and to the tag reader. Besides a crash or a sanitizer report, a finding is a VLAN
// whose fields carry line breaks or untrimmed blanks, a listing that does not read back the same once
// written in the tool's own form, a capable device that is no BSD device name, or a valid tag out of range.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Foundation/Text.h"
#include "Interfaces/VLAN.h"

namespace {

[[noreturn]] void broken(const char* what, std::string_view detail = {}) {
    std::fprintf(stderr, "%s: \"%.*s\"\n", what, int(detail.size()), detail.data());
    std::abort();
}

bool deviceName(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && s[i] >= 'a' && s[i] <= 'z') ++i;
    if (i == 0 || i == s.size()) return false;
    for (; i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

bool clean(const std::string& field) { return field.find('\n') == std::string::npos && Text::trimmed(field) == field; }

std::string listing(const std::vector<VLANInfo>& vlans) {
    std::string out;
    for (const auto& v : vlans)
        out += "VLAN User Defined Name: " + v.name + "\nParent Device: " + v.parentDevice +
               "\nDevice (\"Hardware\" Port): " + v.device + "\nTag: " + Text::formatInt(v.tag) + "\n\n";
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const auto vlans = VLAN::parseList(text);
    bool allFilled = true;
    for (const auto& v : vlans) {
        if (!clean(v.name) || !clean(v.parentDevice) || !clean(v.device)) broken("a field with a line break or blanks", v.name);
        allFilled = allFilled && !v.name.empty() && !v.parentDevice.empty() && !v.device.empty();
    }
    if (allFilled && VLAN::parseList(listing(vlans)) != vlans) broken("the listing does not read back", listing(vlans));

    for (const auto& device : VLAN::parseCapableDevices(text))
        if (!deviceName(device)) broken("a capable device that is no device name", device);

    if (const auto tag = VLAN::validTag(text)) {
        if (!VLAN::tagRange.contains(*tag)) broken("a valid tag out of range", text);
        if (VLAN::tagValue(text) != tag) broken("a valid tag that is another value", text);
    }
    return 0;
}
