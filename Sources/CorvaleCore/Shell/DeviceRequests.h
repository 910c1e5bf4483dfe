#pragma once
// Requests with which one part of the interface asks a panel to open a particular device, a scan or a
// bridge check. The model holds at most one per family; the family's panel takes it and clears the field.
//
// The brand-carrying records are templates over the family's brand enumeration, which belongs to that
// family; the aliases at the end name the ones the model holds.
#include <optional>
#include <string>

#include "Displays/DisplaysBrand.h"
#include "LEDWalls/LEDWallBrand.h"
#include "Matrix/MatrixBrand.h"
#include "Power/PowerBrand.h"

// A device's address and the brand its panel should talk to it as.
template <class Brand>
struct BrandedHostRequest {
    std::string host;
    Brand brand{};

    bool operator==(const BrandedHostRequest&) const = default;
};

// A display to add to the display panel; the MAC address when the producer knows it.
template <class Brand>
struct DisplayRequestFor {
    std::string host;
    Brand brand{};
    std::optional<std::string> mac;

    bool operator==(const DisplayRequestFor&) const = default;
};

// A request to open the scan window for a network service. `id` (the service's name) identifies the
// request; the producers set it once and never change it.
struct ScanRequest {
    std::string id;
    bool autoStart = false;

    bool operator==(const ScanRequest&) const = default;
};

// A request for the bridge check of a network service; `id` is the service's name and the request's identity.
struct BridgeCheckRequest {
    std::string id;
    bool autoStart = false;

    bool operator==(const BridgeCheckRequest&) const = default;
};

using DisplayRequest = DisplayRequestFor<Displays::Brand>;
using PowerRequest = BrandedHostRequest<Power::Brand>;
using LEDRequest = BrandedHostRequest<LEDWall::Brand>;
using MatrixRequest = BrandedHostRequest<Matrix::Brand>;
