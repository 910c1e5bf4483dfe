#pragma once
// The reply lines of the Tesira Text Protocol that the client acts on.
#include <string>

namespace Tesira {

struct Reply {
    enum class Kind { ok, error, publish };
    Kind kind = Kind::ok;
    std::string text;   // ok and error: the rest of the line, trimmed (the server's error text for error)
    std::string token;  // publish: the subscription's token without its quotes
    std::string value;  // publish: the raw value field
    bool operator==(const Reply&) const = default;

    static Reply ok(std::string text) { return {Kind::ok, std::move(text), {}, {}}; }
    static Reply error(std::string text) { return {Kind::error, std::move(text), {}, {}}; }
    static Reply publish(std::string token, std::string value) {
        return {Kind::publish, {}, std::move(token), std::move(value)};
    }
};

}  // namespace Tesira
