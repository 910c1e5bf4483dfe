#pragma once
// One control change of a change-group poll, as the Core reports it.
#include <optional>
#include <string>

namespace QSYS {

struct Change {
    std::optional<std::string> component;  // absent when the change names none
    std::string name;
    std::optional<double> value;
    std::string string;  // empty when the change had no text
    std::optional<double> position;
    bool operator==(const Change&) const = default;
};

}  // namespace QSYS
