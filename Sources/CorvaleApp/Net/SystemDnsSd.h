#pragma once
// DnsSd on the system's dns_sd library: every operation's socket is watched by the Qt event loop, which
// then lets the library deliver its callbacks on the main thread.
#include "Net/DnsSd.h"

class SystemDnsSd : public DnsSd {
public:
    SystemDnsSd();
    Started browse(const std::string& serviceType, std::function<void(const BrowseEvent&)> callback) override;
    Started resolve(const std::string& name, const std::string& serviceType, const std::string& domain,
                    std::uint32_t interfaceIndex, std::function<void(const ResolveReply&)> callback) override;
    Started queryAddress(const std::string& host, std::uint32_t interfaceIndex, bool ipv6,
                         std::function<void(const AddressReply&)> callback) override;
    std::optional<std::string> interfaceName(std::uint32_t index) override;
    std::string errorText(int error) override;
};
