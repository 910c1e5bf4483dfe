#pragma once
// The rules of a console device's detail pane, apart from its widgets: which commands the grid shows,
// what may be clicked, what the send bar would send, and how the command list changes.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Console/Console.h"
#include "Console/ConsolePayload.h"

namespace DeviceDetailRules {

// Blanks and tabs trimmed from both ends (line breaks stay).
std::string trimBlanks(std::string_view text);
// Whether the device has a host once blanks and tabs are trimmed.
bool hasHost(const ConsoleDevice& device);

// The second line of a device's row in the list: "192.168.1.50:4352 · TCP", "no host" for an empty host.
std::string listSubtitle(const ConsoleDevice& device);

// The header's address line: while a connection is open or opening, the address it goes to, as the
// session took it at Connect ("10.0.0.5:23"); nothing otherwise, so the header never names an address that
// is not connected. An edited host or port takes effect at the next Connect.
struct ConnectionAddress {
    std::string text;
    bool edited = false;  // the device's host or port has been changed since: the next Connect goes elsewhere
    std::string help;
    bool operator==(const ConnectionAddress&) const = default;
};
std::optional<ConnectionAddress> connectionAddress(const std::optional<ConsoleDevice>& connected, bool active,
                                                   const ConsoleDevice& current);

// The commands the grid shows: all of them for a blank filter, else those whose lower-cased name, or else
// payload, contains the trimmed and lower-cased filter; in stored order.
std::vector<ConsoleCommand> shownCommands(const std::vector<ConsoleCommand>& commands, std::string_view filter);
// The grid's filter field appears once a device has this many commands.
inline constexpr std::size_t filterThreshold = 7;
inline bool showsFilter(std::size_t commandCount) { return commandCount >= filterThreshold; }

// The grid's columns: as many of at least `gridMinimumWidth` as fit across the width with `gridSpacing`
// between them; always at least one.
inline constexpr int gridMinimumWidth = 150;
inline constexpr int gridSpacing = 8;
int gridColumns(int width);

// The header's connect control: none for HTTP devices (each command is a request of its own), Disconnect
// while the session is connecting or connected, Connect otherwise.
enum class ConnectControl { none, connect, disconnect };
ConnectControl connectControl(ConsoleDevice::Transport transport, bool sessionActive);

// Login rows: the user field is shown for Panasonic, HTTP Basic and Telnet logins; the login row at all
// for any kind but none (absent counts as none).
bool showsLoginRow(const std::optional<ConsoleDevice::Auth>& auth);
bool showsUserField(const std::optional<ConsoleDevice::Auth>& auth);
// Whether the Wake button can send to the typed MAC.
bool canWake(const std::optional<std::string>& mac);

// One grid button: enabled when the device has a host and the command encodes; its tooltip shows what it
// sends (escaped text for text commands, hex otherwise; empty when it does not encode).
struct CommandCell {
    bool enabled = false;
    std::string tooltip;
};
CommandCell commandCell(const ConsoleCommand& command, const ConsoleDevice& device);

// The send bar's unsaved command.
struct Draft {
    std::string payload;
    ConsolePayload::Format format = ConsolePayload::Format::text;
    ConsolePayload::LineEnding ending = ConsolePayload::LineEnding::cr;
    ConsolePayload::Checksum checksum = ConsolePayload::Checksum::none;
    std::string path = "/";
    bool operator==(const Draft&) const = default;
};
std::optional<ConsolePayload::Bytes> encode(const Draft& draft);
// Send needs bytes and a host; saving needs a non-empty draft that encodes.
bool canSend(const Draft& draft, const ConsoleDevice& device);
bool canSave(const Draft& draft);
// The command field's placeholder for a format.
std::string_view placeholder(ConsolePayload::Format format);

// The command the save button opens the editor on (fresh id, "Saved command"; the path only for HTTP).
ConsoleCommand savedDraft(const Draft& draft, ConsoleDevice::Transport transport);
// The command "Add Command" opens the editor on.
ConsoleCommand newCommand(ConsolePayload::Format format, ConsolePayload::LineEnding ending);
// "Load into Send Box": the draft a command puts in the send bar (its method is not part of a draft).
Draft loaded(const ConsoleCommand& command);

// The command list after the editor saved `command`: replaced in place when its id is there, else appended.
std::vector<ConsoleCommand> applied(std::vector<ConsoleCommand> commands, const ConsoleCommand& command);
// A copy with a fresh id and " copy" after its name, appended at the end.
std::vector<ConsoleCommand> duplicated(std::vector<ConsoleCommand> commands, const ConsoleCommand& command);
// Every command with that id removed.
std::vector<ConsoleCommand> deleted(std::vector<ConsoleCommand> commands, const Uuid& id);

// A log line's message: the bytes as hex or escaped text (followed by two blanks and the note in
// parentheses when there is one), or the note alone when there are no bytes. An entry that kept only the
// first part of what came says after the bytes how much it left out: "… (12,345 more bytes not shown)".
std::string logMessage(const ConsolePayload::Bytes& bytes, const std::optional<std::string>& note, bool showHex,
                       std::size_t omitted = 0);

}  // namespace DeviceDetailRules
