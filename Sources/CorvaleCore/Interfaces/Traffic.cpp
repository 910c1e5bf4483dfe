#include "Interfaces/Traffic.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "Foundation/Text.h"

namespace NetstatCounters {

namespace {

constexpr size_t minimumPieces = 10;
constexpr size_t numberColumns = 7;  // Ipkts Ierrs Ibytes Opkts Oerrs Obytes Coll

// A column that is not an unsigned decimal number ("-", text, a sign, too large) reads as 0.
std::uint64_t counter(std::string_view piece) { return Text::parseUInt(piece).value_or(0); }

}  // namespace

std::map<std::string, InterfaceCounters> parse(std::string_view output) {
    std::map<std::string, InterfaceCounters> result;
    const auto lines = Text::lines(output);
    // The first line is the column header, whatever it says.
    for (size_t i = 1; i < lines.size(); ++i) {
        // Columns are separated by spaces only; some rows lack the address column.
        const auto pieces = Text::words(lines[i], " ");
        if (pieces.size() < minimumPieces || !pieces[2].starts_with("<Link#")) continue;
        std::string name = pieces[0];
        if (name.ends_with('*')) name.pop_back();
        if (result.contains(name)) continue;
        const auto numbers = pieces.end() - numberColumns;
        InterfaceCounters counters;
        counters.rxPackets = counter(numbers[0]);
        counters.rxErrors = counter(numbers[1]);
        counters.rxBytes = counter(numbers[2]);
        counters.txPackets = counter(numbers[3]);
        counters.txErrors = counter(numbers[4]);
        counters.txBytes = counter(numbers[5]);
        const auto mtu = Text::parseUInt(pieces[1]);
        counters.mtu = mtu && *mtu <= std::numeric_limits<std::uint32_t>::max() ? static_cast<std::uint32_t>(*mtu) : 0;
        result.emplace(std::move(name), counters);
    }
    return result;
}

}  // namespace NetstatCounters

std::uint64_t InterfaceCounters::errors() const {
    std::uint64_t sum = 0;
    if (__builtin_add_overflow(rxErrors, txErrors, &sum)) return std::numeric_limits<std::uint64_t>::max();
    return sum;
}

TrafficRate TrafficRate::between(const InterfaceCounters& earlier, const InterfaceCounters& later, double seconds) {
    if (!(seconds > 0)) return zero;  // also catches NaN
    const auto rate = [seconds](std::uint64_t before, std::uint64_t after) {
        return after >= before ? static_cast<double>(after - before) * 8 / seconds : 0.0;
    };
    return {rate(earlier.rxBytes, later.rxBytes), rate(earlier.txBytes, later.txBytes)};
}

TrafficHistory::TrafficHistory(int capacity) : m_capacity(std::max(capacity, 0)) {}

void TrafficHistory::append(const TrafficRate& rate) {
    m_samples.push_back(rate);
    const auto limit = static_cast<size_t>(m_capacity);
    if (m_samples.size() > limit) m_samples.erase(m_samples.begin(), m_samples.end() - static_cast<std::ptrdiff_t>(limit));
}

TrafficRate TrafficHistory::latest() const { return m_samples.empty() ? TrafficRate::zero : m_samples.back(); }

double TrafficHistory::peak() const {
    double highest = 0;
    for (const auto& sample : m_samples) highest = std::max({highest, sample.rx, sample.tx});
    return highest;
}

namespace TrafficFormat {

namespace {

// Divides by 1000 until the value is below 1000 or the units run out; returns the unit taken.
template <size_t N>
std::string_view scaled(double& value, const std::array<std::string_view, N>& units) {
    size_t unit = 0;
    do {
        value /= 1000;
        ++unit;
    } while (value >= 1000 && unit < N - 1);
    return units[unit];
}

// A number formatted with "." before its decimals, with `decimalPoint` there instead.
std::string withPoint(const std::string& number, std::string_view decimalPoint) {
    return Text::replacingAll(number, ".", decimalPoint);
}

}  // namespace

std::string bitsPerSecond(double rate, std::string_view decimalPoint) {
    static constexpr std::array<std::string_view, 4> units{"b/s", "kb/s", "Mb/s", "Gb/s"};
    // Below 1000 (negative rates included) the whole number, halves away from zero.
    if (rate < 1000) return Text::formatFixed(std::round(rate), 0) + " b/s";
    double value = rate;
    const auto unit = scaled(value, units);
    return withPoint(Text::formatFixed(value, value < 10 ? 1 : 0), decimalPoint) + " " + std::string(unit);
}

std::string bytes(std::uint64_t count, std::string_view decimalPoint) {
    static constexpr std::array<std::string_view, 5> units{"B", "KB", "MB", "GB", "TB"};
    if (count < 1000) return Text::formatInt(static_cast<long long>(count)) + " B";
    double value = static_cast<double>(count);
    const auto unit = scaled(value, units);
    return withPoint(Text::formatFixed(value, value < 10 ? 2 : value < 100 ? 1 : 0), decimalPoint) + " " +
           std::string(unit);
}

std::string count(std::uint64_t value, std::string_view separator) {
    const std::string digits = std::to_string(value);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += separator;
        out += digits[i];
    }
    return out;
}

}  // namespace TrafficFormat
