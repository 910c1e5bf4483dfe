#pragma once
// The rules of the feedback form and of its request: which forms may be sent, what the request body
// holds, the diagnostics summary (counts only) and how the service's reply turns into an outcome.
#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace Feedback {

struct Category {
    std::string_view value;  // sent to the service
    std::string_view label;  // shown in the picker
};
// In picker order.
const std::array<Category, 5>& categories();
inline constexpr std::string_view defaultCategory = "bug";

// The small label above the message editor for a category.
std::string_view messageLabel(std::string_view category);

// Send may be pressed: the e-mail, as typed, holds an "@" and a "." (anywhere, in any order), and the
// message is not empty once white space and line breaks are trimmed from both ends.
bool isValid(std::string_view email, std::string_view message);

// One form as it goes to the service.
struct Submission {
    std::string email;
    std::optional<std::string> name;
    std::string category;
    std::string subject;
    std::string body;
    std::optional<std::string> diagnostics;

    bool operator==(const Submission&) const = default;
};

// The e-mail and name lose spaces and tabs at both ends (line breaks stay); a name that is empty then
// counts as no name. Everything else is taken as typed.
Submission prepare(std::string_view email, std::string_view name, std::string category, std::string subject,
                   std::string message, std::optional<std::string> diagnostics);

// "<short version> (<build>)", with "?" for a part that is unknown.
std::string appVersion(const std::optional<std::string>& shortVersion, const std::optional<std::string>& build);

// The compact JSON object of the request. "from_name" only for a non-empty name; "diagnostics", a JSON
// string holding the diagnostics JSON, whenever diagnostics are given, even empty ones.
std::string requestBody(const Submission& submission, std::string_view appVersion, std::string_view osVersion);

// What the diagnostics count.
struct ModelCounts {
    long long interfaces = 0;           // every network service, hidden ones included
    long long interfacesConnected = 0;  // services whose link state has a link
    long long presets = 0;
    long long globalPresets = 0;
    long long consoleDevices = 0;

    bool operator==(const ModelCounts&) const = default;
};
// Compact JSON of the counts and of the raw values of the tools not in `hiddenTools`, in catalogue
// order. Nothing when it cannot be serialised.
std::optional<std::string> diagnostics(const ModelCounts& counts, const std::set<std::string>& hiddenTools);

inline constexpr std::string_view rejectedMessage = "The feedback service didn't accept it — please try again.";

// The outcome of a reply that arrived: nothing for success (status 200 to 299, body unread), else the
// message to show: the body's string member "error" verbatim, or `rejectedMessage`. `status` is none
// when the reply was not an HTTP reply.
std::optional<std::string> replyError(std::optional<int> status, std::string_view body);

}  // namespace Feedback
