// Feeds arbitrary output of the network-quality tool to the speed test's readers: the options in its help
// text, the live progress lines, the JSON report cut from the output, and the stored form of a result.
// Besides a crash, a sanitizer report or an exception leaving a reader, a finding is a report taken out of
// the output that is not one object's text, a result that measured nothing, or a result that does not
// survive its stored form.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

#include "Foundation/Text.h"
#include "Ping/SpeedTest.h"

namespace {

[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

void checkResult(const SpeedTest::Result& result) {
    if (!result.downloadBps && !result.uploadBps) broken("a result that measured neither direction");
    (void)SpeedTest::rate(result.downloadBps);
    (void)SpeedTest::rate(result.uploadBps);
    (void)SpeedTest::bytes(result.downloadedBytes);
    (void)SpeedTest::bytes(result.uploadedBytes);
    const auto stored = SpeedTest::decode(SpeedTest::encode(result), -1);
    if (!stored || !(*stored == result)) broken("a result does not survive its stored form");
    // The stored form is also written to disk as text.
    const auto text = SpeedTest::encode(result).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    const auto reread = SpeedTest::parse(text, -1);
    if (!reread || !(*reread == result)) broken("a result does not survive its stored text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string_view output(reinterpret_cast<const char*>(data), size);
    (void)SpeedTest::options(output);
    if (const auto live = SpeedTest::parseLive(output)) {
        (void)SpeedTest::rate(live->downMbps * 1e6);
        (void)SpeedTest::rate(live->upMbps * 1e6);
    }
    if (const auto object = SpeedTest::jsonObject(output)) {
        if (object->size() < 2 || object->front() != '{' || object->back() != '}') broken("a report that is not braced");
        if (Text::validUtf8(*object) != *object) broken("a report that is not valid UTF-8");
        if (const auto result = SpeedTest::parse(*object, 0)) checkResult(*result);
    }
    if (const auto result = SpeedTest::parse(output, 0)) checkResult(*result);
    return 0;
}
