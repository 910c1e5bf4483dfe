#include "Interfaces/TrafficDisplay.h"

#include <cmath>

namespace TrafficDisplay {

std::vector<Point> points(const TrafficHistory& history) {
    const auto& samples = history.samples();
    const int n = static_cast<int>(samples.size());
    std::vector<Point> out;
    out.reserve(samples.size() * 2);
    for (int i = 0; i < n; ++i) {
        const int x = i - (n - 1);
        out.push_back({"rx" + std::to_string(i), x, samples[size_t(i)].rx, "Download"});
        out.push_back({"tx" + std::to_string(i), x, samples[size_t(i)].tx, "Upload"});
    }
    return out;
}

std::vector<int> xMarks() { return {-60, -45, -30, -15, 0}; }

std::string xLabel(int mark) { return mark == 0 ? "now" : std::to_string(std::abs(mark)) + "s"; }

std::vector<double> yMarks(double peak, int count) {
    if (!(peak > 0) || count < 1) return {0};
    const double raw = peak / count;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double normal = raw / magnitude;
    const double step = (normal <= 1 ? 1 : normal <= 2 ? 2 : normal <= 5 ? 5 : 10) * magnitude;
    std::vector<double> marks{0};
    while (marks.back() < peak) marks.push_back(marks.back() + step);
    return marks;
}

std::string trafficSummary(const TrafficRate& latest, std::string_view decimalPoint) {
    return "\u2193 " + TrafficFormat::bitsPerSecond(latest.rx, decimalPoint) + "  \u2191 " +
           TrafficFormat::bitsPerSecond(latest.tx, decimalPoint);
}

std::string linkSpeed(const ServiceInfo& info, const InterfaceCounters& current, std::string_view decimalPoint) {
    const bool noLink = info.state().kind == LinkState::Kind::noLink;
    if (info.hardware && !noLink)
        if (auto label = info.hardware->speedLabel(decimalPoint)) return *label;
    if (noLink) return "No link";
    if (current.baudRate > 0) return TrafficFormat::bitsPerSecond(static_cast<double>(current.baudRate), decimalPoint);
    return "\u2014";
}

std::string linkSummary(const std::string& linkSpeed, std::uint64_t recentErrors) {
    return recentErrors > 0 ? linkSpeed + " \u00B7 errors climbing" : linkSpeed;
}

std::string totals(std::uint64_t bytes, std::uint64_t packets, std::string_view separator,
                   std::string_view decimalPoint) {
    return TrafficFormat::bytes(bytes, decimalPoint) + " \u00B7 " + TrafficFormat::count(packets, separator) +
           " packets";
}

std::string errorsLine(const InterfaceCounters& current, std::string_view separator) {
    return TrafficFormat::count(current.rxErrors, separator) + " in \u00B7 " +
           TrafficFormat::count(current.txErrors, separator) + " out";
}

std::optional<std::string> errorsWarning(std::uint64_t recentErrors) {
    if (recentErrors == 0) return std::nullopt;
    return "+" + std::to_string(recentErrors) + " in the last minute";
}

}  // namespace TrafficDisplay
