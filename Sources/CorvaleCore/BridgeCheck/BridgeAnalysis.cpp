#include "BridgeCheck/BridgeAnalysis.h"

#include <algorithm>
#include <unordered_map>
#include <variant>

#include "BridgeCheck/TcpdumpParser.h"
#include "Foundation/IPv4.h"

namespace BridgeAnalysis {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Records one pair of MAC and address; each pair counts once in the subnets.
void note(PortReport& report, const std::string& mac, const std::string& ip) {
    if (!IPv4::parse(ip) || ip == "0.0.0.0") return;
    const bool inserted = report.devices[mac].insert(ip).second;
    if (!inserted) return;
    if (ip.starts_with("169.254."))
        ++report.linkLocalDevices;
    else
        ++report.subnets[subnet24(ip)];
}

bool isDantePort(const std::optional<std::int64_t>& port) {
    return port && std::find(std::begin(danteControlPorts), std::end(danteControlPorts), *port) !=
                       std::end(danteControlPorts);
}

bool isPTPPort(const std::optional<std::int64_t>& port) {
    return port && (*port == ptpEventPort || *port == ptpGeneralPort);
}

}  // namespace

bool isGroupMAC(std::string_view mac) {
    if (mac.size() < 2) return true;
    const int high = hexValue(mac[0]);
    const int low = hexValue(mac[1]);
    if (high < 0 || low < 0) return true;
    return ((high * 16 + low) & 0x01) != 0;
}

std::string subnet24(std::string_view ip) {
    std::string out;
    int kept = 0;
    size_t i = 0;
    while (i <= ip.size() && kept < 3) {
        size_t end = ip.find('.', i);
        if (end == std::string_view::npos) end = ip.size();
        if (end > i) {
            if (kept++) out += '.';
            out += ip.substr(i, end - i);
        }
        i = end + 1;
    }
    return out + ".0/24";
}

PortReport report(const std::string& device, const std::vector<std::string>& lines,
                  const std::set<std::string>& ownMACs) {
    PortReport result(device);
    std::set<std::string> own;
    for (const auto& mac : ownMACs) own.insert(TcpdumpParser::normalizeMAC(mac));
    std::unordered_map<std::string, double> lastSeen;

    for (const auto& line : lines) {
        const auto frame = TcpdumpParser::parse(line);
        if (!frame) continue;
        const std::string src = TcpdumpParser::normalizeMAC(frame->srcMAC);
        const std::string dst = TcpdumpParser::normalizeMAC(frame->dstMAC);
        const bool fromUs = own.contains(src);
        if (frame->vlan) result.vlanTags.insert(*frame->vlan);

        const auto* ip = std::get_if<CapturedFrame::IPv4Packet>(&frame->kind);
        if (ip && ((ip->srcPort && *ip->srcPort == markerPort) || (ip->dstPort && *ip->dstPort == markerPort))) {
            ++result.markersFrom[ip->src];
            if (!fromUs) ++result.frameCount;
            continue;
        }
        if (fromUs) continue;
        ++result.frameCount;
        const bool groupSource = isGroupMAC(src);

        if (const auto* request = std::get_if<CapturedFrame::ArpRequest>(&frame->kind)) {
            if (!groupSource) note(result, src, request->sender);
            std::string key = src + "|" + request->target + "|" + request->sender;
            const auto [it, fresh] = lastSeen.try_emplace(std::move(key), frame->time);
            if (!fresh) {
                if (frame->time - it->second < duplicateWindow) ++result.duplicateBroadcasts;
                it->second = frame->time;
            }
        } else if (const auto* reply = std::get_if<CapturedFrame::ArpReply>(&frame->kind)) {
            note(result, TcpdumpParser::normalizeMAC(reply->mac), reply->ip);
        } else if (ip) {
            if (!groupSource && ip->src != "0.0.0.0") {
                if (isGroupMAC(dst))
                    note(result, src, ip->src);
                else
                    result.devices.try_emplace(src);
            }
            if (isPTPPort(ip->srcPort) || isPTPPort(ip->dstPort)) result.ptpSources[src] = ip->src;
            if (ip->srcPort && *ip->srcPort == dhcpServerPort) result.dhcpServers[ip->src] = src;
            if (ip->info.find(danteServiceFragment) != std::string::npos || isDantePort(ip->dstPort))
                ++result.danteSignals;
        } else {
            if (!groupSource) result.devices.try_emplace(src);
        }
    }
    return result;
}

}  // namespace BridgeAnalysis
