#pragma once
// The scanner's question to a Shure device, answered by the Shure network probe. The scanner keeps the
// result per address without reading it; the table's badge does.
#include <QVariant>

#include <optional>
#include <string>

namespace ShureScanProbe {

// A ShureNetworkProbe::Result, or nothing when the device did not answer. Blocks: for the scanner's
// worker threads.
std::optional<QVariant> status(const std::string& ip, double timeoutSeconds);

}  // namespace ShureScanProbe
