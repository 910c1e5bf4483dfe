#pragma once
// The command blocks sent to an ATEM switcher: each builder returns one whole 12-byte block (the 8-byte
// head with its tag, then a 4-byte body; values big-endian). The state changes only when the switcher
// reports back, never from what was sent.
#include <cstdint>

#include "Video/ATEM.h"

namespace ATEM {

// M/E and aux indexes are 0–255, macro indexes 0–65535.
Bytes cut(int me);
// The AUTO transition ("auto" is a keyword here).
Bytes autoTransition(int me);
Bytes program(int me, std::uint16_t source);
Bytes preview(int me, std::uint16_t source);
Bytes aux(int aux, std::uint16_t source);
Bytes fadeToBlack(int me);
Bytes runMacro(int index);
Bytes stopMacro();
Bytes recording(bool on);
Bytes streaming(bool on);

}  // namespace ATEM
