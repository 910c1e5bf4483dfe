#pragma once
// Reads a tool-output sample from Tests/fixtures/tools.
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

inline std::string toolFixture(const std::string& name) {
    const std::string path = std::string(VANTREL_FIXTURES) + "/tools/" + name;
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("missing fixture " + path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}
