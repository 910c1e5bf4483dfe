#pragma once
// Adapters of paired Windows PCs as interfaces of this computer: their interface keys, and the
// conversions between saved presets and what the relay sends and reports.
#include <optional>
#include <string>
#include <string_view>

#include "Library/NetworkPreset.h"
#include "Relay/WindowsRelay.h"

namespace RemoteInterface {

inline constexpr std::string_view prefix = "win:";

struct Key {
    std::string relayId;
    std::string adapter;
    bool operator==(const Key&) const = default;
};

// "win:" + relay id + ":" + adapter name, unescaped (the adapter name may itself hold ":").
std::string key(std::string_view relayId, std::string_view adapter);
// The text begins with "win:" (case-sensitive).
bool isRemote(std::string_view text);
// The relay id runs to the first ":" after the prefix; both parts must be non-empty.
std::optional<Key> parse(std::string_view text);

// What to send to the PC for the preset. Manual texts are trimmed and the mask normalised where it
// can be; the relay's check then refuses what is still wrong.
WindowsRelay::Settings settings(const NetworkPreset& preset, bool force);
// Whether the adapter's current configuration is the preset's.
bool matches(const NetworkPreset& preset, const WindowsRelay::Adapter& adapter);
// A new preset (new identifier) describing what the adapter has now.
NetworkPreset preset(const WindowsRelay::Adapter& adapter, std::string service, std::string name);

}  // namespace RemoteInterface
