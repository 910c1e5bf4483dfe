// Feeds arbitrary text to the ARP table reader. Besides a crash or a sanitizer report, a finding is an
// entry that breaks what the reader promises: a key that is no address, a value that is no six-group MAC
// in its normal form, or the broadcast address.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "Foundation/IPv4.h"
#include "Scanner/SubnetScan.h"

namespace {

bool normalMAC(const std::string& mac) {
    if (mac.size() != 17) return false;
    for (std::size_t i = 0; i < mac.size(); ++i) {
        const char c = mac[i];
        if (i % 3 == 2 ? c != ':' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const auto& [ip, mac] : SubnetScan::parseARP(text)) {
        if (!IPv4::parse(ip) || !normalMAC(mac) || mac == "ff:ff:ff:ff:ff:ff") {
            std::fprintf(stderr, "broken entry: \"%s\" -> \"%s\"\n", ip.c_str(), mac.c_str());
            std::abort();
        }
    }
    return 0;
}
