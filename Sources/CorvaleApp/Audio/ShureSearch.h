#pragma once
// The search both Shure tools share: the ARP table's devices whose maker is Shure are asked for their
// model at once, and those whose model the tool wants come back in numeric address order.
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Audio/ShureClock.h"
#include "Audio/ShureWireless.h"

namespace ShureSearch {

struct Found {
    QString ip;
    QString model;
    bool operator==(const Found&) const = default;
};

struct Options {
    quint16 port = ShureWireless::port;  // of the model queries
    std::shared_ptr<ShureClock> clock;   // none: the system clock
    // The maker of a MAC address; none: the vendor table shipped with the program.
    std::function<std::optional<std::string>(std::string_view mac)> vendor;
};

inline const char* arpTool = "/usr/sbin/arp";

// Reads the ARP table off the main thread, asks every Shure device at once for its model and gives
// `done`, on the context's thread, the devices whose model `accept` takes, sorted by address (stably;
// an address that does not read counts as 0). Nothing is called once the context is gone.
void run(QObject* context, Options options, std::function<bool(const std::string& model)> accept,
         std::function<void(std::vector<Found>)> done);

// The stable numeric address order of the results.
void sortByAddress(std::vector<Found>& found);

}  // namespace ShureSearch
