#pragma once
// The fast liveness pass for large ranges: one ICMP echo request to every address from a single socket
// bound to the scan interface, paced, while a receiver thread of its own collects the replies.
//
// Linux offers two kinds of ICMP socket. A ping socket (datagram, allowed by net.ipv4.ping_group_range)
// hands replies over without their IP header and keeps only its own identifier, so it is bound to the
// sweep's identifier; where ping sockets are not allowed, a raw socket (root or CAP_NET_RAW) sees whole
// datagrams. Replies are read in either form.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ICMPSweep {

using Progress = std::function<void(int handled)>;
using Reply = std::function<void(const std::string& ip, double milliseconds)>;

// Whether an ICMP socket of either kind can be opened here (it is closed again at once).
bool available();

// Blocks for about ips.size() / perSecond + settle seconds. Sends each address one request, in batches of
// perSecond / 50 (at least 1) each followed by 20 ms, and keeps listening `settle` seconds after the last.
// `onProgress` gets the count of list entries dealt with (entries that are not addresses are skipped but
// counted); `onReply` each first reply. Both are called from background threads. Returns the round-trip
// time of every address that answered.
//
// Nothing is sent, and the result is empty with no callback made, when no ICMP socket can be opened or
// when the socket cannot be bound to `device`: a request must never leave by another interface.
std::map<std::string, double> sweep(const std::vector<std::string>& ips, const std::string& device, int perSecond,
                                    double settle, const Progress& onProgress, const Reply& onReply);

}  // namespace ICMPSweep
