#pragma once
// The part of the PJLink projector protocol the projector tool speaks: class 1 command lines and their
// replies over TCP, and the class 2 search datagram over UDP. Pure functions; the greeting and the
// password prefix belong to the client.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace PJLink {

inline constexpr std::uint16_t port = 4352;
// The state that changes while a projector runs, polled every few seconds.
inline const std::vector<std::string> pollCommands{"POWR ?", "INPT ?", "AVMT ?", "ERST ?", "LAMP ?"};
// The facts read once per connection.
inline const std::vector<std::string> infoCommands{"NAME ?", "INF1 ?", "INF2 ?", "INST ?"};
// The class 2 search datagram.
inline constexpr std::string_view search = "%2SRCH\r";
inline constexpr std::string_view limitedBroadcast = "255.255.255.255";

// One reply line: "%" class command "=" value.
struct Reply {
    int cls = 0;
    std::string command;  // upper-cased; normally four letters such as "POWR"
    std::string value;    // everything after the first "=", as sent

    bool isError() const { return value.starts_with("ERR"); }
    bool operator==(const Reply&) const = default;
};

struct Lamp {
    long long hours = 0;
    bool on = false;
    bool operator==(const Lamp&) const = default;
};

// "%" + class + body + CR; the body goes unchanged.
std::string command(std::string_view body, int cls);
// Trimmed of white space and line breaks; at least seven characters, "%", a digit, then a command up
// to the first "=". Anything else (a greeting among them) is no reply.
std::optional<Reply> parse(std::string_view line);
// "31" is "Digital 1", "6A" is "Input A"; a code of any other length is itself.
std::string inputName(std::string_view code);
// The (hours, on) pairs of a LAMP value; pieces that are not integers are dropped, an odd one left over
// is ignored.
std::vector<Lamp> lamps(std::string_view value);
// Where the search goes: the limited broadcast first, then each given address once.
std::vector<std::string> searchTargets(const std::vector<std::string>& broadcasts);

}  // namespace PJLink
