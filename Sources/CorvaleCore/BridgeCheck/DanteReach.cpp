#include "BridgeCheck/DanteReach.h"

namespace DanteReach {

CommandLine addAlias(const std::string& device, const std::string& ip, const std::string& mask) {
    return {ifconfig, device, "alias", ip, "netmask", mask};
}

CommandLine removeAlias(const std::string& device, const std::string& ip) {
    return {ifconfig, device, "-alias", ip};
}

}  // namespace DanteReach
