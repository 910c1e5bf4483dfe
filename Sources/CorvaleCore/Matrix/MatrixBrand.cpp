#include "Matrix/MatrixBrand.h"

#include <string>

#include "Foundation/Text.h"

namespace Matrix {

std::optional<Brand> brandForVendor(std::string_view vendor) {
    const std::string v = Text::lowercasedUnicode(vendor);
    const auto has = [&](std::string_view word) { return v.find(word) != std::string::npos; };
    if (has("avpro") || has("av pro")) return Brand::avpro;
    // Atlona belongs to Panduit, whose name some vendor tables carry instead.
    if (has("atlona") || has("panduit")) return Brand::atlona;
    if (has("extron")) return Brand::extron;
    if (has("kramer")) return Brand::kramer;
    if (has("lightware")) return Brand::lightware;
    return std::nullopt;
}

std::uint16_t port(Brand brand) {
    switch (brand) {
    case Brand::kramer: return 5000;
    case Brand::lightware: return 6107;
    case Brand::avpro:
    case Brand::atlona:
    case Brand::extron: return 23;
    }
    return 23;
}

bool isTelnet(Brand brand) { return brand == Brand::avpro || brand == Brand::atlona || brand == Brand::extron; }

bool hasPresets(Brand brand) { return brand == Brand::atlona || brand == Brand::extron || brand == Brand::kramer; }

PresetRange presetRange(Brand brand) {
    switch (brand) {
    case Brand::atlona: return {0, 8};
    case Brand::extron: return {1, 16};
    case Brand::avpro:
    case Brand::kramer:
    case Brand::lightware: return {1, 32};
    }
    return {};
}

}  // namespace Matrix
