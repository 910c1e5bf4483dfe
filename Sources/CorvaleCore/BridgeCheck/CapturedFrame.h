#pragma once
// One frame line of the packet-capture tool's output (numeric addresses, link-level headers, epoch time
// stamps), read by TcpdumpParser.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

struct CapturedFrame {
    // An ARP request: the address asked for and the asker's address, both exactly as printed.
    struct ArpRequest {
        std::string target;
        std::string sender;
        bool operator==(const ArpRequest&) const = default;
    };
    // An ARP reply: the address answered for and the MAC address that owns it, in lower case.
    struct ArpReply {
        std::string ip;
        std::string mac;
        bool operator==(const ArpReply&) const = default;
    };
    // An IPv4 packet: dotted source and destination, the UDP or TCP ports when printed, and the
    // protocol summary after the addresses.
    struct IPv4Packet {
        std::string src;
        std::string dst;
        std::optional<std::int64_t> srcPort;
        std::optional<std::int64_t> dstPort;
        std::string info;
        bool operator==(const IPv4Packet&) const = default;
    };
    // Anything else: IPv6, tagged frames, LLC and spanning tree, summaries that do not read.
    struct Other {
        bool operator==(const Other&) const = default;
    };
    using Kind = std::variant<ArpRequest, ArpReply, IPv4Packet, Other>;

    double time = 0;                    // seconds since 1970, with the printed fraction
    std::string srcMAC;                 // as printed, lower case
    std::string dstMAC;                 // as printed without the commas at its ends, lower case
    std::optional<std::int64_t> vlan;   // the number after the first "vlan "
    Kind kind = Other{};

    bool operator==(const CapturedFrame&) const = default;
};
