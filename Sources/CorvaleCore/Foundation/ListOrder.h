#pragma once
// Orders of the lists the model hands out that do not need Unicode text comparison. Texts are ordered by
// PlainText in the application layer.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace ListOrder {

// The VLAN interfaces whose `parentDevice` equals `device` exactly (case-sensitive), smallest `tag` first,
// compared as signed integers; equal tags keep their order. No device, no VLANs.
template <class VLAN>
std::vector<VLAN> vlansOn(const std::vector<VLAN>& vlans, const std::optional<std::string>& device) {
    std::vector<VLAN> out;
    if (!device) return out;
    std::copy_if(vlans.begin(), vlans.end(), std::back_inserter(out),
                 [&](const VLAN& v) { return v.parentDevice == *device; });
    std::stable_sort(out.begin(), out.end(), [](const VLAN& a, const VLAN& b) { return a.tag < b.tag; });
    return out;
}

}  // namespace ListOrder
