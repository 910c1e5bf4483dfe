#pragma once
// The Tesira Text Protocol (TTP) of Biamp Tesira servers, spoken over Telnet: the command lines the client
// sends (without their line feed), the reading of reply lines and of the fields inside them. Nothing here
// fails: what cannot be read gives no reply, no field, no number or an empty list.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Audio/TesiraBlock.h"
#include "Audio/TesiraReply.h"
#include "Foundation/LineCutter.h"

namespace Tesira {

inline constexpr std::uint16_t port = 23;
// Asks for the instance tags of the running design.
inline constexpr const char* aliases = "SESSION get aliases";
// Blocks reporting more channels are taken with this many.
inline constexpr int maxChannels = 64;
// A reply line longer than this is dropped up to its end.
inline constexpr std::size_t maxLine = 1024 * 1024;

// Cuts the text a server sends into lines: each ends at a carriage return or a line feed, so a CR LF gives
// its line and then an empty one, which is no reply.
LineCutter lineCutter();

// A line trimmed of white space and line breaks: "+OK" gives ok and "-ERR" error, each with the rest of the
// line trimmed of white space; "!" gives publish with the "publishToken" field unquoted and the raw
// "value" field (each empty when missing). Tested in that order, case-sensitively ("+OKAY" is ok "AY");
// any other line, the server's welcome banner among them, gives nothing.
std::optional<Reply> parse(std::string_view line);

// The raw value of the first field `"name":` in the text: a bracketed list up to its first closing
// bracket, a quoted string with its quotes, or else the text up to the first space. A quote that is never
// closed is dropped and the rest read up to the first space. No escapes are understood.
std::optional<std::string> field(std::string_view name, std::string_view text);
// The "value" field as a whole number in strtod's C-locale syntax, whatever the process's locale; a quoted
// value, a list, or one with a space before or after it gives nothing.
std::optional<double> number(std::string_view text);
// The "value" field when it is exactly "true" or "false".
std::optional<bool> boolean(std::string_view text);
// The quoted strings of the "list" field, empty ones included; empty when the field is missing.
std::vector<std::string> list(std::string_view text);

// The instance tag as command lines write it: its double quotes removed, wrapped in double quotes.
std::string tag(std::string_view alias);
// `"tag" get attribute` and, only with an index, a space and the index.
std::string get(std::string_view alias, std::string_view attribute, std::optional<long long> index = std::nullopt);
// `"tag" set attribute index value`, the value text unchanged.
std::string set(std::string_view alias, std::string_view attribute, long long index, std::string_view value);
std::string recallPreset(long long id);

// A level in dB as command lines write it: one digit after the full stop, whatever the process's locale;
// a value that rounds to zero keeps its minus sign ("-0.0").
std::string levelText(double dB);
// Sets one channel's level; a level that is not finite builds nothing.
std::optional<std::string> setLevel(std::string_view alias, long long channel, double dB);
std::string setMute(std::string_view alias, long long channel, bool on);

// The channel count of a numChannels reply: its number truncated toward zero, at most maxChannels.
// Nothing when there is no number, it is not finite, does not fit 64 bits, or is 0 or less: the block is
// then skipped.
std::optional<int> channelCount(std::string_view text);
// A minLevel or maxLevel reply: its number when finite, else `fallback` (the block's default bound).
double levelBound(std::string_view text, double fallback);

}  // namespace Tesira
