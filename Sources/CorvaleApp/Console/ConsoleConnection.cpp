#include "Console/ConsoleConnection.h"

#include "Console/DatagramConsoleConnection.h"
#include "Console/StreamConsoleConnection.h"
#include "Console/WebSocketConsoleConnection.h"

std::unique_ptr<ConsoleConnection> ConsoleConnection::open(const Target& target) {
    switch (target.transport) {
    case ConsoleDevice::Transport::websocket: return std::make_unique<WebSocketConsoleConnection>(target);
    case ConsoleDevice::Transport::udp: return std::make_unique<DatagramConsoleConnection>(target);
    case ConsoleDevice::Transport::tcp:
    case ConsoleDevice::Transport::telnet:
    case ConsoleDevice::Transport::http: break;
    }
    return std::make_unique<StreamConsoleConnection>(target);
}
