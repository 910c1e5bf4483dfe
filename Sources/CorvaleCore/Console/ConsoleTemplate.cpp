#include "Console/ConsoleTemplate.h"

#include "Console/ConsolePayload.h"
#include "Console/RackLink.h"

namespace {

ConsoleCommand renewed(ConsoleCommand command) {
    command.id = Uuid::random();
    return command;
}

}  // namespace

ConsoleDevice ConsoleTemplate::makeDevice(const std::optional<std::string>& deviceName, const std::string& host) const {
    ConsoleDevice device;
    device.id = Uuid::random();
    device.name = deviceName.value_or(name);
    device.host = host;
    device.port = port;
    device.transport = transport;
    device.auth = auth;
    device.user = user;
    device.onConnectHex = onConnectHex;
    if (keepalive) device.keepalive = renewed(*keepalive);
    device.keepaliveSeconds = keepaliveSeconds;
    for (const auto& command : commands) device.commands.push_back(renewed(command));
    device.templateID = id;
    if (tls) device.tls = true;
    // A RackLink controller pings on its own and drops a client that does not answer.
    if (id == "racklink") {
        const std::vector<std::uint8_t> ping(RackLink::ping.begin(), RackLink::ping.end());
        const std::vector<std::uint8_t> pong(RackLink::pong.begin(), RackLink::pong.end());
        device.autoReplies = std::map<std::string, std::string>{{ConsolePayload::hex(ping), ConsolePayload::hex(pong)}};
    }
    return device;
}
