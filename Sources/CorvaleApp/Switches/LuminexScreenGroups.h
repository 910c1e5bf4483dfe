#pragma once
// The rules of the Luminex window's group, link-aggregation and profile screens, without widgets: what a
// group row, a trunk row and an aggregation card show, the group and aggregation sheets' first values,
// checks and writes, and the profile slots' texts. Pure functions of their arguments.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Switches/LuminexScreen.h"

namespace LuminexScreen {

// A whole decimal number: an optional "+" or "-", then digits 0–9 and nothing else, within 64 bits.
std::optional<std::int64_t> decimal(std::string_view text);
// Spaces and tabs removed at both ends (line breaks stay).
std::string trimmedName(const std::string& text);

// ---- The groups tab and its rows -------------------------------------------------------------------

// The ports whose membership is `type` ("group" or "trunk") number `id`, in the poll's order.
std::vector<std::int64_t> memberPorts(const std::vector<Luminex::Port>& ports, const std::string& type, std::int64_t id);
// "no ports", or "ports 1, 2, 10".
std::string portsText(const std::vector<std::int64_t>& ports);
// The snooping status of the group's VLAN; none without a VLAN or a status for it.
std::optional<Luminex::SnoopStatus> snoopStatus(const Luminex::Group& group, const Live& live);
// "3. Video".
std::string groupTitle(const Luminex::Group& group);
// "carries groups 1, 10".
std::string carriesText(const Luminex::Trunk& trunk);
// "This switch is the querier · active querier 10.0.0.1 · 1 multicast group · router ports 3"; orange
// (`warning`) while snooping is on and no querier is active.
Line snoopLine(const Luminex::SnoopStatus& status, const std::optional<Luminex::IGMP>& igmp);

// The IGMP settings of a row, one field changed by one of its controls.
enum class IGMPField { snooping, querier, fastLeave, unknownFlooding };
Luminex::IGMP changed(Luminex::IGMP igmp, IGMPField field, bool on);
Luminex::IGMP changedMode(Luminex::IGMP igmp, const std::string& mode);
// The querier address modes: what the menu shows and the value it stores.
const std::vector<std::pair<std::string, std::string>>& querierModes();

// ---- The group sheet -------------------------------------------------------------------------------

struct GroupFields {
    std::string number, name, vid;
    RGB color{0x30, 0xB0, 0xC7};  // teal
    bool allowConfig = false;
    std::string custom;  // the custom querier address
    bool operator==(const GroupFields&) const = default;
};
// The group being edited: none for a new group, or when the poll does not hold it.
const Luminex::Group* existingGroup(const Live* live, std::optional<std::int64_t> group);
// The fields as the sheet first shows them: a new group gets the lowest free number from 21 to 254
// (none left: empty); an existing one its name, VLAN, colour, access and custom querier address.
GroupFields groupFields(const Live* live, const Luminex::Group* existing);
// The VLAN, the name and (for a new group) a free number from 21 to 254 are right.
bool groupValid(const GroupFields& fields, const Live* live, const Luminex::Group* existing);
// "#RRGGBB", upper-case.
std::string hex(const RGB& color);
// Components from 0 to 1, each times 255 and cut toward zero: 0.999 gives FE.
RGB rgb(double red, double green, double blue);
// The IGMP write that follows an edit: only for a group in mode "custom" whose querier address changed to an
// IPv4 address.
std::optional<Luminex::IGMP> customQuerierWrite(const Luminex::Group& existing, const std::string& custom);
// Turning off the configuration access the group has.
bool losesAccess(const Luminex::Group* existing, bool allowConfig);

// ---- The link aggregation tab and sheet ------------------------------------------------------------

// The status whose member set equals the configuration's, first in the list wins.
const Luminex::LAGStatus* matchedStatus(const Luminex::LAGConfig& config, const std::vector<Luminex::LAGStatus>& statuses);
struct LAGCard {
    Dot dot = Dot::grey;
    std::string title;              // "Aggregation 1 · logical port 101"
    std::string detail;             // "LACP · ports 15, 16 · disabled"
    std::optional<Line> status;     // "Up — active on 15; not carrying traffic: 16"
    std::optional<std::string> in;  // "In group 1 “Management”"
    bool operator==(const LAGCard&) const = default;
};
LAGCard lagCard(const Luminex::LAGConfig& config, const Live& live);

const Luminex::LAGConfig* existingLAG(const Live* live, std::optional<std::int64_t> lag);
// The lowest number from 1 to 64 no aggregation has; "1" when all are taken.
std::string lowestFreeLAG(const Live* live);
// The ports of every other aggregation.
std::set<std::int64_t> usedElsewhere(const Live* live, std::optional<std::int64_t> lag);
// The change adds or removes a port through which this Mac reaches the switch.
bool touchesMine(const std::set<std::int64_t>& members, const Luminex::LAGConfig* existing,
                 const std::set<std::int64_t>& towardThisMac);
// Create / Apply may be pressed (busy aside): two ports at least, and a number for a new aggregation.
bool lagReady(const std::set<std::int64_t>& members, const std::string& number, bool creating);
// The types offered: value and row text.
const std::vector<std::pair<std::string, std::string>>& lagTypes();

// ---- The profiles sheet ----------------------------------------------------------------------------

std::string slotText(const Luminex::Profile& profile);  // "1." for slot 0
bool canSave(const Luminex::Profile& profile);
bool canRecall(const Luminex::Profile& profile);
std::string saveTitle(const Luminex::Profile& profile);
std::optional<std::string> saveMessage(const Luminex::Profile& profile);
std::string recallTitle(const Luminex::Profile& profile);

}  // namespace LuminexScreen
