#include "Console/DeviceDetailRules.h"

#include <algorithm>

#include "Console/WakeOnLAN.h"
#include "Foundation/Text.h"

namespace DeviceDetailRules {

using namespace Text;

std::string trimBlanks(std::string_view text) { return trimmedChars(text, " \t"); }

bool hasHost(const ConsoleDevice& device) { return !trimBlanks(device.host).empty(); }

std::string listSubtitle(const ConsoleDevice& device) {
    std::string line = device.host.empty() ? std::string("no host") : device.host;
    line += ':';
    line += std::to_string(device.port);
    line += " \u00B7 ";
    line += toRaw(device.transport);
    return line;
}

std::optional<ConnectionAddress> connectionAddress(const std::optional<ConsoleDevice>& connected, bool active,
                                                   const ConsoleDevice& current) {
    if (!active || !connected) return std::nullopt;
    const auto address = [](const ConsoleDevice& device) { return trimBlanks(device.host) + ":" + std::to_string(device.port); };
    ConnectionAddress out;
    out.text = address(*connected);
    out.edited = address(current) != out.text;
    out.help = "The connection goes to " + out.text + ".";
    if (out.edited) out.help += " The changed address, " + address(current) + ", is used at the next Connect.";
    return out;
}

std::vector<ConsoleCommand> shownCommands(const std::vector<ConsoleCommand>& commands, std::string_view filter) {
    const std::string query = lowercasedUnicode(trimBlanks(filter));
    if (query.empty()) return commands;
    std::vector<ConsoleCommand> shown;
    for (const auto& command : commands)
        if (contains(lowercasedUnicode(command.name), query) || contains(lowercasedUnicode(command.payload), query))
            shown.push_back(command);
    return shown;
}

int gridColumns(int width) { return std::max(1, (width + gridSpacing) / (gridMinimumWidth + gridSpacing)); }

ConnectControl connectControl(ConsoleDevice::Transport transport, bool sessionActive) {
    if (transport == ConsoleDevice::Transport::http) return ConnectControl::none;
    return sessionActive ? ConnectControl::disconnect : ConnectControl::connect;
}

bool showsLoginRow(const std::optional<ConsoleDevice::Auth>& auth) { return auth && *auth != ConsoleDevice::Auth::none; }

bool showsUserField(const std::optional<ConsoleDevice::Auth>& auth) {
    using A = ConsoleDevice::Auth;
    return auth && (*auth == A::panasonic || *auth == A::httpBasic || *auth == A::telnetLogin);
}

bool canWake(const std::optional<std::string>& mac) { return WakeOnLAN::packet(mac.value_or(std::string())).has_value(); }

CommandCell commandCell(const ConsoleCommand& command, const ConsoleDevice& device) {
    const auto bytes = command.bytes();
    CommandCell cell;
    cell.enabled = bytes.has_value() && hasHost(device);
    const ConsolePayload::Bytes shown = bytes.value_or(ConsolePayload::Bytes{});
    cell.tooltip = command.format == ConsolePayload::Format::text ? ConsolePayload::display(shown) : ConsolePayload::hex(shown);
    return cell;
}

std::optional<ConsolePayload::Bytes> encode(const Draft& draft) {
    return ConsolePayload::encode(draft.payload, draft.format, draft.ending, draft.checksum);
}

bool canSend(const Draft& draft, const ConsoleDevice& device) { return encode(draft).has_value() && hasHost(device); }

bool canSave(const Draft& draft) { return !draft.payload.empty() && encode(draft).has_value(); }

std::string_view placeholder(ConsolePayload::Format format) {
    switch (format) {
    case ConsolePayload::Format::text: return "Type a command \u2014 escapes: \\r \\n \\x0D";
    case ConsolePayload::Format::hex: return "AA 11 01 01 01";
    case ConsolePayload::Format::osc: return "/eos/cue/1/fire  (address then values)";
    }
    return {};
}

ConsoleCommand savedDraft(const Draft& draft, ConsoleDevice::Transport transport) {
    ConsoleCommand command;
    command.id = Uuid::random();
    command.name = "Saved command";
    command.payload = draft.payload;
    command.format = draft.format;
    command.ending = draft.ending;
    if (draft.checksum != ConsolePayload::Checksum::none) command.checksum = draft.checksum;
    if (transport == ConsoleDevice::Transport::http) command.path = draft.path;
    return command;
}

ConsoleCommand newCommand(ConsolePayload::Format format, ConsolePayload::LineEnding ending) {
    ConsoleCommand command;
    command.id = Uuid::random();
    command.name = "New command";
    command.format = format;
    command.ending = ending;
    return command;
}

Draft loaded(const ConsoleCommand& command) {
    Draft draft;
    draft.payload = command.payload;
    draft.format = command.format;
    draft.ending = command.ending;
    draft.checksum = command.checksum.value_or(ConsolePayload::Checksum::none);
    draft.path = command.path.value_or("/");
    return draft;
}

std::vector<ConsoleCommand> applied(std::vector<ConsoleCommand> commands, const ConsoleCommand& command) {
    const auto same = std::find_if(commands.begin(), commands.end(), [&](const auto& c) { return c.id == command.id; });
    if (same != commands.end())
        *same = command;
    else
        commands.push_back(command);
    return commands;
}

std::vector<ConsoleCommand> duplicated(std::vector<ConsoleCommand> commands, const ConsoleCommand& command) {
    ConsoleCommand copy = command;
    copy.id = Uuid::random();
    copy.name += " copy";
    commands.push_back(std::move(copy));
    return commands;
}

std::vector<ConsoleCommand> deleted(std::vector<ConsoleCommand> commands, const Uuid& id) {
    std::erase_if(commands, [&](const auto& c) { return c.id == id; });
    return commands;
}

namespace {

// A count with its thousands grouped by commas, whatever the locale: 12,345.
std::string grouped(std::size_t count) {
    std::string digits = std::to_string(count);
    for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3) digits.insert(std::size_t(at), 1, ',');
    return digits;
}

}  // namespace

std::string logMessage(const ConsolePayload::Bytes& bytes, const std::optional<std::string>& note, bool showHex,
                       std::size_t omitted) {
    if (bytes.empty()) return note.value_or(std::string());
    std::string message = showHex ? ConsolePayload::hex(bytes) : ConsolePayload::display(bytes);
    if (omitted > 0)
        message += "\u2026 (" + grouped(omitted) + (omitted == 1 ? " more byte not shown)" : " more bytes not shown)");
    if (note) message += "  (" + *note + ")";
    return message;
}

}  // namespace DeviceDetailRules
