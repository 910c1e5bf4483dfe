#include "Video/ATEMCommands.h"

namespace ATEM {

namespace {

std::uint8_t byte(int value) { return static_cast<std::uint8_t>(value & 0xFF); }

Bytes block(std::string_view tag, std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3) {
    return command(tag, Bytes{b0, b1, b2, b3});
}

Bytes bankOnly(std::string_view tag, int me) { return block(tag, byte(me), 0, 0, 0); }

Bytes bankAndSource(std::string_view tag, int me, std::uint16_t source) {
    return block(tag, byte(me), 0, byte(source >> 8), byte(source));
}

}  // namespace

Bytes cut(int me) { return bankOnly("DCut", me); }
Bytes autoTransition(int me) { return bankOnly("DAut", me); }
Bytes program(int me, std::uint16_t source) { return bankAndSource("CPgI", me, source); }
Bytes preview(int me, std::uint16_t source) { return bankAndSource("CPvI", me, source); }
// The first body byte is the set mask: 0x01 sets the source.
Bytes aux(int aux, std::uint16_t source) { return block("CAuS", 0x01, byte(aux), byte(source >> 8), byte(source)); }
Bytes fadeToBlack(int me) { return bankOnly("FtbA", me); }
Bytes runMacro(int index) { return block("MAct", byte(index >> 8), byte(index), 0x00, 0x00); }
// Index 0xFFFF with action 1 stops whatever macro runs.
Bytes stopMacro() { return block("MAct", 0xFF, 0xFF, 0x01, 0x00); }
Bytes recording(bool on) { return block("RcTM", on ? 1 : 0, 0, 0, 0); }
Bytes streaming(bool on) { return block("StrR", on ? 1 : 0, 0, 0, 0); }

}  // namespace ATEM
