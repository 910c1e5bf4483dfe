#pragma once
// What the interface tool reports about a device, and the single verdict on a service derived from it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct IfconfigInfo {
    bool present = false;
    std::optional<bool> linkActive;
    std::optional<std::string> media;
    std::vector<std::string> addresses;
    std::optional<std::string> mac;

    static IfconfigInfo parse(std::string_view output);
    // "2.5 Gb/s" for a known media (with `decimalPoint` before its decimals, and " · half duplex" when it
    // says so), else the media text as it stands; none without a media.
    std::optional<std::string> speedLabel(std::string_view decimalPoint = ".") const;
    bool isHalfDuplex() const;

    bool operator==(const IfconfigInfo&) const = default;
};

struct LinkState {
    enum class Kind { disabled, adapterMissing, noLink, noAddress, selfAssigned, connected, inactive };
    Kind kind = Kind::inactive;
    std::string address;  // for selfAssigned and connected

    static LinkState evaluate(bool enabled, bool hasDevice, const std::optional<IfconfigInfo>& hardware,
                              const std::optional<std::string>& configuredIP);
    static bool isLinkLocal(std::string_view address);

    std::string title() const;
    int sortRank() const;
    bool hasLink() const;
    bool isConnected() const;

    bool operator==(const LinkState& o) const {
        return kind == o.kind && ((kind != Kind::selfAssigned && kind != Kind::connected) || address == o.address);
    }
};
