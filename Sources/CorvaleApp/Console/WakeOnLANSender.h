#pragma once
// Sends one Wake-on-LAN packet out of one interface. The model sends through this, so that tests can
// record the packets and a simulated network never broadcasts on this machine's real interfaces.
#include <cstdint>
#include <string>
#include <vector>

class WakeOnLANSender {
public:
    virtual ~WakeOnLANSender() = default;
    // Broadcasts `packet` to 255.255.255.255, UDP port 9, from `sourceIP` on the interface `device`.
    // True only when the whole packet went out.
    virtual bool send(const std::vector<std::uint8_t>& packet, const std::string& device,
                      const std::string& sourceIP) = 0;
};

// The real sender: one UDP socket per interface, bound to the device and the service's address.
class SocketWakeOnLANSender : public WakeOnLANSender {
public:
    bool send(const std::vector<std::uint8_t>& packet, const std::string& device,
              const std::string& sourceIP) override;
};
