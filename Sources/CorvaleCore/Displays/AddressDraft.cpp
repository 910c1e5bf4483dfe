#include "Displays/AddressDraft.h"

#include "Foundation/IPv4.h"
#include "Foundation/Text.h"

namespace AddressDraft {

std::optional<std::string> address(std::string_view draft) {
    std::string trimmed = Text::trimmed(draft);
    if (!IPv4::parse(trimmed)) return std::nullopt;
    return trimmed;
}

}  // namespace AddressDraft
