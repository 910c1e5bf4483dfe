#include "Net/SystemDnsSd.h"

#include <QPointer>
#include <QSocketNotifier>

#include <arpa/inet.h>
#include <dns_sd.h>
#include <net/if.h>

#include <cstdlib>

namespace {

// One running library request. The library may still be delivering a callback when its handle goes away
// (a callback that ends its own operation), so the request is released only once that delivery returns.
struct Request {
    virtual ~Request() = default;
    DNSServiceRef ref = nullptr;
    QSocketNotifier* notifier = nullptr;
    bool delivering = false;
    bool released = false;
};

class Handle : public DnsSd::Operation {
public:
    explicit Handle(Request* request) : m_request(request) {}
    ~Handle() override {
        m_request->released = true;
        m_request->notifier->setEnabled(false);
        m_request->notifier->deleteLater();
        if (!m_request->delivering) finish(m_request);
    }
    static void finish(Request* request) {
        if (request->ref) DNSServiceRefDeallocate(request->ref);
        delete request;
    }

private:
    Request* m_request;
};

// Watches the request's socket and hands the finished started request back.
template <class State>
DnsSd::Started watch(State* state, DNSServiceErrorType error) {
    if (error != kDNSServiceErr_NoError) {
        delete state;
        return {nullptr, error};
    }
    state->notifier = new QSocketNotifier(DNSServiceRefSockFD(state->ref), QSocketNotifier::Read);
    QObject::connect(state->notifier, &QSocketNotifier::activated, state->notifier, [state] {
        state->delivering = true;
        DNSServiceProcessResult(state->ref);
        state->delivering = false;
        if (state->released) Handle::finish(state);
    });
    return {std::make_unique<Handle>(state), 0};
}

struct BrowseState : Request {
    std::function<void(const DnsSd::BrowseEvent&)> callback;
};
struct ResolveState : Request {
    std::function<void(const DnsSd::ResolveReply&)> callback;
};
struct QueryState : Request {
    std::function<void(const DnsSd::AddressReply&)> callback;
    bool ipv6 = false;
};

void DNSSD_API browsed(DNSServiceRef, DNSServiceFlags flags, uint32_t interfaceIndex, DNSServiceErrorType error,
                       const char* name, const char*, const char*, void* context) {
    auto* state = static_cast<BrowseState*>(context);
    if (state->released) return;
    DnsSd::BrowseEvent event;
    event.error = error;
    event.added = (flags & kDNSServiceFlagsAdd) != 0;
    event.moreComing = (flags & kDNSServiceFlagsMoreComing) != 0;
    event.name = name ? name : "";
    event.interfaceIndex = interfaceIndex;
    const auto callback = state->callback;  // the callback may end this operation
    callback(event);
}

void DNSSD_API resolved(DNSServiceRef, DNSServiceFlags, uint32_t interfaceIndex, DNSServiceErrorType error,
                        const char*, const char* host, uint16_t port, uint16_t, const unsigned char*, void* context) {
    auto* state = static_cast<ResolveState*>(context);
    if (state->released) return;
    DnsSd::ResolveReply reply;
    reply.error = error;
    reply.hostTarget = host ? host : "";
    reply.port = ntohs(port);
    reply.interfaceIndex = interfaceIndex;
    const auto callback = state->callback;
    callback(reply);
}

void DNSSD_API answered(DNSServiceRef, DNSServiceFlags flags, uint32_t, DNSServiceErrorType error, const char*,
                        uint16_t type, uint16_t, uint16_t length, const void* data, uint32_t, void* context) {
    auto* state = static_cast<QueryState*>(context);
    if (state->released) return;
    DnsSd::AddressReply reply;
    reply.error = error;
    reply.added = (flags & kDNSServiceFlagsAdd) != 0;
    reply.ipv6 = type == kDNSServiceType_AAAA;
    char text[INET6_ADDRSTRLEN] = {};
    if (error == kDNSServiceErr_NoError) {
        if (type == kDNSServiceType_A && length == 4)
            ::inet_ntop(AF_INET, data, text, sizeof text);
        else if (type == kDNSServiceType_AAAA && length == 16)
            ::inet_ntop(AF_INET6, data, text, sizeof text);
        else
            return;  // not an address record
    }
    reply.address = text;
    const auto callback = state->callback;
    callback(reply);
}

}  // namespace

SystemDnsSd::SystemDnsSd() {
    // Avahi's compatibility library prints a warning on every use unless told not to.
    ::setenv("AVAHI_COMPAT_NOWARN", "1", 0);
}

DnsSd::Started SystemDnsSd::browse(const std::string& serviceType, std::function<void(const BrowseEvent&)> callback) {
    auto* state = new BrowseState;
    state->callback = std::move(callback);
    const auto error = DNSServiceBrowse(&state->ref, 0, kDNSServiceInterfaceIndexAny, serviceType.c_str(), nullptr,
                                        browsed, state);
    return watch(state, error);
}

DnsSd::Started SystemDnsSd::resolve(const std::string& name, const std::string& serviceType, const std::string& domain,
                                    std::uint32_t interfaceIndex, std::function<void(const ResolveReply&)> callback) {
    auto* state = new ResolveState;
    state->callback = std::move(callback);
    const auto error = DNSServiceResolve(&state->ref, 0, interfaceIndex, name.c_str(), serviceType.c_str(),
                                         domain.c_str(), resolved, state);
    return watch(state, error);
}

DnsSd::Started SystemDnsSd::queryAddress(const std::string& host, std::uint32_t interfaceIndex, bool ipv6,
                                         std::function<void(const AddressReply&)> callback) {
    auto* state = new QueryState;
    state->callback = std::move(callback);
    state->ipv6 = ipv6;
    const auto error = DNSServiceQueryRecord(&state->ref, 0, interfaceIndex, host.c_str(),
                                             ipv6 ? kDNSServiceType_AAAA : kDNSServiceType_A, kDNSServiceClass_IN,
                                             answered, state);
    return watch(state, error);
}

std::optional<std::string> SystemDnsSd::interfaceName(std::uint32_t index) {
    char name[IF_NAMESIZE] = {};
    if (!::if_indextoname(index, name)) return std::nullopt;
    return std::string(name);
}

std::string SystemDnsSd::errorText(int error) {
    switch (error) {
    // Avahi's compatibility library answers "unknown" when it cannot reach its daemon: not running, or no
    // system message bus to reach it by. That is what it means here.
    case kDNSServiceErr_Unknown:
        return "the Avahi daemon isn\u2019t running or can\u2019t be reached over the system message bus";
    case kDNSServiceErr_NoSuchName: return "no such name";
    case kDNSServiceErr_NoMemory: return "out of memory";
    case kDNSServiceErr_BadParam: return "bad parameter";
    case kDNSServiceErr_BadReference: return "bad reference";
    case kDNSServiceErr_BadState: return "bad state";
    case kDNSServiceErr_Unsupported: return "not supported";
    case kDNSServiceErr_NotInitialized: return "not initialised";
    case kDNSServiceErr_Invalid: return "invalid request";
    case kDNSServiceErr_Firewall: return "blocked by a firewall";
    case kDNSServiceErr_Incompatible: return "the discovery service is incompatible";
    case kDNSServiceErr_Refused: return "refused";
    default: return "error " + std::to_string(error);
    }
}
