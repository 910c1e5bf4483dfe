#pragma once
// One IPv4 broadcast datagram sent out of one named interface and no other. Features that broadcast on a
// show network (Wake-on-LAN, the bridge check's test packets) go through here.
#include <cstddef>
#include <cstdint>
#include <string>

namespace InterfaceBroadcast {

// Sends `length` bytes to 255.255.255.255:`port` through `device`, from `sourceIP` where the interface
// has it (else from the interface's own address). A device this machine does not have sends nothing:
// without an interface to pin it to, the broadcast would leave through whichever one the routing table
// picks. True when the whole datagram was handed to the system.
bool send(const std::string& device, const std::string& sourceIP, std::uint16_t port, const void* data,
          std::size_t length);

}  // namespace InterfaceBroadcast
