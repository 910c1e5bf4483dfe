#pragma once
// Everything the scan engine asks of the network and of the system, as one port: the engine runs these
// calls on worker threads (they block), so an implementation must allow several at once. Tests hand the
// engine a fake; SystemScanNetwork is the real one.
#include <QVariant>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class ScanNetwork {
public:
    using Pair = std::pair<std::string, int>;
    using Progress = std::function<void(int handled)>;
    using Reply = std::function<void(const std::string& ip, double milliseconds)>;

    virtual ~ScanNetwork() = default;

    // Whether sockets can be bound to this interface here. The engine sends nothing on a network whose
    // interface cannot be bound.
    virtual bool canBind(const std::string& device) = 0;
    // Whether the ICMP sweep can run (an ICMP socket can be opened).
    virtual bool canSweep() = 0;
    // The ICMP sweep of `ips` out of `device`: address → round-trip milliseconds of those that answered.
    virtual std::map<std::string, double> sweep(const std::vector<std::string>& ips, const std::string& device,
                                                int perSecond, double settle, const Progress& onProgress,
                                                const Reply& onReply) = 0;
    // One address, probed the slow way: a datagram that makes the system resolve it, then one ping.
    // The round-trip milliseconds, or nothing.
    virtual std::optional<double> probe(const std::string& ip, const std::string& device,
                                        const std::optional<std::string>& sourceIP) = 0;
    // The ARP tool's listing for one interface ("/usr/sbin/arp" "-an" "-i" device); empty when it cannot run.
    virtual std::string arpTable(const std::string& device) = 0;

    // Web servers: address → 80 or 443 (80 preferred) for those that accepted a connection.
    virtual std::map<std::string, int> webPorts(const std::vector<std::string>& ips) = 0;
    // Positions in `pairs` of the pairs that accepted a TCP connection.
    virtual std::vector<int> openPairs(const std::vector<Pair>& pairs, int timeoutMs) = 0;
    virtual std::optional<std::string> readGreeting(const std::string& ip, int port, int timeoutMs) = 0;
    // A Shure receiver's network status, kept by the engine without being read; nothing when the receiver
    // did not answer.
    virtual std::optional<QVariant> shureStatus(const std::string& ip, double timeoutSeconds) = 0;
};
