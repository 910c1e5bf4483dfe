#pragma once
// The Core's engine status, gathered from status replies and EngineStatus notifications.
#include <string>

#include <nlohmann/json.hpp>

namespace QSYS {

struct Status {
    std::string platform;
    std::string state;
    std::string design;
    bool emulator = false;
    bool operator==(const Status&) const = default;

    // Takes "Platform", "State", "DesignName" (texts) and "IsEmulator" (a boolean, or the number 0 or 1)
    // from a status object; a member that is missing or of another kind leaves its field as it was, so a
    // partial update never clears what an earlier one said.
    void apply(const nlohmann::json& object);
};

}  // namespace QSYS
