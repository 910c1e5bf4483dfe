#pragma once
// The one-line shell script of a bridge check's capture: one capture tool per port in the background,
// stopped after the capture time, then the completion marker. Every file it writes lies in the run's
// private folder; the capture files exist before the script starts (made by the application, readable
// only by its user), so the script never creates, or changes the mode of, anything by a shared path.
// It enters the folder first and names its files relative to it: should the folder be removed while the
// script still runs (the application quit mid-run, say), the marker can no longer be made at all, not
// even in a folder of the same name that someone else made meanwhile.
#include <string>
#include <vector>

namespace CaptureScript {

inline constexpr int captureSeconds = 15;
inline constexpr int snapshotLength = 512;
inline constexpr int packetLimit = 200000;

struct Port {
    std::string device;
    std::string file;  // where the tool's lines go: a name inside the run's folder
    bool operator==(const Port&) const = default;
};

// cd 'FOLDER' && ( TOOL -i 'D0' -n -e -tt -l -s 512 -c 200000 > 'F0' 2>/dev/null & P0=$!; …; sleep 15;
//   kill $P0 …; sleep 1; touch 'M' ) > /dev/null 2>&1 &
// Device names, the folder and the file names are single-quoted; `tool` is written as given.
std::string build(const std::string& tool, const std::string& folder, const std::vector<Port>& ports,
                  const std::string& marker, int seconds = captureSeconds);

// "vantrel-bridge-" + token + "-" + device + ".txt" and "vantrel-bridge-" + token + ".done".
std::string captureFileName(const std::string& token, const std::string& device);
std::string markerName(const std::string& token);

}  // namespace CaptureScript
