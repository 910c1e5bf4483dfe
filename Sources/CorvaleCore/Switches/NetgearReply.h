#pragma once
// A NETGEAR reply read with its HTTP status.
#include <string_view>

#include "Switches/Netgear.h"

namespace Netgear {

// A status outside 2xx is never a success: a failure the switch reports in the body stands, anything else
// (an empty body, a proxy's page, JSON without the switch's failure) gives "The switch returned HTTP
// <status>." with the status as the code. A 2xx reply is read as `payload` reads it.
Payload reply(int status, std::string_view body);

}  // namespace Netgear
