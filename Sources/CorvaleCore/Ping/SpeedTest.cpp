#include "Ping/SpeedTest.h"

#include <nlohmann/json.hpp>

#include "Foundation/Text.h"

namespace SpeedTest {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }
bool isSpace(char c) { return isBlank(c) || c == '\n' || c == '\r'; }
bool isNumeric(char c) { return (c >= '0' && c <= '9') || c == '.'; }

// Whether a line starts, after white space, with the flag and a colon.
bool hasFlagLine(std::string_view help, std::string_view flag) {
    size_t i = 0;
    while (i <= help.size()) {
        size_t end = help.find_first_of("\r\n", i);
        if (end == std::string_view::npos) end = help.size();
        std::string_view line = help.substr(i, end - i);
        while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
        if (line.starts_with(flag) && line.substr(flag.size()).starts_with(":")) return true;
        i = end + 1;
    }
    return false;
}

bool hasOutputFileUsage(std::string_view help) {
    constexpr std::string_view words = "[optional filename]";
    for (size_t at = help.find("-c"); at != std::string_view::npos; at = help.find("-c", at + 1)) {
        size_t i = at + 2;
        while (i < help.size() && isSpace(help[i])) ++i;
        if (help.substr(i).starts_with(words)) return true;
    }
    return false;
}

std::vector<double> numbers(std::string_view line) {
    std::vector<double> out;
    size_t i = 0;
    while (i < line.size()) {
        if (!isNumeric(line[i])) {
            ++i;
            continue;
        }
        const size_t start = i;
        while (i < line.size() && isNumeric(line[i])) ++i;
        if (const auto value = Text::parseDouble(line.substr(start, i - start))) out.push_back(*value);
    }
    return out;
}

// A missing or null key leaves the field empty; any other type than the wanted one fails.
template <class T>
bool readOptional(const nlohmann::json& json, const char* key, std::optional<T>& into) {
    const auto it = json.find(key);
    if (it == json.end() || it->is_null()) return true;
    if constexpr (std::is_same_v<T, std::string>) {
        if (!it->is_string()) return false;
        into = it->template get<std::string>();
    } else {
        if (!it->is_number()) return false;
        into = it->template get<double>();
    }
    return true;
}

template <class T>
void writeOptional(nlohmann::json& json, const char* key, const std::optional<T>& value) {
    if (value) json[key] = *value;
}

}  // namespace

Options options(std::string_view help) {
    Options out;
    out.interface = hasFlagLine(help, "-I");
    out.sequential = hasFlagLine(help, "-s");
    out.maxRuntime = hasFlagLine(help, "-M");
    out.outputFile = hasOutputFileUsage(help);
    return out;
}

std::vector<std::string> toolArguments(const std::string& device, const std::string& jsonPath, const Options& options) {
    std::vector<std::string> out{"-I", device};
    if (options.sequential) out.push_back("-s");
    if (options.maxRuntime) {
        out.push_back("-M");
        out.push_back(maxRuntimeSeconds);
    }
    out.push_back(options.outputFile ? "-c" + jsonPath : std::string("-c"));
    return out;
}

std::vector<std::string> scriptArguments(const std::string& device, const std::string& jsonPath, const Options& options) {
    std::vector<std::string> out{"-q", "/dev/null", tool};
    const auto rest = toolArguments(device, jsonPath, options);
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

std::optional<Live> parseLive(std::string_view chunk) {
    const std::string text = Text::replacingAll(chunk, "\x1b[2K", "");
    std::string_view rest = text;
    // From the end: the newest line wins.
    while (true) {
        const size_t cut = rest.find_last_of("\r\n");
        const std::string_view line = cut == std::string_view::npos ? rest : rest.substr(cut + 1);
        if (line.starts_with("Downlink:") && line.find("Uplink:") != std::string_view::npos) {
            const auto values = numbers(line);
            if (values.size() >= 4) return Live{values[0], values[1], values[2], values[3]};
        }
        if (cut == std::string_view::npos) return std::nullopt;
        rest = rest.substr(0, cut);
    }
}

std::optional<std::string> jsonObject(std::string_view output) {
    const std::string text = Text::validUtf8(output);
    const size_t first = text.find('{');
    const size_t last = text.rfind('}');
    if (first == std::string::npos || last == std::string::npos || last < first) return std::nullopt;
    return text.substr(first, last - first + 1);
}

std::optional<Result> decode(const nlohmann::json& json, double now) {
    if (!json.is_object()) return std::nullopt;
    Result r;
    const bool ok = readOptional(json, "interface_name", r.interfaceName) && readOptional(json, "dl_throughput", r.downloadBps) &&
                    readOptional(json, "ul_throughput", r.uploadBps) && readOptional(json, "base_rtt", r.baseRTTms) &&
                    readOptional(json, "responsiveness", r.responsivenessRPM) &&
                    readOptional(json, "dl_responsiveness", r.downResponsivenessRPM) &&
                    readOptional(json, "ul_responsiveness", r.upResponsivenessRPM) &&
                    readOptional(json, "test_endpoint", r.endpoint) &&
                    readOptional(json, "dl_bytes_transferred", r.downloadedBytes) &&
                    readOptional(json, "ul_bytes_transferred", r.uploadedBytes);
    if (!ok) return std::nullopt;
    const auto date = json.find("date");
    r.date = date != json.end() && date->is_number() ? date->get<double>() : now;
    return r;
}

nlohmann::json encode(const Result& r) {
    nlohmann::json json = nlohmann::json::object();
    writeOptional(json, "interface_name", r.interfaceName);
    writeOptional(json, "dl_throughput", r.downloadBps);
    writeOptional(json, "ul_throughput", r.uploadBps);
    writeOptional(json, "base_rtt", r.baseRTTms);
    writeOptional(json, "responsiveness", r.responsivenessRPM);
    writeOptional(json, "dl_responsiveness", r.downResponsivenessRPM);
    writeOptional(json, "ul_responsiveness", r.upResponsivenessRPM);
    writeOptional(json, "test_endpoint", r.endpoint);
    writeOptional(json, "dl_bytes_transferred", r.downloadedBytes);
    writeOptional(json, "ul_bytes_transferred", r.uploadedBytes);
    json["date"] = r.date;
    return json;
}

std::optional<Result> parse(std::string_view json, double now) {
    const auto value = nlohmann::json::parse(json, nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    auto result = decode(value, now);
    if (!result || (!result->downloadBps && !result->uploadBps)) return std::nullopt;
    // A run that failed still writes a report: its "error_code" (-1009 when offline) with throughputs of
    // zero. That measured nothing.
    const auto error = value.find("error_code");
    const bool failed = error != value.end() && error->is_number() && error->get<double>() != 0;
    if (failed && result->downloadBps.value_or(0) <= 0 && result->uploadBps.value_or(0) <= 0) return std::nullopt;
    return result;
}

std::string rate(std::optional<double> bps) {
    if (!bps) return "—";
    const double v = *bps;
    if (v >= 1e9) return Text::formatFixed(v / 1e9, 2) + " Gb/s";
    if (v >= 1e8) return Text::formatFixed(v / 1e6, 0) + " Mb/s";
    if (v >= 1e6) return Text::formatFixed(v / 1e6, 1) + " Mb/s";
    return Text::formatFixed(v / 1e3, 0) + " kb/s";
}

std::string bytes(std::optional<double> count) {
    if (!count) return "—";
    if (*count >= 1e9) return Text::formatFixed(*count / 1e9, 1) + " GB";
    return Text::formatFixed(*count / 1e6, 0) + " MB";
}

}  // namespace SpeedTest
