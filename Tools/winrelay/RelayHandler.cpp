#include "RelayHandler.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "Foundation/Base64.h"
#include "Foundation/IPv4.h"
#include "Foundation/P256.h"

namespace {

using Response = RelayHandler::Response;

// The largest datagram a Mac reads; the oversized fault goes past it.
constexpr std::size_t discoveryLimit = 4096;

Response reply(int status, std::string body) {
    Response r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

Response error(int status, const std::string& message) {
    return reply(status, WindowsRelay::encode(WindowsRelay::ErrorReply{message}));
}

std::string addressOf(const std::string& entry) { return entry.substr(0, entry.find('/')); }

// The self-assigned address an adapter takes when DHCP gives it nothing, fixed by its name.
std::string linkLocal(const std::string& name) {
    unsigned hash = 2166136261u;
    for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return "169.254." + std::to_string(1 + hash % 254) + "." + std::to_string(1 + (hash >> 8) % 254) + "/16";
}

int prefixOf(const std::string& mask) {
    const auto normalized = IPv4::normalizeMask(mask);
    const auto length = normalized ? IPv4::prefixLength(*normalized) : std::nullopt;
    return length.value_or(24);
}

bool dnsFromDhcp(const std::vector<std::string>& dns) { return dns.size() == 1 && dns.front() == "dhcp"; }

}  // namespace

RelayHandler::RelayHandler(RelayState& state, Crypto::RandomBytes random) : m_state(state), m_random(std::move(random)) {}

void RelayHandler::event(const std::string& line) const {
    if (onEvent) onEvent(line);
}

std::optional<std::string> RelayHandler::saveState() const {
    const std::optional<std::string> failure = save ? save() : std::nullopt;
    if (failure) event("error: the state file could not be written: " + *failure);
    return failure;
}

std::optional<std::string> RelayHandler::keep(RelayState&& before) {
    const std::optional<std::string> failure = saveState();
    if (failure) m_state = std::move(before);
    return failure;
}

Response RelayHandler::notSaved(const std::string& failure) const {
    return error(500, m_state.name + " couldn\u2019t save its state (" + failure + ") \u2014 nothing was done.");
}

std::string RelayHandler::randomHex(std::size_t bytes) const { return WindowsRelay::hex(m_random(bytes)); }

WindowsRelay::Info RelayHandler::info() const {
    return WindowsRelay::Info{m_state.id,       m_state.name, m_state.os, m_state.version, m_state.protocol,
                              m_state.advertisedPort.value_or(m_httpPort), pairingOpen()};
}

// ---- Discovery

std::vector<std::string> RelayHandler::discoveryReplies(std::string_view datagram) const {
    if (datagram != WindowsRelay::probe) return {};
    WindowsRelay::Info me = info();
    if (m_state.faults.discovery == "oversized") {
        me.name += std::string(discoveryLimit, ' ');
        return {WindowsRelay::encode(me)};
    }
    if (m_state.faults.discovery == "twice") {
        WindowsRelay::Info earlier = me;
        earlier.name += " (earlier)";
        return {WindowsRelay::encode(earlier), WindowsRelay::encode(me)};
    }
    return {WindowsRelay::encode(me)};
}

// ---- HTTP

Response RelayHandler::unreadable(int status) const {
    Response r = error(status, "The request could not be read.");
    return r;
}

Response RelayHandler::handle(const HttpRequest& request, const Context& context) {
    const std::string& path = request.path;
    const bool get = request.method == "GET";
    const bool post = request.method == "POST";
    if (path == "/info") return get ? infoResponse() : error(405, "Use GET for /info.");
    if (path == "/pair/start") return post ? pairStart(request, context) : error(405, "Use POST for /pair/start.");
    if (path == "/pair/finish") return post ? pairFinish(request, context) : error(405, "Use POST for /pair/finish.");

    const bool known = path == "/adapters" || path == "/adapters/apply" || path == "/unpair";
    Verified who;
    if (auto refused = verify(request, context, who)) return *refused;

    Response r;
    // The nonce is on disk before anything is done or answered: a restart cannot take the same request again.
    if (const auto failure = saveState()) {
        r = notSaved(*failure);
    } else if (m_state.faults.status) {
        r = reply(*m_state.faults.status, m_state.faults.statusBody);
        if (r.status == 401) return r;  // a refusal of the Mac is never signed
    } else if (!known) {
        r = error(404, "Nothing here.");
    } else if (path == "/adapters") {
        r = get ? adapters(context) : error(405, "Use GET for /adapters.");
    } else if (path == "/adapters/apply") {
        r = post ? apply(request, context) : error(405, "Use POST for /adapters/apply.");
    } else {
        r = post ? unpair(who) : error(405, "Use POST for /unpair.");
    }
    sign(r, who);
    return r;
}

Response RelayHandler::infoResponse() const {
    const std::string& fault = m_state.faults.info;
    if (fault == "html") {
        Response r = reply(200, "<!DOCTYPE html><html><body><h1>It works!</h1></body></html>");
        r.contentType = "text/html";
        return r;
    }
    nlohmann::json o = nlohmann::json::parse(WindowsRelay::encode(info()));
    if (fault == "no-pairing") o.erase("pairing");
    if (fault == "port-text") o["port"] = std::to_string(o["port"].get<std::int64_t>());
    return reply(200, o.dump());
}

// ---- Pairing

std::optional<std::string> RelayHandler::openPairing(const std::optional<std::string>& code) {
    std::string digits;
    if (code) {
        for (const char c : *code)
            if (c >= '0' && c <= '9') digits += c;
            else if (c != ' ' && c != '-') return std::nullopt;
        if (digits.size() != 6) return std::nullopt;
    } else {
        // Uniform over 000000–999999: draws at or above the largest multiple of a million are redrawn.
        constexpr std::uint32_t limit = 4294000000u;
        std::uint32_t n = limit;
        while (n >= limit) {
            const std::string b = m_random(4);
            if (b.size() != 4) continue;
            n = (std::uint32_t(std::uint8_t(b[0])) << 24) | (std::uint32_t(std::uint8_t(b[1])) << 16) |
                (std::uint32_t(std::uint8_t(b[2])) << 8) | std::uint8_t(b[3]);
        }
        digits = std::to_string(n % 1000000);
        digits.insert(0, 6 - digits.size(), '0');
    }
    m_code = digits;
    m_sessions.clear();
    event("pairing code " + digits);
    return digits;
}

void RelayHandler::closePairing() {
    if (!m_code) return;
    m_code.reset();
    m_sessions.clear();
    event("pairing closed");
}

Response RelayHandler::pairStart(const HttpRequest& request, const Context& context) {
    if (!m_code) return error(403, "Pairing isn\u2019t open on " + m_state.name + " \u2014 open it on the PC, then try again.");
    const auto body = WindowsRelay::decodeTextObject(request.body);
    const auto macPub = body && body->contains("macPub") ? Base64::decode(body->at("macPub")) : std::nullopt;
    if (!macPub || !P256PrivateKey::isValidPublicKey(*macPub))
        return error(400, "The request to pair did not carry a usable public key.");

    const auto mine = P256PrivateKey::generate(m_random);
    const auto key = mine ? WindowsRelay::deriveRelayKey(*mine, *macPub) : std::nullopt;
    if (!key) return error(500, "This PC could not make a key.");

    // Expired sessions go first; past the limit the oldest open one makes room.
    for (auto it = m_sessions.begin(); it != m_sessions.end();)
        it = it->second.expires <= context.monotonic ? m_sessions.erase(it) : std::next(it);
    if (m_sessions.size() >= maxSessions) {
        const auto oldest = std::min_element(m_sessions.begin(), m_sessions.end(),
                                             [](const auto& a, const auto& b) { return a.second.expires < b.second.expires; });
        m_sessions.erase(oldest);
    }
    const std::string session = randomHex(16);
    m_sessions[session] = Session{*key, context.monotonic + sessionLifetime};

    WindowsRelay::TextObject answer{{"relayPub", Base64::encode(mine->publicKey())}};
    if (!m_state.faults.noSession) answer["session"] = session;
    return reply(200, WindowsRelay::encode(answer));
}

Response RelayHandler::pairFinish(const HttpRequest& request, const Context& context) {
    const auto body = WindowsRelay::decodeTextObject(request.body);
    if (!body || !body->contains("session") || !body->contains("proof") || !body->contains("macId"))
        return error(400, "The request to finish pairing is incomplete.");
    // Each session gets exactly one attempt, right or wrong.
    const auto it = m_sessions.find(body->at("session"));
    if (!m_code || it == m_sessions.end() || it->second.expires <= context.monotonic) {
        if (it != m_sessions.end()) m_sessions.erase(it);
        return error(403, "This pairing attempt has ended \u2014 start again.");
    }
    const Session session = it->second;
    m_sessions.erase(it);

    const std::string macId = body->at("macId");
    const auto proof = Base64::decode(body->at("proof"));
    const std::string expected = WindowsRelay::proof(session.key, WindowsRelay::macRole, *m_code);
    if (!proof || !Crypto::constantTimeEqual(*proof, expected)) {
        // A wrong code closes pairing: guessing needs a new code from the person at the PC each time.
        closePairing();
        return error(403, "The code didn\u2019t match the one shown on " + m_state.name + ". Open pairing again on the PC.");
    }
    if (macId.empty() || macId.size() > 128) return error(400, "The Mac\u2019s identifier is missing.");

    const std::string code = *m_code;
    const auto name = body->contains("macName") ? body->at("macName") : std::string("Mac");
    RelayState before = m_state;
    m_state.macs[macId] = PairedMac{name, session.key.bytes, {}, std::nullopt};
    // A pairing that cannot be saved would be gone at the next start while the Mac holds its key: it is
    // refused, and pairing stays open to try again once the PC can save.
    if (const auto failure = keep(std::move(before)))
        return error(500, m_state.name + " couldn\u2019t save the pairing (" + *failure +
                              ") \u2014 not paired. Pair again once the PC can save it.");
    closePairing();
    event("paired " + macId + " " + name);

    std::string relayProof = WindowsRelay::proof(session.key, WindowsRelay::relayRole, code);
    if (m_state.faults.wrongProof && !relayProof.empty()) relayProof[0] = static_cast<char>(relayProof[0] ^ 0x01);
    return reply(200, WindowsRelay::encode(WindowsRelay::TextObject{
                          {"relayId", m_state.faults.relayId.value_or(m_state.id)}, {"proof", Base64::encode(relayProof)}}));
}

// ---- Signed requests

std::optional<Response> RelayHandler::verify(const HttpRequest& request, const Context& context, Verified& who) {
    const auto macId = request.header(WindowsRelay::headerMac);
    const auto time = request.header(WindowsRelay::headerTime);
    const auto nonce = request.header(WindowsRelay::headerNonce);
    const auto signature = request.header(WindowsRelay::headerSignature);
    const auto unknown = [] {
        return error(401, "This PC doesn\u2019t know this Mac. Pair again from the Mac.");
    };
    if (!macId || !time || !nonce || !signature) return unknown();
    const auto mac = m_state.macs.find(*macId);
    if (mac == m_state.macs.end()) return unknown();
    const WindowsRelay::Key key{mac->second.key};
    // A bad signature most often means the Mac was paired again elsewhere: the same answer as an unknown Mac.
    if (!WindowsRelay::verify(key, WindowsRelay::requestCanonical(request.method, request.path, *time, *nonce, request.body),
                              *signature))
        return unknown();

    who = Verified{*macId, key, *nonce};
    const auto stale = [&] {
        Response r = error(403, "The request was too old or came twice \u2014 check the PC\u2019s and the Mac\u2019s clocks.");
        sign(r, who);
        return r;
    };
    long long seconds = 0;
    try {
        std::size_t used = 0;
        seconds = std::stoll(*time, &used);
        if (used != time->size() || time->empty() || (*time)[0] == '-' || (*time)[0] == '+') return stale();
    } catch (const std::exception&) {
        return stale();
    }
    const auto sent = Clock::time_point(std::chrono::seconds(seconds));
    if (sent > context.now + timeWindow || sent < context.now - timeWindow) return stale();
    if (nonce->empty() || nonce->size() > 64) return stale();

    forgetNonces(context);
    PairedMac& paired = mac->second;
    if (paired.forgottenUpTo && seconds <= *paired.forgottenUpTo) return stale();
    if (paired.nonces.contains(*nonce)) return stale();
    // Past the bound a request is refused rather than a nonce forgotten early, which would let its request in
    // again.
    if (paired.nonces.size() >= maxNoncesPerMac || nonceCount() >= maxNonces) {
        Response r = error(429, m_state.name + " is taking no more requests for now \u2014 too many came in the last "
                                               "minutes. Try again in a few minutes.");
        sign(r, who);
        return r;
    }
    paired.nonces[*nonce] = UsedNonce{seconds, context.monotonic};
    return std::nullopt;
}

void RelayHandler::forgetNonces(const Context& context) {
    // Signed before this, a request is out of the window by the wall clock.
    const std::int64_t oldest =
        std::chrono::duration_cast<std::chrono::seconds>(context.now.time_since_epoch() - timeWindow).count();
    for (auto& [macId, paired] : m_state.macs) {
        for (auto it = paired.nonces.begin(); it != paired.nonces.end();) {
            UsedNonce& used = it->second;
            if (!used.seen) used.seen = context.monotonic;
            // Only when both clocks say no request carrying it could pass: a step of the wall clock alone,
            // either way, neither lets it go early nor, once it has gone, lets its request back in (the
            // request is older than forgottenUpTo). One signed for a time the wall clock has not reached yet
            // stays until that time has passed too.
            if (context.monotonic - *used.seen > nonceMemory && used.signedAt < oldest) {
                paired.forgottenUpTo = std::max(paired.forgottenUpTo.value_or(used.signedAt), used.signedAt);
                it = paired.nonces.erase(it);
            } else {
                ++it;
            }
        }
    }
}

std::size_t RelayHandler::nonceCount() const {
    std::size_t count = 0;
    for (const auto& [macId, paired] : m_state.macs) count += paired.nonces.size();
    return count;
}

void RelayHandler::sign(Response& response, const Verified& who) const {
    const std::string& fault = m_state.faults.signature;
    if (fault == "missing") return;
    WindowsRelay::Key key = who.key;
    std::string nonce = who.nonce;
    if (fault == "wrong") key.bytes += "x";
    if (fault == "stale") nonce = std::string(32, '0');
    response.headers.emplace_back(std::string(WindowsRelay::headerSignature),
                                  WindowsRelay::sign(key, WindowsRelay::responseCanonical(response.status, nonce, response.body)));
}

// ---- Adapters

bool RelayHandler::carries(const WindowsRelay::Adapter& adapter, const Context& context) const {
    if (adapter.carriesThisConnection) return true;
    return std::any_of(adapter.addresses.begin(), adapter.addresses.end(),
                       [&](const std::string& entry) { return addressOf(entry) == context.localAddress; });
}

WindowsRelay::Adapter RelayHandler::reported(const SimulatedAdapter& sim, const Context& context) const {
    WindowsRelay::Adapter a = sim.adapter;
    a.carriesThisConnection = carries(sim.adapter, context);
    return a;
}

Response RelayHandler::adapters(const Context& context) const {
    std::vector<WindowsRelay::Adapter> list;
    for (const auto& sim : m_state.adapters) list.push_back(reported(sim, context));
    return reply(200, WindowsRelay::encode(list));
}

Response RelayHandler::apply(const HttpRequest& request, const Context& context) {
    const auto body = WindowsRelay::decode<WindowsRelay::ApplyRequest>(request.body);
    if (!body) return error(400, "The change could not be read.");
    const auto sim = std::find_if(m_state.adapters.begin(), m_state.adapters.end(),
                                  [&](const SimulatedAdapter& s) { return s.adapter.name == body->adapter; });
    if (sim == m_state.adapters.end()) return error(404, "No adapter named \u201C" + body->adapter + "\u201D on this PC.");
    if (const auto problem = WindowsRelay::validate(body->settings)) return error(400, *problem);
    if (m_state.faults.applyRefused)
        return reply(200, WindowsRelay::encode(WindowsRelay::ApplyResult{false, "Windows refused the change.", std::nullopt}));

    if (carries(sim->adapter, context)) {
        if (!body->settings.force)
            return error(409, "\u201C" + body->adapter + "\u201D carries this Mac\u2019s connection to the PC. "
                              "Confirm the change on the Mac to make it anyway.");
        // Answer first: the change may take the PC away from the address this reply travels on.
        Response r = reply(202, WindowsRelay::encode(WindowsRelay::ApplyResult{
                                    true, "Applying \u2014 the PC may move to another address.", std::nullopt}));
        r.later = PendingApply{body->adapter, body->settings};
        return r;
    }
    if (const auto failure = finishApply(PendingApply{body->adapter, body->settings})) return notSaved(*failure);
    const auto after = std::find_if(m_state.adapters.begin(), m_state.adapters.end(),
                                    [&](const SimulatedAdapter& s) { return s.adapter.name == body->adapter; });
    return reply(200, WindowsRelay::encode(WindowsRelay::ApplyResult{true, "Applied.", reported(*after, context)}));
}

std::optional<std::string> RelayHandler::finishApply(const PendingApply& pending) {
    RelayState before = m_state;
    const auto sim = std::find_if(m_state.adapters.begin(), m_state.adapters.end(),
                                  [&](const SimulatedAdapter& s) { return s.adapter.name == pending.adapter; });
    if (sim == m_state.adapters.end()) return std::nullopt;
    WindowsRelay::Adapter& a = sim->adapter;
    const WindowsRelay::Settings& s = pending.settings;
    const bool fromDhcp = dnsFromDhcp(s.dns);
    if (s.dhcp) {
        a.dhcp = true;
        if (sim->lease) {
            a.addresses = {sim->lease->address};
            a.gateway = sim->lease->gateway;
            a.dns = fromDhcp ? sim->lease->dns : s.dns;
        } else {
            a.addresses = {linkLocal(a.name)};
            a.gateway.reset();
            a.dns = fromDhcp ? std::vector<std::string>{} : s.dns;
        }
    } else {
        a.dhcp = false;
        a.addresses = {s.ip.value_or("") + "/" + std::to_string(prefixOf(s.mask.value_or("")))};
        if (s.gateway && !s.gateway->empty())
            a.gateway = s.gateway;
        else
            a.gateway.reset();
        a.dns = fromDhcp ? std::vector<std::string>{} : s.dns;
    }
    const std::string name = a.name;
    if (auto failure = keep(std::move(before))) return failure;
    event("applied " + name);
    return std::nullopt;
}

Response RelayHandler::unpair(const Verified& who) {
    RelayState before = m_state;
    m_state.macs.erase(who.macId);
    if (const auto failure = keep(std::move(before))) return notSaved(*failure);
    event("unpaired " + who.macId);
    return reply(200, WindowsRelay::encode(WindowsRelay::ApplyResult{true, "This Mac was forgotten.", std::nullopt}));
}
