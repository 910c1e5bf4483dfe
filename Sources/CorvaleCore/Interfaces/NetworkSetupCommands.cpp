#include "Foundation/IPv4.h"
#include "Library/NetworkPreset.h"
#include "Interfaces/NetworkSetup.h"
#include "Foundation/Text.h"

namespace NetworkSetup {

std::vector<CommandLine> commands(const NetworkPreset& preset) {
    CommandLine address;
    if (preset.mode == NetworkPreset::Mode::dhcp) {
        address = {tool, "-setdhcp", preset.service};
    } else {
        // A mask the normaliser cannot read goes to the tool as typed; validation has already refused it.
        address = {tool, "-setmanual", preset.service, Text::trimmedAll(preset.ip),
                   preset.normalizedSubnet().value_or(preset.subnet)};
        const std::string router = Text::trimmedAll(preset.router);
        if (!router.empty()) address.push_back(router);
    }
    CommandLine dns{tool, "-setdnsservers", preset.service};
    if (preset.dns.empty())
        dns.emplace_back("Empty");
    else
        dns.insert(dns.end(), preset.dns.begin(), preset.dns.end());
    return {std::move(address), std::move(dns)};
}

}  // namespace NetworkSetup
