// A stand-in for the NDI runtime library, built in several variants for the loader's tests: a good one, one
// whose entry gives no table, one that refuses to start, and one that gives no version text.
#include "NDI/NDIRuntimeTable.h"

namespace {

[[maybe_unused]] bool startsFine() { return true; }
[[maybe_unused]] bool refusesToStart() { return false; }
[[maybe_unused]] const char* versionText() { return "NDI SDK LINUX 6.0.0 (fake)"; }

NDIRuntime::Table makeTable() {
    NDIRuntime::Table table{};
#if defined(FAKE_NDI_INIT_FAILS)
    table.initialize = &refusesToStart;
#else
    table.initialize = &startsFine;
#endif
#if !defined(FAKE_NDI_NO_VERSION)
    table.version = &versionText;
#endif
    return table;
}

const NDIRuntime::Table fakeTable = makeTable();

}  // namespace

extern "C" __attribute__((visibility("default"))) const NDIRuntime::Table* NDIlib_v6_load() {
#if defined(FAKE_NDI_NULL_TABLE)
    return nullptr;
#else
    return &fakeTable;
#endif
}
