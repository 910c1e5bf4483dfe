// Feeds arbitrary reply bodies to every GigaCore reader, builds snapshots from what they give, and runs
// the event differ and the maps over them. A crash, a hang, a sanitizer report or an exception leaving
// the API is a finding.
#include <cstdint>
#include <string_view>

#include "Switches/LuminexDevice.h"
#include "Switches/LuminexEvents.h"
#include "Switches/LuminexPortMap.h"
#include "Switches/SwitchJSON.h"

namespace {

Luminex::Snapshot snapshot(const Luminex::Json& reply) {
    Luminex::Snapshot s;
    s.name = "GC";
    s.mac = "0000000000aa";
    s.ports = Luminex::ports(reply);
    s.poe = Luminex::poe(reply);
    s.macTable = Luminex::macTable(reply);
    s.neighbors = Luminex::neighbors(reply);
    s.rlinkx = Luminex::rlinkx(reply);
    s.stp = Luminex::spanningTree(reply);
    s.lags = Luminex::lags(reply).status;
    s.snoop = Luminex::snooping(reply).vlans;
    s.groups = Luminex::groups(reply);
    if (const auto status = Luminex::statusMessage(reply)) s.statusMessage = status->message;
    s.powerMessages = Luminex::powerMessages(reply);
    s.duplicateIPs = Luminex::duplicateIPs(reply);
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)Luminex::failure(500, bytes);
    const auto reply = Luminex::json(bytes);
    const auto& value = SwitchJSON::orNull(reply);
    (void)Luminex::device(value);
    (void)Luminex::system(value);
    (void)Luminex::trunks(value);
    (void)Luminex::profiles(value);
    (void)Luminex::lags(value);
    (void)Luminex::snooping(value);
    (void)Luminex::body(value);

    const Luminex::Snapshot now = snapshot(value);
    for (const auto& p : now.ports) {
        (void)p.linkLabel();
        (void)p.speedMbps();
        if (p.counters) (void)Luminex::rateLabel(p.counters->rxBitRate);
        if (p.member) (void)Luminex::memberText(*p.member, now.groups);
    }
    if (now.poe)
        for (const auto& p : now.poe->ports) (void)p.fault();
    for (const auto& g : now.groups) (void)Luminex::body(Luminex::newGroupBody(g.id, g.name, g.vid.value_or(1), "", false));

    // Against an empty reading, against itself and the other way round.
    const auto id = [] { return Uuid{}; };
    (void)Luminex::events(Luminex::Snapshot{}, now, 0, id);
    (void)Luminex::events(now, Luminex::Snapshot{}, 0, id);
    (void)Luminex::events(now, now, 0, id);
    Luminex::Snapshot other = now;
    other.mac = "0000000000bb";
    for (const auto& [mac, location] : Luminex::portMap({now, other})) (void)location.poeSummary();
    (void)Luminex::nameMap({now, other});
    return 0;
}
