// Feeds arbitrary bytes to the UniFi readers: the integration API's page and device decoders, the
// classic API's parsers, the account-site reader and the MAC search. A crash, a hang, a sanitizer report
// or an exception leaving the API is a finding.
#include <cstdint>
#include <string_view>

#include "Switches/SwitchJSON.h"
#include "Switches/UniFi.h"
#include "Switches/UniFiAccountSite.h"
#include "Switches/UniFiClassic.h"
#include "Switches/UniFiPortMap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto devices = UniFi::decodeDevicePage(bytes);
    const auto clients = UniFi::decodeClientPage(bytes);
    (void)UniFi::decodeSitePage(bytes);
    if (const auto device = UniFi::decodeDevice(bytes); device.ok()) (void)device.value().displayName();

    const auto stations = UniFi::parseLegacyStations(bytes);
    const auto legacy = UniFi::parseLegacyDevices(bytes);
    for (const auto& n : UniFi::parseLegacyNetworks(bytes)) (void)n.label();
    (void)UniFi::parseClientNetworks(bytes);
    (void)UniFi::parsePortVLANs(bytes);
    for (const auto& element : UniFi::dataArray(bytes))
        for (const auto& item : element.items()) (void)UniFi::num(item.value());

    // The same reply read as every kind of record feeds the maps.
    const auto noDevices = std::vector<UniFi::Device>{};
    const auto noClients = std::vector<UniFi::Client>{};
    const auto& d = devices.ok() ? devices.value().data : noDevices;
    const auto& c = clients.ok() ? clients.value().data : noClients;
    for (const auto& [mac, location] : UniFi::portMap(d, c, stations, legacy)) {
        (void)location.poeSummary();
        (void)location.canPowerCycle();
    }
    (void)UniFi::nameMap(d, c);

    if (const auto json = SwitchJSON::parse(bytes)) {
        if (json->is_array()) {
            std::vector<nlohmann::json> sites(json->begin(), json->end());
            for (const auto& site : UniFi::parseAccountSites(sites)) {
                if (JsonRead::decode<UniFi::AccountSite>(nlohmann::json(site)).value() != site) __builtin_trap();
            }
            for (const auto& host : sites) (void)UniFi::hostName(host);
        }
        (void)UniFi::json(*json, "aa:bb:cc:dd:ee:ff");
        (void)UniFi::json(*json, bytes.substr(0, 20));
    }
    (void)UniFi::connectorBase(bytes);
    // An identifier is one path segment: no "/" and no dot segment survives.
    const std::string segment = UniFi::pathSegment(bytes);
    if (segment.find('/') != std::string::npos || segment == "." || segment == "..") __builtin_trap();
    (void)UniFi::encodeToken(bytes);
    (void)UniFi::failureMessage(500, bytes);
    (void)UniFi::colonMAC(bytes);
    (void)UniFi::normalizeMAC(bytes);
    return 0;
}
