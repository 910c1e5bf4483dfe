#include "Console/ConsoleCatalogue.h"

#include <set>

namespace ConsoleCatalogue {
namespace {

using JsonRead::Failure;
using JsonRead::Json;

ConsoleCommand readCommand(const Json& json) {
    if (!json.is_object()) JsonRead::failType(json, "an object");
    ConsoleCommand command;
    command.name = JsonRead::required<std::string>(json, "name");
    command.payload = JsonRead::required<std::string>(json, "payload");
    command.format = JsonRead::optional<ConsolePayload::Format>(json, "format").value_or(ConsolePayload::Format::text);
    command.ending = JsonRead::optional<ConsolePayload::LineEnding>(json, "ending").value_or(ConsolePayload::LineEnding::none);
    command.checksum = JsonRead::optional<ConsolePayload::Checksum>(json, "checksum");
    command.path = JsonRead::optional<std::string>(json, "path");
    command.httpMethod = JsonRead::optional<std::string>(json, "httpMethod");
    return command;
}

ConsoleTemplate readTemplate(const Json& json) {
    if (!json.is_object()) JsonRead::failType(json, "an object");
    ConsoleTemplate t;
    t.id = JsonRead::required<std::string>(json, "id");
    if (t.id.empty()) JsonRead::at("id", []() -> int { throw Failure("the id is empty"); });
    t.name = JsonRead::required<std::string>(json, "name");
    if (t.name.empty()) JsonRead::at("name", []() -> int { throw Failure("the name is empty"); });
    t.category = JsonRead::required<ConsoleTemplate::Category>(json, "category");
    const auto port = JsonRead::required<std::int64_t>(json, "port");
    if (port < 1 || port > 65535)
        JsonRead::at("port", []() -> int { throw Failure("the port is not in 1–65535"); });
    t.port = static_cast<int>(port);
    t.transport = JsonRead::required<ConsoleDevice::Transport>(json, "transport");
    t.tls = JsonRead::optional<bool>(json, "tls").value_or(false);
    t.auth = JsonRead::optional<ConsoleDevice::Auth>(json, "auth").value_or(ConsoleDevice::Auth::none);
    t.user = JsonRead::optional<std::string>(json, "user");
    t.onConnectHex = JsonRead::optional<std::string>(json, "onConnectHex");
    if (const Json* keepalive = JsonRead::find(json, "keepalive"))
        t.keepalive = JsonRead::at("keepalive", [&] { return readCommand(*keepalive); });
    t.keepaliveSeconds = JsonRead::optional<std::int64_t>(json, "keepaliveSeconds");
    if (const Json* commands = JsonRead::find(json, "commands")) {
        JsonRead::at("commands", [&] {
            if (!commands->is_array()) JsonRead::failType(*commands, "an array");
            for (std::size_t i = 0; i < commands->size(); ++i)
                t.commands.push_back(JsonRead::at(JsonRead::indexSegment(i), [&] { return readCommand((*commands)[i]); }));
            return 0;
        });
    }
    t.notes = JsonRead::optional<std::string>(json, "notes").value_or(std::string());
    t.source = JsonRead::optional<std::string>(json, "source").value_or(std::string());
    return t;
}

std::vector<ConsoleTemplate> readAll(const Json& document) {
    if (!document.is_object()) JsonRead::failType(document, "an object");
    const Json* list = JsonRead::find(document, "templates");
    if (!list) JsonRead::at("templates", []() -> int { throw Failure("required key is missing"); });
    return JsonRead::at("templates", [&] {
        if (!list->is_array()) JsonRead::failType(*list, "an array");
        std::vector<ConsoleTemplate> templates;
        std::set<std::string> seen;
        for (std::size_t i = 0; i < list->size(); ++i) {
            templates.push_back(JsonRead::at(JsonRead::indexSegment(i), [&] {
                auto t = readTemplate((*list)[i]);
                if (!seen.insert(t.id).second)
                    JsonRead::at("id", [&]() -> int { throw Failure("the id \"" + t.id + "\" is used twice"); });
                return t;
            }));
        }
        return templates;
    });
}

}  // namespace

JsonRead::Result<std::vector<ConsoleTemplate>> read(std::string_view json) {
    try {
        return readAll(JsonRead::parse(json));
    } catch (const Failure& failure) {
        return JsonRead::Result<std::vector<ConsoleTemplate>>::failure(failure.message());
    } catch (const nlohmann::json::exception& e) {
        return JsonRead::Result<std::vector<ConsoleTemplate>>::failure(e.what());
    }
}

std::optional<ConsoleTemplate> find(const std::vector<ConsoleTemplate>& templates, const std::optional<std::string>& id) {
    if (!id) return std::nullopt;
    for (const auto& t : templates)
        if (t.id == *id) return t;
    return std::nullopt;
}

std::optional<ConsoleTemplate::Category> category(std::string_view label) { return fromRaw<ConsoleTemplate::Category>(label); }

}  // namespace ConsoleCatalogue
