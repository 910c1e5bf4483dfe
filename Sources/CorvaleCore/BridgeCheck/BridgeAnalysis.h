#pragma once
// Condenses one port's captured lines into a PortReport.
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "BridgeCheck/PortReport.h"

namespace BridgeAnalysis {

// The UDP port of the bridge check's own test broadcasts.
inline constexpr long long markerPort = 47809;
inline constexpr long long ptpEventPort = 319;
inline constexpr long long ptpGeneralPort = 320;
inline constexpr long long dhcpServerPort = 67;
inline constexpr long long danteControlPorts[] = {4440, 8700, 8800};
inline constexpr std::string_view danteServiceFragment = "_netaudio";
// Two identical ARP requests closer together than this count as one broadcast arriving twice.
inline constexpr double duplicateWindow = 0.005;

// `ownMACs` are this computer's addresses in any letter case, with or without leading zeros; frames
// from them count for nothing but their tags and test broadcasts.
PortReport report(const std::string& device, const std::vector<std::string>& lines,
                  const std::set<std::string>& ownMACs);

// True for a group (multicast or broadcast) address, and for text whose first two characters are no
// hexadecimal byte.
bool isGroupMAC(std::string_view mac);
// "192.168.10.77" gives "192.168.10.0/24".
std::string subnet24(std::string_view ip);

}  // namespace BridgeAnalysis
