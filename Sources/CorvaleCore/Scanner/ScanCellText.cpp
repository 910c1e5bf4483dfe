#include "Scanner/ScanCellText.h"

#include <chrono>

#include "Foundation/Text.h"

namespace ScanCells {

namespace {

const std::string emDash = "—";
const std::string ellipsis = "…";

// The first word of a protocol name, split at spaces; "" when the name has none.
std::string firstWord(std::string_view name) {
    const auto pieces = ::Text::words(name, " ");
    return pieces.empty() ? std::string() : pieces.front();
}

}  // namespace

std::string ago(ScannedDevice::Steady then, ScannedDevice::Steady now) {
    // duration_cast cuts toward zero, so a time slightly in the future reads "0s ago" and one further
    // ahead a negative count of seconds.
    const long long s = std::chrono::duration_cast<std::chrono::seconds>(now - then).count();
    if (s <= 59) return ::Text::formatInt(s) + "s ago";
    if (s < 3600) return ::Text::formatInt(s / 60) + "m ago";
    return ::Text::formatInt(s / 3600) + "h ago";
}

Text ping(const ScannedDevice& device, ScannedDevice::Steady now) {
    if (device.offline) return {"offline · " + ago(device.lastSeenSteady, now), Tone::orange};
    if (!device.pingMs) return {"no reply", Tone::secondary};
    const double ms = *device.pingMs;
    return {::Text::formatFixed(ms, ms < 1.0 ? 2 : 0) + " ms", Tone::primary};
}

std::string offlineTooltip(std::string_view timeOfDay) {
    return "Answered ping before, not in the latest scan. Last seen " + std::string(timeOfDay) + ".";
}

std::string webLabel(int port) { return port == 443 ? "https" : "http"; }

std::string webPlaceholder(const ScanPhase& phase) {
    return phase.kind == ScanPhase::Kind::checkingWeb ? ellipsis : emDash;
}

std::string webURL(const ScannedDevice& device) {
    const bool secure = device.webPort && *device.webPort == 443;
    return std::string(secure ? "https" : "http") + "://" + device.ip;
}

Text maker(const ScannedDevice& device) {
    if (device.vendor) return {*device.vendor, Tone::primary};
    if (device.mac) return {"Unknown maker", Tone::secondary};
    return {emDash, Tone::secondary};
}

std::string mac(const ScannedDevice& device) { return device.mac.value_or(emDash); }

std::string shortProtocol(std::string_view name) {
    const auto cut = name.find(" (");
    return std::string(cut == std::string_view::npos ? name : name.substr(0, cut));
}

bool sameFamily(const std::vector<ControlMatch>& matches) {
    if (matches.size() < 3) return false;
    const int port = matches.front().port;
    const std::string word = firstWord(matches.front().protocolName);
    for (const auto& match : matches)
        if (match.port != port || firstWord(match.protocolName) != word) return false;
    return true;
}

std::string controlSummary(const std::vector<ControlMatch>& matches) {
    if (matches.empty()) return {};
    if (sameFamily(matches)) {
        const auto pieces = ::Text::words(matches.front().protocolName, " ");
        if (!pieces.empty())
            return pieces.front() + " command strings (" + ::Text::formatInt(static_cast<long long>(matches.size())) +
                   " models)";
    }
    return shortProtocol(matches.front().protocolName);
}

std::string controlPlaceholder(const ScanPhase& phase) {
    return phase.kind == ScanPhase::Kind::checkingControl ? ellipsis : emDash;
}

Tone confidenceTone(ControlMatch::Confidence confidence) {
    switch (confidence) {
    case ControlMatch::Confidence::possible: return Tone::secondary;
    case ControlMatch::Confidence::likely: return Tone::blue;
    case ControlMatch::Confidence::confirmed: return Tone::green;
    }
    return Tone::secondary;
}

std::optional<std::string> moreBadge(const std::vector<ControlMatch>& matches) {
    if (matches.size() < 2 || sameFamily(matches)) return std::nullopt;
    return "+" + ::Text::formatInt(static_cast<long long>(matches.size()) - 1);
}

std::string controlTooltip(const std::vector<ControlMatch>& matches) {
    if (matches.empty()) return {};
    std::vector<std::string> lines;
    lines.reserve(matches.size() + 1);
    for (const auto& match : matches)
        lines.push_back(match.protocolName + " — port " + ::Text::formatInt(match.port) + " (" +
                        std::string(label(match.confidence)) + ")");
    lines.push_back("Right-click → Add to Command Console");
    return ::Text::joined(lines, "\n");
}

}  // namespace ScanCells
