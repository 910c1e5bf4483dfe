#pragma once
// One named component of a Q-SYS design, as the Core lists it.
#include <string>

namespace QSYS {

struct Component {
    std::string name;  // also its identity in lists
    std::string type;  // empty when the Core gave none
    bool operator==(const Component&) const = default;
};

}  // namespace QSYS
