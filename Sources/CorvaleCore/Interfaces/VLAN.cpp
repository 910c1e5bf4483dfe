#include "Interfaces/VLAN.h"

#include <algorithm>
#include <map>

#include "Foundation/JsonRead.h"
#include "Foundation/Text.h"

void to_json(nlohmann::json& json, const PlannedVLAN& plan) {
    json = {{"id", plan.id}, {"name", plan.name}, {"tag", plan.tag}};
    JsonWrite::optional(json, "parentDevice", plan.parentDevice);
}

void from_json(const nlohmann::json& json, PlannedVLAN& plan) {
    using namespace JsonRead;
    plan.id = required<Uuid>(json, "id");
    plan.name = required<std::string>(json, "name");
    plan.tag = required<std::int64_t>(json, "tag");
    plan.parentDevice = optional<std::string>(json, "parentDevice");
}

namespace VLAN {

namespace {

constexpr std::string_view nameKey = "VLAN User Defined Name";
constexpr std::string_view parentKey = "Parent Device";
constexpr std::string_view deviceKey = "Device (\"Hardware\" Port)";
constexpr std::string_view tagKey = "Tag";

// An optional single sign, then decimal digits only; the value must fit 64 bits.
std::optional<std::int64_t> integerValue(std::string_view text) {
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
    if (!Text::isAsciiDigits(digits)) return std::nullopt;
    return Text::parseInt(text);
}

// A BSD device name: lower-case ASCII letters, then decimal digits ("en7").
bool isDeviceName(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && s[i] >= 'a' && s[i] <= 'z') ++i;
    if (i == 0 || i == s.size()) return false;
    return Text::isAsciiDigits(s.substr(i));
}

std::string tagText(std::int64_t tag) { return Text::formatInt(tag); }

}  // namespace

std::vector<VLANInfo> parseList(std::string_view output) {
    std::vector<VLANInfo> out;
    std::map<std::string, std::string, std::less<>> record;
    const auto close = [&] {
        const auto name = record.find(nameKey);
        const auto parent = record.find(parentKey);
        const auto device = record.find(deviceKey);
        const auto tag = record.find(tagKey);
        if (name != record.end() && parent != record.end() && device != record.end() && tag != record.end())
            if (const auto value = integerValue(tag->second))
                out.push_back({name->second, parent->second, device->second, *value});
        record.clear();
    };
    for (const auto& raw : Text::split(output, "\n")) {
        const std::string line = Text::trimmed(raw);
        if (line.empty()) {
            close();
            continue;
        }
        const auto colon = line.find(": ");
        if (colon == std::string::npos) continue;
        record[line.substr(0, colon)] = Text::trimmed(std::string_view(line).substr(colon + 2));
    }
    close();
    return out;
}

std::vector<std::string> parseCapableDevices(std::string_view output) {
    std::vector<std::string> out;
    for (const auto& raw : Text::split(output, "\n")) {
        const std::string line = Text::trimmed(raw);
        const auto open = line.rfind('(');
        const auto close = line.rfind(')');
        if (open != std::string::npos && close != std::string::npos && open < close) {
            const std::string candidate = line.substr(open + 1, close - open - 1);
            if (isDeviceName(candidate)) {
                out.push_back(candidate);
                continue;
            }
            // The tool has also been seen printing the device first: "en0 (Ethernet)".
            const auto words = Text::words(line, " \t");
            if (!words.empty() && isDeviceName(words.front())) out.push_back(words.front());
        } else if (isDeviceName(line)) {
            out.push_back(line);
        }
    }
    return out;
}

std::optional<std::int64_t> tagValue(std::string_view typed) { return integerValue(Text::trimmed(typed)); }

std::optional<std::int64_t> validTag(std::string_view typed) {
    const auto value = tagValue(typed);
    if (!value || !tagRange.contains(*value)) return std::nullopt;
    return value;
}

std::vector<std::string> validate(std::string_view name, std::string_view tag, std::string_view parentDevice,
                                  const std::vector<VLANInfo>& existingVLANs,
                                  const std::vector<std::string>& existingServiceNames) {
    std::vector<std::string> out;
    const std::string trimmedName = Text::trimmed(name);
    if (trimmedName.empty()) {
        out.emplace_back("Give the VLAN a name.");
    } else if (std::any_of(existingServiceNames.begin(), existingServiceNames.end(),
                           [&](const std::string& s) { return Text::equalIgnoringCase(s, trimmedName); })) {
        out.push_back("An interface named \u201C" + trimmedName + "\u201D already exists.");
    }
    const auto value = integerValue(Text::trimmed(tag));
    if (!value || !tagRange.contains(*value)) {
        out.emplace_back("Tag must be a number from 1 to 4094.");
        return out;
    }
    if (std::any_of(existingVLANs.begin(), existingVLANs.end(), [&](const VLANInfo& v) {
            return v.parentDevice == parentDevice && v.tag == *value;
        }))
        out.push_back("This port already has a VLAN with tag " + tagText(*value) + ".");
    return out;
}

std::vector<std::string> validatePlan(std::string_view name, std::string_view tag,
                                      const std::optional<std::string>& parentDevice,
                                      const std::optional<Uuid>& excluding, const std::vector<PlannedVLAN>& plans,
                                      const std::vector<VLANInfo>& existingVLANs,
                                      const std::vector<std::string>& existingServiceNames) {
    std::vector<VLANInfo> vlans = existingVLANs;
    std::vector<std::string> names = existingServiceNames;
    for (const auto& plan : plans) {
        if (excluding && plan.id == *excluding) continue;
        if (plan.parentDevice) vlans.push_back({plan.name, *plan.parentDevice, {}, plan.tag});
        names.push_back(plan.name);
    }
    return validate(name, tag, parentDevice.value_or(""), vlans, names);
}

std::vector<std::string> validateEdit(const VLANInfo& vlan, std::string_view name, std::string_view tag,
                                      std::string_view parentDevice, const std::vector<VLANInfo>& existingVLANs,
                                      const std::vector<std::string>& existingServiceNames) {
    std::vector<VLANInfo> vlans = existingVLANs;
    std::erase(vlans, vlan);
    std::vector<std::string> names = existingServiceNames;
    std::erase(names, vlan.name);
    return validate(name, tag, parentDevice, vlans, names);
}

std::vector<CommandLine> createCommands(std::string_view name, std::string_view parentDevice, std::int64_t tag) {
    return {{NetworkSetup::tool, "-createVLAN", Text::trimmed(name), std::string(parentDevice), tagText(tag)}};
}

std::vector<CommandLine> deleteCommands(const VLANInfo& vlan) {
    return {{NetworkSetup::tool, "-deleteVLAN", vlan.name, vlan.parentDevice, tagText(vlan.tag)}};
}

std::vector<CommandLine> recreateCommands(const VLANInfo& vlan, std::string_view name,
                                          std::string_view parentDevice, std::int64_t tag,
                                          const std::optional<NetworkPreset>& restoring) {
    std::vector<CommandLine> out = deleteCommands(vlan);
    for (auto& line : createCommands(name, parentDevice, tag)) out.push_back(std::move(line));
    if (restoring) {
        // The new VLAN's service carries the new name once it exists.
        NetworkPreset preset = *restoring;
        preset.service = Text::trimmed(name);
        for (auto& line : NetworkSetup::commands(preset)) out.push_back(std::move(line));
    }
    return out;
}

std::string recreateScript(const VLANInfo& vlan, std::string_view name, std::string_view parentDevice,
                           std::int64_t tag, const std::optional<NetworkPreset>& restoring,
                           const std::optional<NetworkPreset>& original) {
    const auto settings = [](const std::optional<NetworkPreset>& preset, std::string_view service) {
        if (!preset) return std::vector<CommandLine>{};
        NetworkPreset copy = *preset;
        copy.service = Text::trimmed(service);
        return NetworkSetup::commands(copy);
    };
    std::vector<CommandLine> putBack = createCommands(vlan.name, vlan.parentDevice, vlan.tag);
    for (auto& line : settings(original, vlan.name)) putBack.push_back(std::move(line));
    const auto newSettings = settings(restoring, name);

    // A failed delete changes nothing; a failed create puts the original back, quietly, so that the
    // message the user reads is the create step's.
    std::string script = "{ " + NetworkSetup::shellScript(deleteCommands(vlan)) + "; } 2>&1 || exit 1; { " +
                         NetworkSetup::shellScript(createCommands(name, parentDevice, tag)) + "; } 2>&1 || { { " +
                         NetworkSetup::shellScript(putBack) + "; } >/dev/null 2>&1; exit 1; }";
    if (!newSettings.empty()) script += "; { " + NetworkSetup::shellScript(newSettings) + "; } 2>&1";
    return script;
}

}  // namespace VLAN
