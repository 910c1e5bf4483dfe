#include "Switches/LuminexPorts.h"

#include <algorithm>
#include <cmath>

#include "Foundation/Text.h"
#include "Switches/SwitchJSON.h"

namespace Luminex {

namespace {

// The leading run of digits and points of a lower-cased token.
std::string_view numberRun(std::string_view lower) {
    const size_t end = lower.find_first_not_of("0123456789.");
    return lower.substr(0, end);
}

bool isDownState(std::string_view linkState) {
    const std::string lower = Text::lowercased(linkState);
    return lower == "down" || lower == "unknown" || lower.empty();
}

}  // namespace

Json Member::json() const {
    Json out = {{"type", type}};
    if (id) out["id"] = *id;
    return out;
}

bool Port::linkUp() const { return !isDownState(linkState); }
std::optional<std::int64_t> Port::speedMbps() const { return mbps(linkState); }
std::string Port::linkLabel() const { return linkUp() ? speedLabel(linkState) : "No link"; }

std::optional<Member> member(const Json& object) {
    auto type = str(SwitchJSON::member(object, "type"));
    if (!type) return std::nullopt;
    return Member{std::move(*type), integer(SwitchJSON::member(object, "id"))};
}

Counters counters(const Json& o) {
    const auto at = [&](const char* key) { return integer(SwitchJSON::member(o, key)); };
    Counters c;
    c.rxBitRate = at("rx_bit_rate");
    c.txBitRate = at("tx_bit_rate");
    c.rxFrameRate = at("rx_frame_rate");
    c.txFrameRate = at("tx_frame_rate");
    c.rxFrames = at("rx_frames");
    c.rxUnicast = at("rx_unicast_frames");
    c.rxMulticast = at("rx_multicast_frames");
    c.rxBroadcast = at("rx_broadcast_frames");
    const Json& tx = SwitchJSON::member(o, "tx_frames");
    c.txFrames = tx.is_object() ? integer(SwitchJSON::member(tx, "total")) : std::nullopt;
    if (!c.txFrames) c.txFrames = integer(tx);
    c.txUnicast = at("tx_unicast_frames");
    c.txMulticast = at("tx_multicast_frames");
    c.txBroadcast = at("tx_broadcast_frames");
    c.inDiscards = at("in_discards");
    c.outDiscards = at("out_discards");
    c.linkDowns = at("link_down_counter");
    c.linkFlaps = at("link_flaps");
    return c;
}

std::vector<Port> ports(const Json& reply) {
    using SwitchJSON::member;
    std::vector<Port> out;
    for (const Json* r : dicts(reply)) {
        const auto id = integer(member(*r, "port_number"));
        if (!id) continue;
        Port p;
        p.id = *id;
        p.type = str(member(*r, "type"));
        p.available = boolean(member(*r, "available")).value_or(true);
        p.enabled = boolean(member(*r, "enabled")).value_or(true);
        p.legend = str(member(*r, "legend"));
        p.linkState = str(member(*r, "link_state")).value_or("unknown");
        const Json& linkSpeed = member(*r, "link_speed");
        p.speedMode = str(member(linkSpeed, "mode"));
        const Json& speeds = member(linkSpeed, "speed");
        if (speeds.is_array())
            for (const auto& s : speeds)
                if (auto t = str(s)) p.speeds.push_back(std::move(*t));
        const Json& memberOf = member(*r, "member_of");
        if (memberOf.is_object()) p.member = Luminex::member(memberOf);
        p.rlinkxEnabled = boolean(member(member(*r, "rlinkx"), "enabled"));
        p.isProtected = boolean(member(*r, "protected")).value_or(false);
        p.jumbo = str(member(*r, "allow_jumbo_frames"));
        const Json& c = member(*r, "counters");
        if (c.is_object()) p.counters = counters(c);
        out.push_back(std::move(p));
    }
    std::stable_sort(out.begin(), out.end(), [](const Port& a, const Port& b) { return a.id < b.id; });
    return out;
}

std::optional<std::int64_t> mbps(std::string_view token) {
    const std::string lower = Text::lowercased(token);
    const std::string_view run = numberRun(lower);
    if (run.empty()) return std::nullopt;
    const auto number = Text::parseDouble(run);
    if (!number) return std::nullopt;
    double value;
    if (Text::contains(lower, "gbps"))
        value = *number * 1000;
    else if (Text::contains(lower, "mbps"))
        value = *number;
    else
        return std::nullopt;
    value = std::trunc(value);
    if (!std::isfinite(value) || value >= 9223372036854775808.0) return std::nullopt;
    return static_cast<std::int64_t>(value);
}

std::string speedLabel(std::string_view token) {
    const std::string lower = Text::lowercased(token);
    const std::string_view run = numberRun(lower);
    if (run.empty()) return std::string(token);
    std::string label(run);
    if (Text::contains(lower, "gbps"))
        label += "G";
    else if (Text::contains(lower, "mbps"))
        label += "M";
    if (lower.ends_with("hdx")) label += " half";
    return label;
}

std::optional<std::string> rateLabel(std::optional<std::int64_t> bitsPerSecond) {
    if (!bitsPerSecond) return std::nullopt;
    const double rate = static_cast<double>(*bitsPerSecond);
    if (rate >= 1e9) return Text::formatFixed(rate / 1e9, 2) + " Gb/s";
    if (rate >= 1e6) return Text::formatFixed(rate / 1e6, 1) + " Mb/s";
    if (rate >= 1e3) return Text::formatFixed(rate / 1e3, 0) + " kb/s";
    return Text::formatInt(*bitsPerSecond) + " b/s";
}

const std::vector<std::string> fixedSpeeds = {"40gbps fdx",  "25gbps fdx",  "10gbps fdx", "2.5gbps fdx",
                                              "100mbps fdx", "100mbps hdx", "10mbps fdx", "10mbps hdx"};

Json linkSpeedBody(const std::optional<std::string>& fixed) {
    if (fixed) return Json{{"mode", "fixed"}, {"speed", Json::array({*fixed})}};
    return Json{{"mode", "auto"}, {"speed", Json::array({"all"})}};
}

}  // namespace Luminex
