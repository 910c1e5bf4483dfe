#pragma once
// What the DMX page shows and decides, worked out from the receiver's published streams, the scene store
// and the model's services: the interfaces offered and the listening range, the stream list's texts and
// selection, which streams are live and what a capture takes, the slot grid's texts and shades, and the
// scenes panel's and scene rows' texts. Pure functions; the widgets only draw what these return.
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "DMX/DMXReceiver.h"
#include "DMX/DMXScene.h"
#include "Interfaces/ServiceInfo.h"

namespace DMXViewerRules {

using Stream = DMXReceiver::Stream;
using Clock = std::chrono::steady_clock;

// ---- Listening controls -----------------------------------------------------------------------------
struct Settings {
    std::string interfaceName;
    std::int64_t sacnFrom = 1;
    std::int64_t sacnTo = 8;
    bool useSACN = true;
    bool useArtNet = true;
    bool percent = false;

    bool operator==(const Settings&) const = default;
};

constexpr std::int64_t firstUniverse = 1;
constexpr std::int64_t lastUniverse = 63999;
constexpr std::int64_t maxUniverses = 1024;

// The services offered, in the model's order: connected, self-assigned or without an address by the
// link, and carrying a current IPv4 address.
std::vector<ServiceInfo> candidates(const std::vector<ServiceInfo>& services);
// "Ethernet (10.0.0.2)"; the address part empty when the service has none.
std::string candidateTitle(const ServiceInfo& service);
// Always true with sACN off; otherwise both ends within 1…63999, in order, at most 1024 universes.
bool validRange(const Settings& settings);
// Listen is disabled while idle without an interface name, without a protocol or with a bad range.
bool listenEnabled(const Settings& settings, bool running);

struct ListenArguments {
    std::optional<QString> interfaceIP;
    std::optional<std::pair<std::int64_t, std::int64_t>> sacnUniverses;
    bool artNet = true;

    bool operator==(const ListenArguments&) const = default;
};
// What start() is called with: the named service's current address (none without one), the range while
// sACN is on, and the Art-Net flag. Nothing at all for a range that fails validRange, so no caller can
// ask for a reversed or oversized set of joins.
std::optional<ListenArguments> listenArguments(const Settings& settings, const std::vector<ServiceInfo>& services);

// The first service with exactly this name.
const ServiceInfo* service(const std::vector<ServiceInfo>& services, const std::string& name);
// The current address and mask of the named service, when it has them.
std::optional<std::string> ownAddress(const std::vector<ServiceInfo>& services, const std::string& name);
std::optional<std::string> ownMask(const std::vector<ServiceInfo>& services, const std::string& name);

// On showing: a name no service carries becomes the first candidate's (empty without one).
std::string interfaceOnShow(const std::string& name, const std::vector<ServiceInfo>& services);
// When the candidate names change: a name that is not among the new ones becomes the first of them.
std::string interfaceOnCandidateChange(const std::string& name, const std::vector<std::string>& names);
std::vector<std::string> candidateNames(const std::vector<ServiceInfo>& services);

// ---- Stream list ------------------------------------------------------------------------------------
constexpr double staleAfterSeconds = 3.0;
constexpr double dimmedOpacity = 0.55;

double age(const Stream& stream, Clock::time_point now);
bool isStale(const Stream& stream, Clock::time_point now);
bool isDimmed(const Stream& stream, Clock::time_point now);

struct LiveContext {
    Clock::time_point now;
    QString playerSourceName;              // what this application's own player sends as its name
    bool scenePlaying = false;
    std::optional<std::string> ownAddress;  // the chosen interface's address
};
// Not stopped, heard within 3 s, not named like the own player, and, while a scene plays, not from
// the own address.
bool isLive(const Stream& stream, const LiveContext& context);
std::vector<Stream> liveStreams(const std::vector<Stream>& streams, const LiveContext& context);

std::string protocolText(DMXFrame::Proto proto);
// "Universe 1", "Universe 18 (0:1:2)".
std::string universeTitle(const Stream& stream);
// "stopped", "stale" or "40 fps".
std::string stateText(const Stream& stream, Clock::time_point now);
// "Console A · 10.0.0.5 · priority 100"; an Art-Net stream shows its address alone.
std::string detailLine(const Stream& stream);

// What a capture is made of: one entry per live stream, in the same order, its source "10.0.0.5 · Console A".
std::vector<DMXScene::CaptureEntry> captureEntries(const std::vector<Stream>& live);
// The scene of the live streams, named "Scene", taken at `at` (seconds since 2001).
DMXScene captureScene(const std::vector<Stream>& live, double at);

std::vector<std::string> streamIds(const std::vector<Stream>& streams);
// When the list of ids changes: keep a selection that is still listed, otherwise the first id (none
// when the list is empty).
std::optional<std::string> selectionAfterChange(const std::optional<std::string>& selected,
                                                 const std::vector<std::string>& ids);

// ---- Slot grid --------------------------------------------------------------------------------------
constexpr int slotCount = 512;
constexpr int gridColumns = 16;
constexpr int gridRows = slotCount / gridColumns;

// The selected stream, or else the first; none when nothing is listed.
const Stream* shownStream(const std::vector<Stream>& streams, const std::optional<std::string>& selected);
// "sACN universe 1 — 512 channels, 12 above zero".
std::string gridHeader(const Stream& stream);
// The level of slot index i (0…511); none past the stream's slots.
std::optional<std::uint8_t> level(const Stream& stream, int index);
// v ÷ 255 × 100 to the nearest whole number, halves away from zero.
int percentage(int level);
std::string levelText(std::optional<std::uint8_t> level, bool percent);
double shade(std::optional<std::uint8_t> level);
// "Channel 5: 128 (50%)", "Channel 25: —".
std::string tooltip(int index, std::optional<std::uint8_t> level);

// ---- Scenes panel and rows --------------------------------------------------------------------------
// "1 universe", "0 universes", "3 universes".
std::string universesText(std::size_t count);
// "Scene " and the count of stored scenes plus one.
std::string proposedName(std::size_t storedScenes);
bool isStored(const DMXScene& scene, const std::vector<DMXScene>& stored);
// "2 universes captured." for a fresh capture; none for a rename.
std::optional<std::string> namingMessage(const DMXScene& naming, const std::vector<DMXScene>& stored);
// The scene to keep when the naming alert is saved: the typed name unless it is blank (spaces and tabs).
DMXScene named(DMXScene scene, const std::string& typed);
// "Playing “Wash” · sACN 100" while a stored scene plays.
std::optional<std::string> playingLine(const std::optional<Uuid>& playing, const std::vector<DMXScene>& scenes);
// "Delete “Wash”?".
std::string deleteTitle(const DMXScene& scene);

// "sACN · priority 100", "Art-Net", "as captured".
std::string outputLabel(const DMXScene& scene);
// The capture time in the locale's abbreviated date and short time.
QString capturedText(double captured, const QLocale& locale, const QTimeZone& zone);
// "1 universe · sACN · priority 100 · " and the capture time.
QString summary(const DMXScene& scene, const QLocale& locale, const QTimeZone& zone);

struct Choice {
    std::int64_t value = 0;
    std::string title;
    bool operator==(const Choice&) const = default;
};
// 50, 100, 150 and 200 with their descriptions, and the scene's own priority when it is none of them.
std::vector<Choice> priorityChoices(std::int64_t current);
std::vector<std::pair<DMXScene::Output, std::string>> outputChoices();
DMXScene withOutput(DMXScene scene, DMXScene::Output output);
DMXScene withPriority(DMXScene scene, std::int64_t priority);

}  // namespace DMXViewerRules
