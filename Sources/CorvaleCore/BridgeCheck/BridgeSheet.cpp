#include "BridgeCheck/BridgeSheet.h"

#include <algorithm>
#include <cmath>

#include "Foundation/Text.h"

namespace BridgeSheet {

std::vector<ServiceInfo> candidates(const std::vector<ServiceInfo>& services, const std::string& serviceName) {
    using Kind = LinkState::Kind;
    std::vector<ServiceInfo> out;
    for (const auto& service : services) {
        const Kind kind = service.state().kind;
        if (service.name == serviceName || !service.device || !service.enabled) continue;
        if (kind == Kind::adapterMissing || kind == Kind::disabled || kind == Kind::inactive) continue;
        out.push_back(service);
    }
    return out;
}

std::string candidateTitle(const ServiceInfo& service) { return service.name + " \u2014 " + service.shortStatus(); }

std::string explanation(bool comparing) {
    const std::string seconds = "15";
    return comparing ? "Listens on both for " + seconds +
                           " seconds, sends test broadcasts out of each, and checks whether they cross \u2014 a "
                           "definite answer \u2014 plus any device seen on both."
                     : "Listens for " + seconds +
                           " seconds and reports signs of a bridged network. For a definite answer, compare with a "
                           "second interface on the other network.";
}

double countdownProgress(double remaining) {
    remaining = std::max(remaining, 0.0);
    return std::clamp(1.0 - remaining / countdownSpan, 0.0, 1.0);
}

std::string countdownText(double remaining) {
    if (remaining > 0) return "Listening\u2026 " + Text::formatInt(static_cast<long long>(std::ceil(remaining))) + " s";
    return "Analysing\u2026";
}

std::string levelSymbol(BridgeFinding::Level level) {
    switch (level) {
    case BridgeFinding::Level::info: return "info.circle.fill";
    case BridgeFinding::Level::warning: return "exclamationmark.triangle.fill";
    case BridgeFinding::Level::bridged: return "exclamationmark.octagon.fill";
    }
    return {};
}

Banner verdict(BridgeFinding::Level overall, std::size_t portCount) {
    using Level = BridgeFinding::Level;
    switch (overall) {
    case Level::info:
        return {portCount >= 2 ? "No bridging found" : "Nothing unusual heard", "checkmark.seal.fill", overall};
    case Level::warning: return {"Signs of bridging \u2014 review below", "exclamationmark.triangle.fill", overall};
    case Level::bridged: return {"Bridged networks found", "exclamationmark.octagon.fill", overall};
    }
    return {};
}

std::string sectionHeading(const std::string& name, const std::string& device, const PortReport& report) {
    const long long subnets = static_cast<long long>(report.subnets.size()) + (report.linkLocalDevices > 0 ? 1 : 0);
    return name + " (" + device + ") \u2014 " + Text::formatInt(report.frameCount) + " packets, " +
           Text::formatInt(static_cast<long long>(report.devices.size())) + " devices, " + Text::formatInt(subnets) +
           " subnet" + (subnets == 1 ? "" : "s");
}

std::optional<std::string> subnetsLine(const PortReport& report) {
    if (report.subnets.empty() && report.linkLocalDevices <= 0) return std::nullopt;
    std::vector<std::string> labels;
    for (const auto& [subnet, count] : report.subnets) labels.push_back(subnet);  // text order
    // Made in place: g++ 12 misreads the move of a long temporary string into the list as an overread.
    if (report.linkLocalDevices > 0) labels.emplace_back("169.254.0.0/16 (self-assigned)");
    return "Subnets: " + Text::joined(labels, ", ");
}

std::vector<DeviceRow> deviceRows(const PortReport& report,
                                  const std::function<std::optional<std::string>(const std::string&)>& vendor) {
    std::vector<DeviceRow> rows;
    for (const auto& [mac, addresses] : report.devices) {
        const auto maker = vendor ? vendor(mac) : std::nullopt;
        rows.push_back({mac, Text::joined(std::vector<std::string>(addresses.begin(), addresses.end()), ", "),
                        maker.value_or("Unknown maker"), report.ptpSources.contains(mac)});
    }
    std::sort(rows.begin(), rows.end(), [](const DeviceRow& a, const DeviceRow& b) {
        return a.vendor != b.vendor ? a.vendor < b.vendor : a.mac < b.mac;
    });
    return rows;
}

}  // namespace BridgeSheet
