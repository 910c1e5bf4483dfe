#include "Console/WakeOnLANSender.h"

#include "Net/InterfaceBroadcast.h"

namespace {

constexpr std::uint16_t wakeOnLANPort = 9;

}  // namespace

bool SocketWakeOnLANSender::send(const std::vector<std::uint8_t>& packet, const std::string& device,
                                 const std::string& sourceIP) {
    return InterfaceBroadcast::send(device, sourceIP, wakeOnLANPort, packet.data(), packet.size());
}
