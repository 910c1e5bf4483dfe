#include "Matrix/MatrixCommands.h"

#include <algorithm>

#include "Matrix/MatrixState.h"

namespace Matrix {

namespace {

std::string number(std::int64_t n) { return std::to_string(n); }

constexpr char esc = '\x1B';

}  // namespace

std::string route(Brand brand, std::int64_t input, std::int64_t output, bool lwV1) {
    const std::string in = number(input);
    const std::string out = number(output);
    switch (brand) {
    case Brand::avpro: return "SET OUT" + out + " VS IN" + in + "\r";
    case Brand::atlona: return "x" + in + "AVx" + out + "\r";
    case Brand::extron: return in + "*" + out + "!";
    // Layer 1 is video; Protocol 3000 names the output before the input.
    case Brand::kramer: return "#ROUTE 1," + out + "," + in + "\r";
    case Brand::lightware:
        return (lwV1 ? "CALL /V1/MEDIA/VIDEO/XP:switch(I" : "CALL /MEDIA/XP/VIDEO:switch(I") + in + ":O" + out +
               ")\r\n";
    }
    return {};
}

std::vector<std::string> statusQueries(Brand brand, std::optional<bool> lwV1) {
    switch (brand) {
    case Brand::avpro: return {"GET STA\r"};
    case Brand::atlona: return {"Status\r"};
    // "I" reports the size; the tie list follows. SIS takes "I" without a terminator.
    case Brand::extron: return {"I", std::string(1, esc) + "0*1*1VC\r"};
    case Brand::kramer: return {"#INFO-IO?\r"};
    case Brand::lightware:
        if (lwV1.value_or(false)) return {"GET /V1/MEDIA/VIDEO/XP\r\n"};
        return {"GET /MEDIA/XP/VIDEO.DestinationConnectionStatus\r\n"};
    }
    return {};
}

std::optional<std::string> perOutput(Brand brand, std::int64_t output) {
    switch (brand) {
    case Brand::kramer: return "#VID? " + number(output) + "\r";
    case Brand::lightware: return "GET /V1/MEDIA/VIDEO/XP/O" + number(output) + ".ConnectedSource\r\n";
    case Brand::avpro:
    case Brand::atlona:
    case Brand::extron: return std::nullopt;
    }
    return std::nullopt;
}

std::vector<std::string> extronNames(std::int64_t inputs, std::int64_t outputs) {
    // The counts come from the switcher; a made-up count must not turn into millions of queries.
    inputs = std::clamp<std::int64_t>(inputs, 1, maxPorts);
    outputs = std::clamp<std::int64_t>(outputs, 1, maxPorts);
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(inputs + outputs));
    for (std::int64_t i = 1; i <= inputs; ++i) out.push_back(esc + number(i) + "NI\r");
    for (std::int64_t o = 1; o <= outputs; ++o) out.push_back(esc + number(o) + "NO\r");
    return out;
}

std::optional<std::string> recallPreset(Brand brand, std::int64_t preset) {
    const std::string n = number(preset);
    switch (brand) {
    case Brand::atlona: return "Recall" + n + "\r";
    case Brand::extron: return n + ".";
    case Brand::kramer: return "#PRST-RCL " + n + "\r";
    case Brand::avpro:
    case Brand::lightware: return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::string> savePreset(Brand brand, std::int64_t preset) {
    const std::string n = number(preset);
    switch (brand) {
    case Brand::atlona: return "Save" + n + "\r";
    case Brand::extron: return n + ",";
    case Brand::kramer: return "#PRST-STO " + n + "\r";
    case Brand::avpro:
    case Brand::lightware: return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace Matrix
