#pragma once
// The scan engine's real network: ICMP sweep, probe datagrams and TCP probes on this machine's sockets,
// the ARP tool through the tool table. The single pings of the per-address path and the Shure receiver
// probe belong to other parts of the program and are handed in; without them a probe only sends its
// datagram (devices are then found through the ARP table) and no receiver is probed.
#include "Scanner/ScanNetwork.h"

class SystemScanNetwork : public ScanNetwork {
public:
    // One ping of `ip` out of `device`, waiting at most waitMs: the round-trip milliseconds, or nothing.
    using Ping = std::function<std::optional<double>(const std::string& ip, int waitMs, const std::string& device)>;
    using ShureProbe = std::function<std::optional<QVariant>(const std::string& ip, double timeoutSeconds)>;

    static constexpr int pingWaitMs = 600;
    static constexpr int webConnectMs = 500;

    explicit SystemScanNetwork(Ping ping = {}, ShureProbe shure = {});

    bool canBind(const std::string& device) override;
    bool canSweep() override;
    std::map<std::string, double> sweep(const std::vector<std::string>& ips, const std::string& device, int perSecond,
                                        double settle, const Progress& onProgress, const Reply& onReply) override;
    std::optional<double> probe(const std::string& ip, const std::string& device,
                                const std::optional<std::string>& sourceIP) override;
    std::string arpTable(const std::string& device) override;
    std::map<std::string, int> webPorts(const std::vector<std::string>& ips) override;
    std::vector<int> openPairs(const std::vector<Pair>& pairs, int timeoutMs) override;
    std::optional<std::string> readGreeting(const std::string& ip, int port, int timeoutMs) override;
    std::optional<QVariant> shureStatus(const std::string& ip, double timeoutSeconds) override;

private:
    Ping m_ping;
    ShureProbe m_shure;
};
