#pragma once
// Blocking TCP probes: which ports of many devices accept a connection, and what a service says first.
// Each call owns its sockets from opening to closing, so any number may run at once on different threads;
// none may run on the main thread.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace PortProbe {

using Pair = std::pair<std::string, int>;  // dotted-quad address, TCP port

// Non-blocking connects in consecutive batches of 200 pairs, each batch waiting at most `timeoutMs` for
// all its pairs together. Returns the positions (in `pairs`) of the pairs whose handshake completed,
// batch by batch: first those that connected at once, then in the order they completed. A pair whose
// address is not a dotted quad is not open (it is never tried: a failed conversion would leave the
// address 0.0.0.0, which is this computer).
std::vector<int> openPairs(const std::vector<Pair>& pairs, int timeoutMs);

// What a TCP service sends unprompted: connects (waiting at most 500 ms for the handshake, whatever
// `timeoutMs` is), reads up to 512 bytes at a time until a CR or LF arrives, 1024 bytes are collected, the
// peer closes or `timeoutMs` has passed. Telnet negotiation is stripped and never answered; the rest is
// decoded as UTF-8 (invalid sequences become U+FFFD) and not trimmed. Nothing when nothing arrived or the
// address is not a dotted quad; the empty text when only negotiation arrived.
std::optional<std::string> readGreeting(const std::string& ip, int port, int timeoutMs);

}  // namespace PortProbe
