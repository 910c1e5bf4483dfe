#pragma once
// A UUID value: read in either case, written as canonical upper-case text.
#include <array>
#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct Uuid {
    std::array<std::uint8_t, 16> bytes{};

    // A new random (version 4) identifier.
    static Uuid random();
    // Canonical 8-4-4-4-12 hexadecimal text, either case; no braces.
    static std::optional<Uuid> parse(std::string_view text);
    // Upper-case canonical text.
    std::string string() const;

    auto operator<=>(const Uuid&) const = default;
    bool operator==(const Uuid&) const = default;
};

template <>
struct std::hash<Uuid> {
    size_t operator()(const Uuid& u) const noexcept {
        size_t h = 0;
        for (auto b : u.bytes) h = h * 131 + b;
        return h;
    }
};
