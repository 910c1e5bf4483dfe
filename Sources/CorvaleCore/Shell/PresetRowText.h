#pragma once
// What one saved preset's row shows: its mode symbol, title, "service · summary" and one trailing mark.
#include <optional>
#include <string>

#include "Library/NetworkPreset.h"

struct PresetRowText {
    // The check mark wins over the warning: an applied preset that fails validation shows the check.
    enum class Mark { none, applied, invalid };

    NetworkPreset preset;
    bool active = false;                     // the caller found it applied now
    std::optional<std::string> serviceLabel{};  // replaces the service name in the subtitle

    std::string symbol() const;  // "arrow.triangle.2.circlepath" for DHCP, "number" for manual
    std::string title() const;   // "Untitled" for an empty name; blanks are kept
    std::string subtitle() const;
    Mark mark() const;
};
