#pragma once
// What the traffic section shows of one interface: the chart's points and axes, the header summaries,
// the link speed and the counter rows.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Interfaces/ServiceInfo.h"
#include "Interfaces/Traffic.h"

namespace TrafficDisplay {

// One plotted value: "rx3"/"tx3" for the fourth-oldest sample, its place counted back from the newest
// (0 newest, −1 the one before …), and "Download" or "Upload".
struct Point {
    std::string id;
    int secondsAgo = 0;
    double bps = 0;
    std::string series;
    bool operator==(const Point&) const = default;
};

// Two points per sample, oldest first, receive before send.
std::vector<Point> points(const TrafficHistory& history);

// The x axis shows the last 60 places; its marks fall every 15 s, the leftmost (−60) outside the domain.
inline constexpr int domainFirst = -59;
inline constexpr int domainLast = 0;
std::vector<int> xMarks();
// "now" for 0, else the seconds without the sign and "s" ("45s").
std::string xLabel(int mark);
// About `count` round y marks from 0 that reach at least `peak` (1, 2 or 5 times a power of ten apart).
std::vector<double> yMarks(double peak, int count = 3);

// "↓ 1.5 kb/s  ↑ 20 b/s", with `decimalPoint` before the decimals.
std::string trafficSummary(const TrafficRate& latest, std::string_view decimalPoint = ".");
// The interface's media speed unless the link is down, "No link", the reported baud rate (with
// `decimalPoint` before its decimals), or "—".
std::string linkSpeed(const ServiceInfo& info, const InterfaceCounters& current, std::string_view decimalPoint = ".");
// The link speed, with " · errors climbing" while errors rose over the last minute.
std::string linkSummary(const std::string& linkSpeed, std::uint64_t recentErrors);
// "1.50 KB · 1,234 packets": one number style on the line, the separator and the decimal point of one locale.
std::string totals(std::uint64_t bytes, std::uint64_t packets, std::string_view separator = ",",
                   std::string_view decimalPoint = ".");
// "3 in · 0 out".
std::string errorsLine(const InterfaceCounters& current, std::string_view separator = ",");
// "+12 in the last minute" while errors are climbing.
std::optional<std::string> errorsWarning(std::uint64_t recentErrors);
inline constexpr const char* errorsHelp = "Errors are climbing \u2014 often a bad cable, a failing port, or a duplex mismatch.";

}  // namespace TrafficDisplay
