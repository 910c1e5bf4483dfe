#include "BridgeCheck/PTP.h"

namespace PTP {
namespace {

constexpr size_t minimumLength = 34;
// Version 1 header.
constexpr size_t v1MessageType = 20;     // 1: event message
constexpr size_t v1SourceUuid = 22;      // six bytes
constexpr size_t v1Control = 32;         // 0 Sync, 1 Delay_Req
// Version 2 header.
constexpr size_t v2TypeNibble = 0;       // low four bits; the high four are transport-specific
constexpr size_t v2VersionNibble = 1;    // low four bits; the high four are the minor version
constexpr size_t v2ClockIdentity = 20;   // eight bytes
constexpr size_t v2FillerHigh = 23;      // 0xFF in an identity made from a 48-bit MAC address
constexpr size_t v2FillerLow = 24;       // 0xFE

}  // namespace

std::string mac(std::span<const std::uint8_t> bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 3);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i) out += ':';
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 0x0F];
    }
    return out;
}

std::optional<Packet> parse(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < minimumLength) return std::nullopt;
    if (bytes[0] == 0x00 && bytes[1] == 0x01) {
        Packet packet;
        packet.version = 1;
        packet.mac = mac(bytes.subspan(v1SourceUuid, 6));
        packet.isSync = bytes[v1MessageType] == 1 && bytes[v1Control] == 0;
        packet.isDelayRequest = bytes[v1Control] == 1;
        return packet;
    }
    if ((bytes[v2VersionNibble] & 0x0F) == 2) {
        Packet packet;
        packet.version = 2;
        const int type = bytes[v2TypeNibble] & 0x0F;
        packet.isSync = type == 0;
        packet.isDelayRequest = type == 1;
        if (bytes[v2FillerHigh] == 0xFF && bytes[v2FillerLow] == 0xFE) {
            const std::uint8_t address[6] = {bytes[v2ClockIdentity],     bytes[v2ClockIdentity + 1],
                                             bytes[v2ClockIdentity + 2], bytes[v2ClockIdentity + 5],
                                             bytes[v2ClockIdentity + 6], bytes[v2ClockIdentity + 7]};
            packet.mac = mac(address);
        }
        return packet;
    }
    return std::nullopt;
}

void record(std::map<std::string, Heard>& heard, const std::string& ip, const Packet& packet, Time now) {
    auto [it, fresh] = heard.try_emplace(ip, Heard{ip, packet.mac, packet.version, std::nullopt, now});
    Heard& entry = it->second;
    entry.lastSeen = now;
    if (packet.mac) entry.mac = packet.mac;
    entry.version = packet.version;
    if (packet.isSync) entry.lastSync = now;
    (void)fresh;
    const Time cutoff = now - expiry;
    std::erase_if(heard, [&](const auto& item) { return item.second.lastSeen < cutoff; });
}

}  // namespace PTP
