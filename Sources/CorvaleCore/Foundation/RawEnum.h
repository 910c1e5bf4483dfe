#pragma once
// Enumerations whose cases carry a fixed text (what files hold and tools print). An enumeration opts
// in by specialising RawValues with its cases in declared order; toRaw, fromRaw and allCases follow.
#include <array>
#include <optional>
#include <string_view>
#include <utility>

template <typename E>
struct RawValues;  // specialise: static constexpr std::array<std::pair<E, std::string_view>, N> table

template <typename E>
constexpr std::string_view toRaw(E value) {
    for (const auto& [e, raw] : RawValues<E>::table)
        if (e == value) return raw;
    return {};
}

// Exact, case-sensitive match of a raw text.
template <typename E>
constexpr std::optional<E> fromRaw(std::string_view raw) {
    for (const auto& [e, r] : RawValues<E>::table)
        if (r == raw) return e;
    return std::nullopt;
}

// Every case, in declared order.
template <typename E>
constexpr auto allCases() {
    constexpr auto& table = RawValues<E>::table;
    std::array<E, table.size()> out{};
    for (size_t i = 0; i < table.size(); ++i) out[i] = table[i].first;
    return out;
}
