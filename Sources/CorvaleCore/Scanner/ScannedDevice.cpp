#include "Scanner/ScannedDevice.h"

ScannedDevice::ScannedDevice(std::string ip, std::optional<std::string> mac, std::optional<std::string> vendor,
                             std::optional<double> pingMs, std::optional<int> webPort, Time now)
    : ip(std::move(ip)), mac(std::move(mac)), vendor(std::move(vendor)), pingMs(pingMs), webPort(webPort),
      firstSeen(now), lastSeen(now) {}
