#pragma once
// The relay program's rules, without sockets: discovery replies, the HTTP endpoints with pairing, request
// checks and reply signatures, and the changes to the simulated adapters. The clocks, the randomness and
// the writing of the state come in from outside.
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Foundation/Crypto.h"
#include "HttpRequestReader.h"
#include "Relay/WindowsRelay.h"
#include "Relay/WindowsRelayKeys.h"
#include "RelayState.h"

class RelayHandler {
public:
    using Clock = std::chrono::system_clock;
    using Monotonic = std::chrono::steady_clock;

    // How far a request's time may lie from this PC's clock, and how long a nonce is remembered at least, by
    // the monotonic clock: as long as a request signed at any time inside the window stays inside it.
    static constexpr std::chrono::seconds timeWindow{300};
    static constexpr std::chrono::seconds nonceMemory{2 * timeWindow};
    // The nonces kept, per Mac and in all, so that a Mac sending without pause cannot grow the state file
    // without end. A Mac reads its PCs every 10 seconds: about 60 requests in the memory's time.
    static constexpr std::size_t maxNoncesPerMac = 1024;
    static constexpr std::size_t maxNonces = 8192;
    // How long a started pairing session waits for its finish.
    static constexpr std::chrono::seconds sessionLifetime{120};
    static constexpr std::size_t maxSessions = 16;

    struct Context {
        std::string localAddress;  // the address this PC was reached at, to tell which adapter carries it
        Clock::time_point now;          // the wall clock, which the Macs' signed times are read against
        Monotonic::time_point monotonic;  // for how long things have been kept, whatever the wall clock does
    };
    struct PendingApply {
        std::string adapter;
        WindowsRelay::Settings settings;
    };
    struct Response {
        int status = 200;
        std::string contentType = "application/json";
        std::string body;
        std::vector<std::pair<std::string, std::string>> headers;
        std::optional<PendingApply> later;  // a change to make after answering (202)
    };

    RelayHandler(RelayState& state, Crypto::RandomBytes random);

    // Writes the state out; the system's words when it could not. Unset, nothing is written.
    std::function<std::optional<std::string>()> save;
    std::function<void(const std::string&)> onEvent;    // one line for whoever runs the program

    void setHttpPort(int port) { m_httpPort = port; }
    WindowsRelay::Info info() const;

    // The datagrams to send back for one received datagram (none unless it is the probe).
    std::vector<std::string> discoveryReplies(std::string_view datagram) const;
    // A request that could not even be read.
    Response unreadable(int status) const;
    Response handle(const HttpRequest& request, const Context& context);
    // Makes a change and saves it; the system's words when it could not be saved, and then it is not made.
    std::optional<std::string> finishApply(const PendingApply& pending);

    // Opens pairing with the given six digits, or fresh random ones; returns the code, or nothing when the
    // given code is not six digits.
    std::optional<std::string> openPairing(const std::optional<std::string>& code);
    void closePairing();
    bool pairingOpen() const { return m_code.has_value(); }

private:
    struct Session {
        WindowsRelay::Key key;
        Monotonic::time_point expires;
    };
    struct Verified {
        std::string macId;
        WindowsRelay::Key key;
        std::string nonce;
    };

    Response infoResponse() const;
    Response pairStart(const HttpRequest& request, const Context& context);
    Response pairFinish(const HttpRequest& request, const Context& context);
    Response adapters(const Context& context) const;
    Response apply(const HttpRequest& request, const Context& context);
    Response unpair(const Verified& who);
    // Checks the four headers and keeps the nonce; an unsigned 401, or a signed 403 or 429, when they do not
    // pass.
    std::optional<Response> verify(const HttpRequest& request, const Context& context, Verified& who);
    // Lets go of the nonces that no request could carry again by either clock.
    void forgetNonces(const Context& context);
    std::size_t nonceCount() const;
    // Writes the state out, saying so when it cannot; the system's words then.
    std::optional<std::string> saveState() const;
    // The same for a change just made to the state: when it cannot be saved, the state goes back to
    // `before`, so that the program goes on with what its file holds.
    std::optional<std::string> keep(RelayState&& before);
    Response notSaved(const std::string& failure) const;
    void sign(Response& response, const Verified& who) const;
    bool carries(const WindowsRelay::Adapter& adapter, const Context& context) const;
    WindowsRelay::Adapter reported(const SimulatedAdapter& sim, const Context& context) const;
    std::string randomHex(std::size_t bytes) const;
    void event(const std::string& line) const;

    RelayState& m_state;
    Crypto::RandomBytes m_random;
    int m_httpPort = WindowsRelay::httpPort;
    std::optional<std::string> m_code;
    std::map<std::string, Session> m_sessions;
};

