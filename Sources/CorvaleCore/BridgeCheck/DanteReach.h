#pragma once
// Temporary alias addresses that put this computer into a device's subnet for a while. Builders only;
// the application runs the command lines with administrator rights.
#include <string>

#include "Interfaces/NetworkSetup.h"

namespace DanteReach {

inline constexpr const char* ifconfig = "/sbin/ifconfig";

// "/sbin/ifconfig" device "alias" ip "netmask" mask
CommandLine addAlias(const std::string& device, const std::string& ip, const std::string& mask);
// "/sbin/ifconfig" device "-alias" ip
CommandLine removeAlias(const std::string& device, const std::string& ip);

}  // namespace DanteReach
