#pragma once
// One router output: a routing instance this computer publishes under a name of its own, and the NDI source
// it carries. The list is stored as a JSON array of {"id", "name", "source"?} objects.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/Uuid.h"

struct NDIRouteOutput {
    Uuid id;
    std::string name;
    std::optional<std::string> source;  // the full NDI source name; none: the output carries nothing

    bool operator==(const NDIRouteOutput&) const = default;
};

namespace NDIRouteOutputs {

// The name of the output added to a list of `count` outputs: "Vantrel Router <count + 1>".
std::string nameForNew(std::size_t count);

// The stored list, or nothing when the bytes are not such an array (not JSON, an element without "id" or
// "name", an "id" that is no UUID, a field of the wrong type): one bad element spoils the whole list.
std::optional<std::vector<NDIRouteOutput>> decode(std::string_view bytes);

// The stored form, ids in upper case, "source" only where there is one; nothing when a text is not UTF-8.
std::optional<std::string> encode(const std::vector<NDIRouteOutput>& outputs);

}  // namespace NDIRouteOutputs
