// Feeds arbitrary replies of the feedback service to the reading of its outcome. Besides a crash, a
// sanitizer report or an exception leaving the reader, a finding is a success that reads as an error, or
// a refusal that shows no message.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "Feedback/Feedback.h"
#include "Foundation/JsonRead.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    // No HTTP reply at all, the edges of success, and the refusals the service gives.
    for (const std::optional<int> status : {std::optional<int>(), std::optional<int>(199), std::optional<int>(200),
                                            std::optional<int>(204), std::optional<int>(299), std::optional<int>(300),
                                            std::optional<int>(400), std::optional<int>(429), std::optional<int>(500)}) {
        const auto error = Feedback::replyError(status, body);
        const bool success = status && *status >= 200 && *status <= 299;
        if (success != !error) {
            std::fprintf(stderr, "status %d read wrongly\n", status.value_or(-1));
            std::abort();
        }
        if (!error) continue;
        const auto reply = JsonRead::parseLimited(body);
        const bool own = reply && reply->is_object() && reply->contains("error") && (*reply)["error"].is_string();
        if (*error != (own ? (*reply)["error"].get<std::string>() : std::string(Feedback::rejectedMessage))) {
            std::fprintf(stderr, "the message is neither the service's nor the fallback\n");
            std::abort();
        }
    }
    return 0;
}
