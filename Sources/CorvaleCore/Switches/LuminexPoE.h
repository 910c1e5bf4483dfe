#pragma once
// A GigaCore's Power over Ethernet budget and per-port state (/poe).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Switches/Luminex.h"

namespace Luminex {

struct PoEPort {
    std::int64_t id = 0;
    std::optional<bool> enabled;
    std::optional<std::string> priority;
    std::optional<std::string> indication;
    std::optional<std::string> pdClass;
    std::optional<std::int64_t> powerMilliwatts;
    std::optional<std::string> error;
    std::optional<std::string> mode;

    std::optional<double> watts() const;
    bool sourcing() const;                 // indication exactly "sourcing"
    std::optional<std::string> fault() const;  // the error in words, unless absent or "none"
    bool operator==(const PoEPort&) const = default;
};

struct PoE {
    bool capable = false;
    std::optional<std::int64_t> totalMilliwatts;
    std::optional<std::int64_t> consumedMilliwatts;
    std::optional<std::int64_t> reservedMilliwatts;
    std::optional<std::string> pseStatus;
    std::vector<PoEPort> ports;  // ascending by id
    bool operator==(const PoE&) const = default;
};

std::optional<PoE> poe(const Json& reply);
std::string poeErrorText(std::string_view code);

}  // namespace Luminex
