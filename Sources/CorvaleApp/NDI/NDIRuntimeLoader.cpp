#include "NDI/NDIRuntimeLoader.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "NDI/NDIRuntimeTable.h"

std::vector<std::string> NDIRuntimeLoader::defaultPaths() {
#ifdef __APPLE__
    return {"/usr/local/lib/libndi.dylib", "/opt/homebrew/lib/libndi.dylib",
            "/Library/NDI SDK for Apple/lib/macOS/libndi.dylib"};
#else
    // The runtime's own installer, a distribution's package, and the SDK's installer.
    return {"/usr/local/lib/libndi.so.6", "/usr/lib/x86_64-linux-gnu/libndi.so.6", "/usr/lib/libndi.so.6"};
#endif
}

NDIRuntimeLoad NDIRuntimeLoader::load(const std::vector<std::string>& candidates) {
    NDIRuntimeLoad result;
    const std::string* chosen = nullptr;
    for (const auto& path : candidates) {
        std::error_code error;
        if (std::filesystem::exists(path, error)) {
            chosen = &path;
            break;
        }
    }
    if (!chosen) {
        result.problem = QStringLiteral("NDI runtime not found \u2014 install NDI Tools (free) from ndi.video.");
        return result;
    }
    // Local symbols, bound lazily. The handle is never closed: the table lives in the library.
    void* handle = dlopen(chosen->c_str(), RTLD_LAZY | RTLD_LOCAL);
    void* entry = handle ? dlsym(handle, NDIRuntime::loadEntryName) : nullptr;
    if (!entry) {
        result.problem = QStringLiteral("Couldn't load the NDI runtime at %1.").arg(QString::fromStdString(*chosen));
        return result;
    }
    const NDIRuntime::Table* table = reinterpret_cast<NDIRuntime::LoadEntry>(entry)();
    if (!table) {
        result.problem = QStringLiteral("NDI runtime didn't initialise.");
        return result;
    }
    if (table->initialize && !table->initialize()) {
        result.problem = QStringLiteral("NDI isn't supported on this CPU.");
        return result;
    }
    result.api = table;
    const char* version = table->version ? table->version() : nullptr;
    result.runtime = version ? QString::fromUtf8(version) : QStringLiteral("NDI");
    return result;
}
