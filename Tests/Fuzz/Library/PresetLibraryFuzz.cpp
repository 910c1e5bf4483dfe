// Feeds arbitrary bytes to the library file reader. Besides a crash, a sanitizer report or an exception
// leaving the reader, a finding is a library that reads but cannot be written, or that does not read
// back as the same library (and the same text) from what was written.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "Library/PresetLibrary.h"

namespace {

[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

bool same(const PresetLibrary& a, const PresetLibrary& b) {
    return a.presets == b.presets && a.globals == b.globals && a.pingGroups == b.pingGroups &&
           a.plannedVLANs == b.plannedVLANs && a.consoleDevices == b.consoleDevices;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto read = PresetLibrary::read(bytes);
    const auto decoded = PresetLibrary::decode(bytes);
    if (std::holds_alternative<PresetLibrary>(read) != decoded.ok()) broken("read and decode disagree");
    if (const auto* problem = std::get_if<PresetLibrary::ReadProblem>(&read)) {
        if (problem->sentence.empty()) broken("a problem without a sentence");
        return 0;
    }
    const PresetLibrary& library = decoded.value();
    const auto encoded = PresetLibrary::encode(library);
    if (!encoded) broken("a library that read cannot be written");
    const auto again = PresetLibrary::decode(*encoded);
    if (!again.ok()) {
        std::fprintf(stderr, "written library does not read: %s\n", again.error().c_str());
        std::abort();
    }
    if (!same(again.value(), library)) broken("the library changed through writing and reading");
    if (PresetLibrary::encode(again.value()) != encoded) broken("writing again gives another text");
    return 0;
}
