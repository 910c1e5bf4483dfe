#include "Displays/DisplaysBrand.h"

#include <cctype>
#include <string>

#include "Foundation/Text.h"

namespace Displays {

std::optional<Brand> brandForVendor(std::string_view vendor) {
    const std::string v = Text::lowercasedUnicode(vendor);
    const auto has = [&](std::string_view word) { return v.find(word) != std::string::npos; };
    if (has("samsung")) return Brand::samsung;
    // "nec" as a word of its own: inside other words ("Panasonic Connect", "Connectec") it names another maker.
    const auto hasWord = [&](std::string_view word) {
        for (std::size_t at = v.find(word); at != std::string::npos; at = v.find(word, at + 1)) {
            const bool startsWord = at == 0 || !std::isalnum(static_cast<unsigned char>(v[at - 1]));
            const std::size_t end = at + word.size();
            const bool endsWord = end == v.size() || !std::isalnum(static_cast<unsigned char>(v[end]));
            if (startsWord && endsWord) return true;
        }
        return false;
    };
    if (hasWord("nec") || has("sharp")) return Brand::nec;
    // Philips displays are made by TPV (Top Victory), whose name the vendor tables carry.
    if (has("philips") || has("tpv") || has("top victory")) return Brand::philips;
    // "lg" alone is too short to search inside other names; only the company name or a leading word counts.
    if (has("lg electronics") || v.starts_with("lg ")) return Brand::lg;
    return std::nullopt;
}

}  // namespace Displays

namespace Displays {

std::uint16_t port(Brand brand) {
    switch (brand) {
    case Brand::samsung: return 1515;
    case Brand::nec: return 7142;
    case Brand::philips: return 5000;
    case Brand::lg: return 9761;
    }
    return 0;
}

bool readsStatus(Brand brand) { return brand != Brand::lg; }

bool hasMuteRead(Brand brand) { return brand != Brand::lg; }

const std::vector<Input>& inputs(Brand brand) {
    static const std::vector<Input> samsung{
        {"HDMI 1", 0x21}, {"HDMI 2", 0x23}, {"DisplayPort", 0x25}, {"DVI", 0x18}, {"MagicInfo", 0x20}};
    static const std::vector<Input> nec{
        {"HDMI 1", 0x11}, {"HDMI 2", 0x12}, {"HDMI 3", 0x82}, {"DisplayPort 1", 0x0F}, {"DisplayPort 2", 0x10}};
    static const std::vector<Input> philips{
        {"HDMI 1", 0x0D}, {"HDMI 2", 0x06}, {"HDMI 3", 0x0F}, {"DisplayPort 1", 0x0A}, {"DisplayPort 2", 0x07}};
    static const std::vector<Input> none;
    switch (brand) {
    case Brand::samsung: return samsung;
    case Brand::nec: return nec;
    case Brand::philips: return philips;
    case Brand::lg: return none;
    }
    return none;
}

}  // namespace Displays
