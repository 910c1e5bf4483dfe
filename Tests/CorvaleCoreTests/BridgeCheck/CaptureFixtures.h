#pragma once
// Capture text kept under Tests/fixtures/BridgeCheck, cut into lines as the bridge check reads a file.
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Foundation/Text.h"

inline std::vector<std::string> captureLines(const std::string& name) {
    const std::string path = std::string(VANTREL_FIXTURES) + "/BridgeCheck/" + name;
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("missing fixture " + path);
    std::ostringstream text;
    text << file.rdbuf();
    return Text::lines(text.str());
}
