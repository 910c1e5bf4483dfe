#include "Audio/QSYSStatus.h"

namespace QSYS {

namespace {

void takeText(const nlohmann::json& object, const char* key, std::string& field) {
    const auto it = object.find(key);
    if (it != object.end() && it->is_string()) field = it->get<std::string>();
}

}  // namespace

void Status::apply(const nlohmann::json& object) {
    if (!object.is_object()) return;
    takeText(object, "Platform", platform);
    takeText(object, "State", state);
    takeText(object, "DesignName", design);
    const auto it = object.find("IsEmulator");
    if (it == object.end()) return;
    if (it->is_boolean()) {
        emulator = it->get<bool>();
    } else if (it->is_number()) {
        const double number = it->get<double>();
        if (number == 0 || number == 1) emulator = number == 1;
    }
}

}  // namespace QSYS
