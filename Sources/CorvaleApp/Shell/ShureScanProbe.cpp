#include "Shell/ShureScanProbe.h"

#include "Audio/ShureNetworkProbe.h"

namespace ShureScanProbe {

std::optional<QVariant> status(const std::string& ip, double timeoutSeconds) {
    ShureNetworkProbe::registerBadgeConversion();
    auto result = ShureNetworkProbe::probeAndWait(QString::fromStdString(ip), timeoutSeconds);
    if (!result) return std::nullopt;
    return QVariant::fromValue(std::move(*result));
}

}  // namespace ShureScanProbe
