#pragma once
// The DNS service discovery calls the device browsers make (Dante devices, NETGEAR switches): browse a
// service type, resolve one instance, then query its host's address records. The application uses the system's dns_sd library (on Linux,
// Avahi's compatibility library); tests use a fake. Callbacks arrive on the main thread; an operation stops
// when its handle is destroyed, which is allowed inside its own callback.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class DnsSd {
public:
    class Operation {
    public:
        virtual ~Operation() = default;
    };

    // The handle of a started operation, or the library's error code.
    struct Started {
        std::unique_ptr<Operation> operation;
        int error = 0;
    };

    struct BrowseEvent {
        int error = 0;             // non-zero: browsing failed
        bool added = false;        // else removed
        bool moreComing = false;   // more events follow at once
        std::string name;          // the instance name
        std::uint32_t interfaceIndex = 0;
    };

    struct ResolveReply {
        int error = 0;
        std::string hostTarget;    // the host name to query addresses of
        std::uint16_t port = 0;    // in host order
        std::uint32_t interfaceIndex = 0;
    };

    struct AddressReply {
        int error = 0;
        bool added = true;
        bool ipv6 = false;
        std::string address;       // numeric text, without a scope
    };

    virtual ~DnsSd() = default;
    virtual Started browse(const std::string& serviceType, std::function<void(const BrowseEvent&)> callback) = 0;
    virtual Started resolve(const std::string& name, const std::string& serviceType, const std::string& domain,
                            std::uint32_t interfaceIndex, std::function<void(const ResolveReply&)> callback) = 0;
    virtual Started queryAddress(const std::string& host, std::uint32_t interfaceIndex, bool ipv6,
                                 std::function<void(const AddressReply&)> callback) = 0;
    // The interface's name ("en0"), or nothing when there is none of that index.
    virtual std::optional<std::string> interfaceName(std::uint32_t index) = 0;
    // A readable text for an error code of the library.
    virtual std::string errorText(int error) = 0;
};
