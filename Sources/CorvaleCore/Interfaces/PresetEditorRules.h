#pragma once
// The rules of a preset's card and editor: which address fields are acceptable as typed, the hint beside
// the mask, the DNS text shown for a stored list, the Apply button's state and help, the messages under
// the editor, and the texts of the section that offers presets left behind by a renamed interface.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Library/NetworkPreset.h"

namespace PresetEditorRules {

enum class Field { ip, subnet, router };

// Whether the text is acceptable in the field: an address; a mask (dotted or a prefix length); an address
// or no characters at all (a router of one space is not acceptable).
bool valid(Field field, std::string_view text);
// The mark beside a field is drawn only while the field holds text.
inline bool markShown(std::string_view text) { return !text.empty(); }
// "/24" beside a dotted mask, "= 255.255.255.0" beside a prefix length; none when the mask is not valid.
std::optional<std::string> maskHint(std::string_view subnet);
// The stored list as the DNS field shows it.
std::string dnsText(const std::vector<std::string>& dns);
std::string dnsPrompt(NetworkPreset::Mode mode);

// "Apply this preset", or why the preset's interface can't take it now.
std::string applyHelp(bool canApply, bool remote);
inline bool applyEnabled(bool presetValid, bool busy, bool canApply) { return presetValid && !busy && canApply; }

struct Message {
    std::string text;
    bool isError = true;  // false: a warning
    bool operator==(const Message&) const = default;
};
// Every error first, then every warning.
std::vector<Message> messages(const NetworkPreset& preset);

// "1 preset · A" / "3 presets · A, B, C".
std::string strandedDetail(int count, const std::vector<std::string>& presetNames);
std::string strandedFooter(bool remoteTarget, const std::string& displayTarget);

}  // namespace PresetEditorRules
