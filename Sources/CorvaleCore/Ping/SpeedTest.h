#pragma once
// The speed test's core: which options the installed network-quality tool offers, its command line,
// its live progress lines, its JSON report, and the texts that show rates and byte counts.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace SpeedTest {

inline constexpr const char* tool = "/usr/bin/networkQuality";
inline constexpr const char* scriptTool = "/usr/bin/script";
// The run-time limit asked for when the tool takes one, in seconds.
inline constexpr const char* maxRuntimeSeconds = "40";

struct Options {
    bool interface = false;   // "-I": bind the test to one interface
    bool sequential = false;  // "-s": download, then upload
    bool maxRuntime = false;  // "-M": a run-time limit in seconds
    bool outputFile = false;  // "-c[optional filename]": the report goes to a file
    bool operator==(const Options&) const = default;
};

struct Live {
    double downMbps = 0;
    double downRPM = 0;
    double upMbps = 0;
    double upRPM = 0;
    bool operator==(const Live&) const = default;
};

struct Result {
    std::optional<std::string> interfaceName;
    std::optional<double> downloadBps;
    std::optional<double> uploadBps;
    std::optional<double> baseRTTms;
    std::optional<double> responsivenessRPM;
    std::optional<double> downResponsivenessRPM;
    std::optional<double> upResponsivenessRPM;
    std::optional<std::string> endpoint;
    std::optional<double> downloadedBytes;
    std::optional<double> uploadedBytes;
    double date = 0;  // seconds since 2001-01-01 00:00:00 UTC
    bool operator==(const Result&) const = default;
};

// Seconds between 1970-01-01 and 2001-01-01, both UTC.
inline constexpr double referenceDateOffset = 978307200.0;

Options options(std::string_view help);

// The tool's own arguments: "-I" and the device always, "-s", "-M 40", then "-c" with the path
// attached (one argument) when the tool writes files, else "-c" alone.
std::vector<std::string> toolArguments(const std::string& device, const std::string& jsonPath, const Options& options);
// The same behind the Mac's terminal recorder: "-q", "/dev/null", the tool, then its arguments.
std::vector<std::string> scriptArguments(const std::string& device, const std::string& jsonPath, const Options& options);

// The figures of the last complete progress line in one piece of output.
std::optional<Live> parseLive(std::string_view chunk);

// The text from the first "{" through the last "}" of the output (as valid UTF-8).
std::optional<std::string> jsonObject(std::string_view output);

// A result from the report; nothing when it does not decode, measured neither direction, or reports an
// error ("error_code") without a throughput above zero. A report without a readable "date" takes `now`
// (seconds since the reference date).
std::optional<Result> parse(std::string_view json, double now);

// Strict reading of one result object (the stored form); nothing on a wrong type.
std::optional<Result> decode(const nlohmann::json& json, double now);
nlohmann::json encode(const Result& result);

std::string rate(std::optional<double> bitsPerSecond);
std::string bytes(std::optional<double> count);

}  // namespace SpeedTest
