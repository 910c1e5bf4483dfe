#pragma once
// One control of a Q-SYS component, as the Core reports it, and what kind of widget it can drive.
#include <optional>
#include <string>

namespace QSYS {

struct Control {
    std::string name;  // also its identity in lists
    std::string type;  // "Boolean", "Trigger", "Float", "Integer", ...; empty when the Core gave none
    std::optional<double> value;
    std::string string;  // the Core's text for the value
    std::optional<double> position;
    std::optional<double> min;
    std::optional<double> max;
    bool writable = true;
    bool operator==(const Control&) const = default;

    bool isBoolean() const { return type == "Boolean"; }
    bool isTrigger() const { return type == "Trigger"; }
    // A number with both bounds known; a Float or Integer without them is not numeric.
    bool isNumeric() const { return (type == "Float" || type == "Integer") && min && max; }
};

}  // namespace QSYS
