#include "Scanner/SystemScanNetwork.h"

#include "Platform/Shell.h"
#include "Scanner/ICMPSweep.h"
#include "Net/PortProbe.h"
#include "Scanner/ScanProbes.h"

namespace {
constexpr const char* arpTool = "/usr/sbin/arp";
}

SystemScanNetwork::SystemScanNetwork(Ping ping, ShureProbe shure) : m_ping(std::move(ping)), m_shure(std::move(shure)) {}

bool SystemScanNetwork::canBind(const std::string& device) { return ScanProbes::canBindTo(device); }

bool SystemScanNetwork::canSweep() { return ICMPSweep::available(); }

std::map<std::string, double> SystemScanNetwork::sweep(const std::vector<std::string>& ips, const std::string& device,
                                                       int perSecond, double settle, const Progress& onProgress,
                                                       const Reply& onReply) {
    return ICMPSweep::sweep(ips, device, perSecond, settle, onProgress, onReply);
}

std::optional<double> SystemScanNetwork::probe(const std::string& ip, const std::string& device,
                                               const std::optional<std::string>& sourceIP) {
    // Nothing leaves by an interface that is not here; a datagram that could not be sent otherwise still
    // leaves the ping to do its work.
    if (!ScanProbes::canBindTo(device)) return std::nullopt;
    ScanProbes::sendProbeDatagram(ip, device, sourceIP);
    if (!m_ping) return std::nullopt;
    return m_ping(ip, pingWaitMs, device);
}

std::string SystemScanNetwork::arpTable(const std::string& device) { return Shell::run(arpTool, {"-an", "-i", device}); }

std::map<std::string, int> SystemScanNetwork::webPorts(const std::vector<std::string>& ips) {
    std::map<std::string, int> out;
    for (auto& [ip, port] : ScanProbes::webPorts(ips, webConnectMs)) out.emplace(std::move(ip), port);
    return out;
}

std::vector<int> SystemScanNetwork::openPairs(const std::vector<Pair>& pairs, int timeoutMs) {
    return PortProbe::openPairs(pairs, timeoutMs);
}

std::optional<std::string> SystemScanNetwork::readGreeting(const std::string& ip, int port, int timeoutMs) {
    return PortProbe::readGreeting(ip, port, timeoutMs);
}

std::optional<QVariant> SystemScanNetwork::shureStatus(const std::string& ip, double timeoutSeconds) {
    if (!m_shure) return std::nullopt;
    return m_shure(ip, timeoutSeconds);
}
