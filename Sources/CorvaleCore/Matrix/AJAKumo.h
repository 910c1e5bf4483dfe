#pragma once
// An AJA KUMO router's HTTP parameter interface: the request paths (the client puts "http://" and the host in
// front), the parameters the system reads and writes, the router sizes by product number, and the value
// in a reply body.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace AJAKumo {

// The login form is posted here.
inline constexpr std::string_view loginPath = "/authenticator/login";
inline constexpr std::string_view productID = "eParamID_KumoProductID";
inline constexpr std::string_view systemName = "eParamID_SysName";

// "/config?action=get&configid=0&paramid=<name>&alt=json".
std::string get(std::string_view param);
// "/config?action=set&configid=0&paramid=<name>&value=<value>", the value percent-encoded (see encoded).
std::string set(std::string_view param, std::string_view value);
// Letters, marks and numbers of any script stay as they are; every other character goes as "%XX" per UTF-8
// byte, upper-case hexadecimal. Bytes that are not UTF-8 are encoded one by one, so the result is
// always safe in a query.
std::string encoded(std::string_view value);

// "eParamID_XPT_Destination<n>_Status": the source routed to destination n; writing a source routes it.
std::string destinationStatus(std::int64_t destination);
// "eParamID_XPT_Source<n>_Line_<line>" and "eParamID_XPT_Destination<n>_Line_<line>": one of the two label
// lines.
std::string sourceLine(std::int64_t source, std::int64_t line);
std::string destinationLine(std::int64_t destination, std::int64_t line);

struct Size {
    std::int64_t sources = 0;
    std::int64_t destinations = 0;
    bool operator==(const Size&) const = default;
};
// The models whose size is known by number: 1 is 16×16, 2 is 16×4, 3 is 32×32, 5 is 64×64. Others (4
// among them) must be probed.
std::optional<Size> size(std::int64_t productID);

// The value a reply body carries: the "value" member of a JSON object (a text as it is, a number or a
// boolean as decimal text); otherwise the whole body as text, trimmed, unless it is empty or a page ("<…").
std::optional<std::string> value(std::string_view body);

}  // namespace AJAKumo
