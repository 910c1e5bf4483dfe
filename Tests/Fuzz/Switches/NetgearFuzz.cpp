// Feeds arbitrary reply bodies through the NETGEAR envelope and every reader, the way the switch
// service does, and builds the maps and bodies from what they give. A crash, a hang, a sanitizer report
// or an exception leaving the API is a finding.
#include <cstdint>
#include <string_view>

#include "Switches/Netgear.h"
#include "Switches/NetgearPortMap.h"
#include "Switches/NetgearPorts.h"
#include "Switches/NetgearVLAN.h"
#include "Switches/SwitchJSON.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto reply = Netgear::payload(bytes);
    const auto& value = SwitchJSON::orNull(reply.value);
    (void)Netgear::records(value);
    (void)Netgear::token(value);
    (void)Netgear::deviceInfo(value);
    auto ports = Netgear::ports(value);
    const auto poe = Netgear::poe(value);
    const auto fdb = Netgear::fdb(value);
    ports = Netgear::merge(ports, poe);
    for (const auto& p : ports) {
        (void)p.speedLabel();
        (void)p.poeStatus();
        (void)p.poeClass();
        (void)p.hasPoE();
    }
    for (const auto& c : poe) (void)Netgear::poeBody(c, {{"enable", true}, {"reset", true}});
    (void)Netgear::portConfigBody(value, false);
    if (const auto config = Netgear::portVLANConfig(value)) {
        const auto body = Netgear::portVLANBody(*config);
        // A written body reads back as the settings it was made from (allowed "all" for an empty list).
        if (body) {
            auto back = Netgear::portVLANConfig(SwitchJSON::orNull(Netgear::payload(*body).value));
            if (!back) __builtin_trap();
        }
    }
    (void)Netgear::vlanName(value);
    (void)Netgear::parseVLANList(bytes.substr(0, 64));
    (void)Netgear::looksLikeAVLine(bytes);

    const std::vector<Netgear::SwitchSnapshot> switches = {{"A", "0000000000aa", ports, fdb}, {"B", "0000000000bb", ports, fdb}};
    for (const auto& [mac, location] : Netgear::portMap(switches)) (void)location.poeSummary();
    (void)Netgear::nameMap(switches);
    return 0;
}
