// Feeds arbitrary reports of the administrator facility to the mapping of its errors and of a script's
// output. Besides a crash or a sanitizer report, a finding is a bad password made of anything but the
// authorization step (so a saved password would be thrown away), a cancel that was none, or a failure
// without its message.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "Foundation/Text.h"
#include "Interfaces/PrivilegedTask.h"

namespace {

[[noreturn]] void broken(const char* what, int number, std::string_view message) {
    std::fprintf(stderr, "%s: %d \"%.*s\"\n", what, number, int(message.size()), message.data());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string_view message(reinterpret_cast<const char*>(data), size);
    using Kind = ApplyResult::Kind;
    // The facility's own numbers, the edges of zero, and exit statuses of a script.
    for (const int number : {PrivilegedScript::userCancelled, PrivilegedScript::authorizationDenied,
                             PrivilegedScript::authorizationCancelled, PrivilegedScript::interactionNotAllowed, -1712,
                             -1, 0, 1, 2, 127, 255}) {
        for (const bool hadCredentials : {false, true}) {
            const auto result = PrivilegedScript::mapError(number, message, hadCredentials);
            const bool cancel = number == PrivilegedScript::userCancelled || number == PrivilegedScript::authorizationCancelled;
            if ((result.kind == Kind::cancelled) != cancel) broken("cancelled wrongly", number, message);
            if (result.kind == Kind::ok) broken("an error mapped to success", number, message);
            if (result.kind == Kind::badPassword && (!hadCredentials || number > 0))
                broken("a bad password not from the authorization step", number, message);
            if (result.kind == Kind::failed && result.message != message) broken("a failure lost its message", number, message);
        }
    }

    const std::string_view output = message;
    const auto result = PrivilegedScript::mapOutput(output);
    if (result.kind != Kind::ok && result.kind != Kind::failed) broken("output mapped to neither", 0, output);
    if (result.kind == Kind::failed) {
        if (result.message.empty() || Text::trimmedAll(result.message) != result.message)
            broken("a failure with an empty or untrimmed message", 0, output);
        if (PrivilegedScript::mapOutput(result.message).kind != Kind::failed) broken("the message no longer reads as an error", 0, output);
    }
    return 0;
}
