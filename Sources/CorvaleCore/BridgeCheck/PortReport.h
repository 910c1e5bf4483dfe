#pragma once
// What one port's capture showed: the devices heard with their addresses, the subnets they use, clock and
// Dante traffic, DHCP servers, 802.1Q tags, repeated ARP broadcasts and the bridge check's own test
// broadcasts by source address. Built by BridgeAnalysis.
#include <map>
#include <set>
#include <string>

struct PortReport {
    explicit PortReport(std::string device = {}) : device(std::move(device)) {}

    std::string device;
    long long frameCount = 0;                            // frames whose source is not this computer
    std::map<std::string, std::set<std::string>> devices;  // normalised MAC → IPv4 addresses seen for it
    std::map<std::string, long long> subnets;            // "a.b.c.0/24" → distinct MAC and address pairs
    long long linkLocalDevices = 0;                      // distinct MAC and 169.254 address pairs
    std::map<std::string, std::string> ptpSources;       // MAC → source address of its last PTP frame
    long long danteSignals = 0;
    std::map<std::string, std::string> dhcpServers;      // server address → MAC of its last frame
    std::set<long long> vlanTags;
    long long duplicateBroadcasts = 0;
    std::map<std::string, long long> markersFrom;        // source address → test broadcasts heard

    bool operator==(const PortReport&) const = default;
};
