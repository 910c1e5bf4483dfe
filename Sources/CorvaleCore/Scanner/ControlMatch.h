#pragma once
// One control protocol recognised on a scanned device: which template, on which port, how sure.
#include <functional>
#include <string>
#include <string_view>

struct ControlMatch {
    // Ordered: possible < likely < confirmed.
    enum class Confidence { possible = 0, likely = 1, confirmed = 2 };

    std::string templateID;
    std::string protocolName;
    int port = 0;
    Confidence confidence = Confidence::possible;

    // templateID "@" port, e.g. "pjlink@4352".
    std::string id() const;

    bool operator==(const ControlMatch&) const = default;
};

// "possible", "likely", "confirmed".
std::string_view label(ControlMatch::Confidence confidence);

template <>
struct std::hash<ControlMatch> {
    std::size_t operator()(const ControlMatch& match) const noexcept;
};
