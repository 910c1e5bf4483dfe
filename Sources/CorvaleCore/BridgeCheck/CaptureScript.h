#pragma once
// The one-line shell script of a bridge check's capture: one capture tool per port in the background,
// stopped after the capture time, then the completion marker. Every file it writes lies in the run's
// private folder; the capture files exist before the script starts (made by the application, readable
// only by its user), so the script never creates, or changes the mode of, anything by a shared path.
#include <string>
#include <vector>

namespace CaptureScript {

inline constexpr int captureSeconds = 15;
inline constexpr int snapshotLength = 512;
inline constexpr int packetLimit = 200000;

struct Port {
    std::string device;
    std::string file;  // where the tool's lines go
    bool operator==(const Port&) const = default;
};

// ( TOOL -i 'D0' -n -e -tt -l -s 512 -c 200000 > 'F0' 2>/dev/null & P0=$!; …; sleep 15; kill $P0 …;
//   sleep 1; touch 'M' ) > /dev/null 2>&1 &
// Device names and paths are single-quoted; `tool` is written as given.
std::string build(const std::string& tool, const std::vector<Port>& ports, const std::string& marker,
                  int seconds = captureSeconds);

// "vantrel-bridge-" + token + "-" + device + ".txt" and "vantrel-bridge-" + token + ".done".
std::string captureFileName(const std::string& token, const std::string& device);
std::string markerName(const std::string& token);

}  // namespace CaptureScript
