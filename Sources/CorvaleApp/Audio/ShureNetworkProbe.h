#pragma once
// A one-shot look at the Shure device at one address: its model and, for a ULX-D or Axient Digital
// receiver with a secondary Dante interface, the settings of its three network interfaces and the
// network mode they imply. Used by the subnet scanner and the wireless screen; it changes nothing on
// the device and keeps no state between probes.
#include <QMetaType>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "Audio/ShureClock.h"
#include "Audio/ShureNetworkMode.h"
#include "Audio/ShureWireless.h"

namespace ShureNetworkProbe {

struct Result {
    QString model;
    std::optional<ShureNetworkMode> mode;
    std::optional<ShureWireless::NetSettings> control;
    std::optional<ShureWireless::NetSettings> primary;
    std::optional<ShureWireless::NetSettings> secondary;
    bool operator==(const Result&) const = default;
};

struct Options {
    quint16 port = ShureWireless::port;
    std::chrono::milliseconds connectTimeout{3000};
    std::shared_ptr<ShureClock> clock;  // none: the system clock
};

// Connects (3 seconds at most), asks the model and, where the receiver has them, the settings of its
// interfaces, each question waiting at most `timeoutSeconds`. `done` runs once, on the calling thread:
// nothing when the connection or the model question failed.
void probe(const QString& host, double timeoutSeconds, std::function<void(std::optional<Result>)> done,
           Options options = {});

// The same, waiting for the result in an event loop of its own: for a worker thread.
std::optional<Result> probeAndWait(const QString& host, double timeoutSeconds, Options options = {});

// Lets a QVariant holding a Result be read as a map by code that cannot see the type: "title" and "help"
// of its network-mode badge, empty when the result has no mode. Safe to call more than once.
void registerBadgeConversion();

}  // namespace ShureNetworkProbe

Q_DECLARE_METATYPE(ShureNetworkProbe::Result)
