#pragma once
// A GigaCore's identity and health: /device, /system, /status_message, /power/messages, /duplicate_ip.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Switches/Luminex.h"

namespace Luminex {

struct Device {
    std::optional<std::string> name;
    std::optional<std::string> hostname;
    std::optional<std::string> description;
    std::optional<std::string> model;
    std::optional<std::string> mac;  // MAC key
    std::optional<std::string> serial;
    std::optional<std::string> firmware;
    std::optional<std::string> alternateFirmware;
    std::optional<std::string> apiVersion;
    std::optional<std::string> ip;
    bool operator==(const Device&) const = default;
};

struct SystemInfo {
    std::optional<std::int64_t> uptime;  // seconds
    std::optional<std::int64_t> cpuLoad;
    std::optional<std::int64_t> temperature;
    std::optional<std::int64_t> maxTemperature;
    std::optional<std::int64_t> rebootCount;
    bool operator==(const SystemInfo&) const = default;
};

struct StatusMessage {
    std::string level;
    std::string message;
    bool operator==(const StatusMessage&) const = default;
};

// Nothing unless an object holding "model", "mac_address" or "name".
std::optional<Device> device(const Json& reply);
std::optional<SystemInfo> system(const Json& reply);
std::optional<StatusMessage> statusMessage(const Json& reply);
std::vector<std::string> powerMessages(const Json& reply);
// "10.0.0.7 (00:11:22:33:44:55)", or the address alone.
std::vector<std::string> duplicateIPs(const Json& reply);

}  // namespace Luminex
