// The service order and static routes. Not built yet: each does nothing.
#include "AppModel.h"

std::optional<std::string> AppModel::internetService() const { return std::nullopt; }
void AppModel::applyServiceOrder(const std::vector<std::string>&) {}
void AppModel::useForInternet(const std::string&) {}
void AppModel::loadRoutes(const std::string&) {}
bool AppModel::applyRoutes(const std::vector<StaticRoute>&, const std::string&) { return false; }
void AppModel::setRoutes(const std::string&, std::vector<StaticRoute>) {}
