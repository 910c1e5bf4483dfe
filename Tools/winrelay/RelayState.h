#pragma once
// What the relay program keeps between runs, in one JSON file: who it is, the simulated adapters it
// reports and changes (never this machine's own), the Macs paired with it, and the faults it is told to
// show.
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Relay/WindowsRelay.h"

// Misbehaviour on request, so that the other side's error paths can be exercised.
struct RelayFaults {
    std::string signature;                // "" | "wrong" | "missing" | "stale": how replies are signed
    std::optional<int> status;            // every signed request is answered with this status …
    std::string statusBody;               // … and this body (signed, unless the status is 401)
    int delayMs = 0;                      // every HTTP reply waits this long
    bool wrongProof = false;              // "/pair/finish" answers with a proof that does not check out
    std::optional<std::string> relayId;   // "/pair/finish" answers with this relay id
    bool noSession = false;               // "/pair/start" answers 200 without "session"
    std::string info;                     // "" | "no-pairing" | "port-text" | "html": a broken "/info"
    std::string discovery;                // "" | "oversized" | "twice": a broken discovery reply
    bool applyRefused = false;            // apply answers 200 with ok false

    // Sets one fault by name ("clear" clears them all); a message when the name or value is not known.
    std::optional<std::string> set(const std::string& name, const std::string& value);
};

// What DHCP hands an adapter in this simulation; without one an adapter set to DHCP self-assigns.
struct SimulatedLease {
    std::string address;  // "a.b.c.d/prefix"
    std::optional<std::string> gateway;
    std::vector<std::string> dns;
};

struct SimulatedAdapter {
    WindowsRelay::Adapter adapter;  // its carriesThisConnection is only a default: see RelayHandler
    std::optional<SimulatedLease> lease;
};

// A nonce a Mac has signed a request with, kept until no request carrying it could be taken again.
struct UsedNonce {
    std::int64_t signedAt = 0;  // the request's X-VTR-Time, seconds since 1970
    // When this run first saw it, by the monotonic clock; not in the file: a nonce read from the file counts
    // from the first request of the run, as no clock of an earlier run means anything to this one.
    std::optional<std::chrono::steady_clock::time_point> seen;
};

struct PairedMac {
    std::string name;
    std::string key;                          // raw bytes; Base64 in the file
    std::map<std::string, UsedNonce> nonces;  // by nonce
    // The newest signed time among the nonces forgotten: no request signed then or earlier is taken, since
    // its nonce may be one no longer remembered (a wall clock stepped back would otherwise bring it back).
    std::optional<std::int64_t> forgottenUpTo;
};

struct RelayState {
    std::string id = "RELAY-1";
    std::string name = "WIN-PC";
    std::string os = "Windows 11 Pro 23H2";
    std::string version = "1.0.0";
    std::string protocol = "1";
    std::optional<std::int64_t> advertisedPort;  // the `port` of its Info, when not the port it listens on
    int asyncDelayMs = 1000;                      // how long after a 202 the change is made
    std::vector<SimulatedAdapter> adapters;
    std::map<std::string, PairedMac> macs;        // by Mac id
    RelayFaults faults;

    // A state with two adapters, for a first run.
    static RelayState example();
    // Reads the file's JSON; nothing and a reason when it does not fit.
    static std::optional<RelayState> read(const std::string& json, std::string& error);
    std::string write() const;
};
