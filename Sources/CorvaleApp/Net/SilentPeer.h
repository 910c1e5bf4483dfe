#pragma once
// A device that loses power or its cable closes nothing: its TCP connection stays open and silent, a client
// that only listens never learns it is gone, and one that writes waits on data that is never acknowledged.
// Every device connection therefore asks the system to find such a peer: keep-alive probes once the
// connection has been quiet for a while, and a limit on how long sent data may stay unacknowledged. A peer
// that answers neither ends as a failed connection (the system reports the connection timed out), which
// each client already handles as a loss. A device that is up answers the probes in its network stack, so
// an idle but healthy connection is never dropped.
#include <QtGlobal>

#include <chrono>

namespace SilentPeer {

using Seconds = std::chrono::seconds;

// How soon a silent peer is given up: after `idle` without anything received a probe goes out every
// `interval`, and the connection ends at the first probe that finds nothing received for `unacknowledged`
// (a system without that limit counts `probes` unanswered probes instead); data sent and not acknowledged
// within `unacknowledged` ends it too. So an idle connection to a dead device fails about 15 s after it fell
// silent, and one that writes 15 s after its first unanswered write.
struct Times {
    Seconds idle{10};
    Seconds interval{5};
    int probes = 3;
    Seconds unacknowledged{15};
};

inline constexpr Times standard{};

// Applies the times to a connected TCP socket; false when the system refused one of them (the connection
// then works on, only a silent peer is noticed later or not at all).
bool watch(qintptr descriptor, const Times& times = standard);

}  // namespace SilentPeer
