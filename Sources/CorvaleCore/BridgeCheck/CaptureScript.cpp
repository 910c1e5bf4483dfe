#include "BridgeCheck/CaptureScript.h"

#include "Foundation/Text.h"
#include "Interfaces/NetworkSetup.h"

namespace CaptureScript {

std::string build(const std::string& tool, const std::string& folder, const std::vector<Port>& ports,
                  const std::string& marker, int seconds) {
    const auto q = [](const std::string& text) { return NetworkSetup::shellQuote(text); };
    std::string script = "cd " + q(folder) + " && ( ";
    std::string pids;
    for (size_t i = 0; i < ports.size(); ++i) {
        const std::string index = Text::formatInt(static_cast<long long>(i));
        script += tool + " -i " + q(ports[i].device) + " -n -e -tt -l -s " + Text::formatInt(snapshotLength) +
                  " -c " + Text::formatInt(packetLimit) + " > " + q(ports[i].file) + " 2>/dev/null & P" + index +
                  "=$!; ";
        pids += (i ? " $P" : "$P") + index;
    }
    script += "sleep " + Text::formatInt(seconds) + "; kill " + pids + "; sleep 1; touch " + q(marker) +
              " ) > /dev/null 2>&1 &";
    return script;
}

std::string captureFileName(const std::string& token, const std::string& device) {
    return "vantrel-bridge-" + token + "-" + device + ".txt";
}

std::string markerName(const std::string& token) { return "vantrel-bridge-" + token + ".done"; }

}  // namespace CaptureScript
