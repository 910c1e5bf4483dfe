// Feeds arbitrary bytes to the relay message decoders (and the other readers of outside text beside
// them). A crash, a sanitizer report or a message that does not survive its own encoder is a finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "Relay/RemoteInterface.h"
#include "Console/WakeOnLAN.h"
#include "Relay/WindowsRelay.h"

namespace {

template <class T>
void roundTrip(std::string_view bytes, const char* name) {
    const auto value = WindowsRelay::decode<T>(bytes);
    if (!value) return;
    if (WindowsRelay::decode<T>(WindowsRelay::encode(*value)) != value) {
        std::fprintf(stderr, "%s does not survive encoding\n", name);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    roundTrip<WindowsRelay::Info>(bytes, "Info");
    roundTrip<WindowsRelay::ApplyResult>(bytes, "ApplyResult");
    roundTrip<WindowsRelay::ErrorReply>(bytes, "ErrorReply");
    roundTrip<WindowsRelay::ApplyRequest>(bytes, "ApplyRequest");
    roundTrip<WindowsRelay::Adapter>(bytes, "Adapter");
    roundTrip<std::vector<WindowsRelay::Adapter>>(bytes, "Adapter list");
    roundTrip<WindowsRelay::Settings>(bytes, "Settings");
    if (const auto adapters = WindowsRelay::decode<std::vector<WindowsRelay::Adapter>>(bytes)) {
        for (const auto& a : *adapters) {
            (void)a.ip();
            (void)a.mask();
            (void)a.selfAssigned();
        }
    }
    if (const auto settings = WindowsRelay::decode<WindowsRelay::Settings>(bytes)) (void)WindowsRelay::validate(*settings);
    if (const auto object = WindowsRelay::decodeTextObject(bytes)) {
        if (WindowsRelay::decodeTextObject(WindowsRelay::encode(*object)) != object) std::abort();
    }
    if (const auto key = RemoteInterface::parse(bytes)) {
        if (RemoteInterface::key(key->relayId, key->adapter) != bytes) std::abort();
    }
    if (const auto packet = WakeOnLAN::packet(bytes); packet && packet->size() != WakeOnLAN::packetSize) std::abort();
    return 0;
}
