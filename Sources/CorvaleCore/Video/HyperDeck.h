#pragma once
// The HyperDeck recorder protocol (TCP 9993): responses of a three-digit code and a text, with body
// lines "key: value" up to a blank line when the text ends in ":". Turning lines into responses, the deck
// state they describe, the clip-list lines and the command texts (sent with one LF after each).
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Video/Blackmagic.h"

namespace HyperDeck {

inline constexpr std::uint16_t port = 9993;
// A response whose blank line never comes is given up past this many bytes.
inline constexpr std::size_t maxResponse = 4 * 1024 * 1024;

struct Response {
    long long code = 0;
    std::string text;
    std::map<std::string, std::string> params;
    std::vector<std::string> lines;
    bool operator==(const Response&) const = default;
};

class Parser {
public:
    std::optional<Response> feed(std::string_view line);

private:
    std::optional<Response> m_pending;
    std::size_t m_size = 0;
};

struct Clip {
    long long id = 0;
    std::string name;
    std::string start;
    std::string duration;
    bool operator==(const Clip&) const = default;
};

struct State {
    std::string model;
    std::string name;
    std::string protocolVersion;
    std::string status;
    long long speed = 0;
    std::optional<long long> clipID;
    std::optional<std::string> slotID;
    std::string timecode;
    std::string displayTimecode;
    std::string videoFormat;
    std::string inputVideoFormat;
    bool loop = false;
    bool singleClip = false;
    std::vector<Clip> clips;
    std::map<std::string, std::map<std::string, std::string>> mediaSlots;  // by "slot id"
    std::optional<bool> remoteEnabled;
    std::optional<std::string> lastError;

    void apply(const Response& response);
    static std::optional<Clip> parseClip(std::string_view line);
    bool isRecording() const { return status == "record"; }
    bool isPlaying() const;

    bool operator==(const State&) const = default;
};

using Blackmagic::integer;

inline constexpr std::string_view notifyAll = "notify: transport: true slot: true remote: true";
inline constexpr std::string_view play = "play";
inline constexpr std::string_view stop = "stop";
inline constexpr std::string_view record = "record";
inline constexpr std::string_view nextClip = "goto: clip id: +1";
inline constexpr std::string_view previousClip = "goto: clip id: -1";
inline constexpr std::string_view clipStart = "goto: clip: start";
std::string recordNamed(std::string_view name);
std::string playWith(bool loop, bool singleClip);
std::string gotoClip(long long clip);
std::string preview(bool enable);
std::string selectSlot(long long slot);

}  // namespace HyperDeck
