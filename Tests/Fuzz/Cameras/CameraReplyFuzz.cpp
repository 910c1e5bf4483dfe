// Feeds arbitrary bytes to the VISCA reply classifier and to the Panasonic state, as one datagram and as
// one reply body. A crash, a sanitizer report, an inquiry payload longer than its datagram, or a preset
// number outside what two decimal digits can name is a finding.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "Cameras/PanasonicPTZ.h"
#include "Cameras/ViscaPTZ.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const ViscaPTZ::Message datagram(data, data + size);
    const auto reply = ViscaPTZ::parse(datagram);
    if (const auto* inquiry = std::get_if<ViscaPTZ::Inquiry>(&reply)) {
        if (inquiry->payload.size() + 3 > size) std::abort();
        (void)ViscaPTZ::version(inquiry->payload);
    }

    PanasonicPTZ::State state;
    state.apply(std::string_view(reinterpret_cast<const char*>(data), size));
    if (state.lastPreset && (*state.lastPreset < 1 || *state.lastPreset > 100)) std::abort();
    for (const int preset : state.storedPresets)
        if (preset < 1 || preset > 99 * 40 + 40) std::abort();
    return 0;
}
