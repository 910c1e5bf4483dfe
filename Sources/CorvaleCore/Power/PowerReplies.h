#pragma once
// Reading power controllers' replies, and telling a Telnet login prompt at the end of received text.
// None of these fails: what cannot be read gives an empty result or nothing, unknown lines are skipped.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "Power/PowerTraits.h"

namespace Power {

enum class Prompt { user, password };

// "?OutletStatus=1,1,0,1": outlet i is on when its value is "1".
std::map<int, bool> wattboxStatus(std::string_view reply);
// "?OutletName={Amp 1},{Amp 2}": the names between braces, numbered from 1.
std::map<int, std::string> wattboxNames(std::string_view reply);
// "?Model=…" up to the line end, untrimmed; nothing without the marker.
std::optional<std::string> wattboxModel(std::string_view reply);
// Lines " 1: Outlet 1: On"; a name may hold colons.
std::vector<Outlet> apcStatus(std::string_view reply);
// Lines "$OUTLET1 = ON".
std::map<int, bool> panamaxStatus(std::string_view reply);
// The first comma-separated field of 0s and 1s, outlet 1 rightmost.
std::map<int, bool> synaccessStatus(std::string_view reply);
// Lines "3 Main Rack On x y": number, name words, state, two more words.
std::vector<Outlet> ibootStatus(std::string_view reply);

// The "result"."_ret_" member of a JSON-RPC reply.
std::optional<nlohmann::json> rpcResult(std::string_view body);
std::vector<std::string> raritanRIDs(std::string_view body);
std::optional<bool> raritanState(std::string_view body);
std::optional<std::string> raritanName(std::string_view body);

// Whether received text ends in a request for the user name or the password (blanks, case, escape sequences
// and control bytes ignored).
std::optional<Prompt> prompt(std::string_view text);

}  // namespace Power
