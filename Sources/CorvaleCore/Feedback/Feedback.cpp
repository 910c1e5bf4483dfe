#include "Feedback/Feedback.h"

#include <nlohmann/json.hpp>

#include "Foundation/JsonRead.h"
#include "Foundation/Text.h"
#include "Shell/Tool.h"

namespace Feedback {
namespace {

using Json = nlohmann::ordered_json;

// Replaces invalid UTF-8 rather than throwing: the texts come from the user and the service.
std::string dumpCompact(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace

const std::array<Category, 5>& categories() {
    static const std::array<Category, 5> list = {{
        {"bug", "Bug"},
        {"feature", "Feature request"},
        {"device", "Device request"},
        {"question", "Question"},
        {"praise", "Praise"},
    }};
    return list;
}

std::string_view messageLabel(std::string_view category) {
    return category == "device" ? "Which device (make + model), and what would you like to control?"
                                : "What's going on?";
}

bool isValid(std::string_view email, std::string_view message) {
    return email.find('@') != std::string_view::npos && email.find('.') != std::string_view::npos &&
           !Text::trimmedAll(message).empty();
}

Submission prepare(std::string_view email, std::string_view name, std::string category, std::string subject,
                   std::string message, std::optional<std::string> diagnostics) {
    Submission s;
    s.email = Text::trimmed(email);
    std::string trimmedName = Text::trimmed(name);
    if (!trimmedName.empty()) s.name = std::move(trimmedName);
    s.category = std::move(category);
    s.subject = std::move(subject);
    s.body = std::move(message);
    s.diagnostics = std::move(diagnostics);
    return s;
}

std::string appVersion(const std::optional<std::string>& shortVersion, const std::optional<std::string>& build) {
    return shortVersion.value_or("?") + " (" + build.value_or("?") + ")";
}

std::string requestBody(const Submission& s, std::string_view appVersion, std::string_view osVersion) {
    Json body = Json::object();
    body["product"] = "Vantrel";
    body["from_email"] = s.email;
    body["category"] = s.category;
    body["subject"] = s.subject;
    body["body"] = s.body;
    body["app_version"] = std::string(appVersion);
    body["os_version"] = std::string(osVersion);
    if (s.name && !s.name->empty()) body["from_name"] = *s.name;
    if (s.diagnostics) body["diagnostics"] = *s.diagnostics;
    return dumpCompact(body);
}

std::optional<std::string> diagnostics(const ModelCounts& counts, const std::set<std::string>& hiddenTools) {
    Json tools = Json::array();
    for (Tool tool : Tool::allCases())
        if (!hiddenTools.contains(std::string(tool.rawValue()))) tools.push_back(std::string(tool.rawValue()));
    Json d = Json::object();
    d["interfaces"] = counts.interfaces;
    d["interfacesConnected"] = counts.interfacesConnected;
    d["presets"] = counts.presets;
    d["globalPresets"] = counts.globalPresets;
    d["consoleDevices"] = counts.consoleDevices;
    d["toolsShown"] = std::move(tools);
    try {
        return d.dump();
    } catch (const Json::exception&) {
        return std::nullopt;
    }
}

std::optional<std::string> replyError(std::optional<int> status, std::string_view body) {
    if (status && *status >= 200 && *status <= 299) return std::nullopt;
    const auto reply = JsonRead::parseLimited(body);
    if (reply && reply->is_object()) {
        const auto it = reply->find("error");
        if (it != reply->end() && it->is_string()) return it->get<std::string>();
    }
    return std::string(rejectedMessage);
}

}  // namespace Feedback
