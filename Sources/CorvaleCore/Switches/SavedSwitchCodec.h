#pragma once
// The stored list of a switch family's saved switches: one JSON text, an array of objects, each with the
// switch's "id" (a UUID) and "host", then "mac" and "name" and the family's own optional texts, each
// written only when set. Reading is all or nothing: any element that lacks a readable "id" or "host", or
// holds one of the record's keys with a value other than a text or null, makes the whole text unreadable
// (its owner then keeps it aside rather than lose the other switches). Keys it does not know are passed over.
//
// `Record` is an aggregate with `id`, `host`, `mac` and `name`, and a static `extraTexts()` naming its own
// optional texts and their keys, in the order they are read.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Foundation/Uuid.h"

namespace SavedSwitchCodec {

using Json = nlohmann::json;

// An optional text of a record and the key it is stored under.
template <class Record>
using Text = std::pair<const char*, std::optional<std::string> Record::*>;

// The elements of the stored text; nothing unless it is a JSON array.
std::optional<Json> elements(std::string_view text);
// An element's id and host; nothing unless it is an object with a UUID text under "id" and a text under "host".
std::optional<std::pair<Uuid, std::string>> identity(const Json& element);
// Reads the text under `key` into `into` (none when absent or null); false for a value of another type.
bool readText(const Json& element, const char* key, std::optional<std::string>& into);
// An element with the id and host, to which the set texts are added.
Json element(const Uuid& id, const std::string& host);
// Compact text; bytes that are not UTF-8 are written as replacement characters rather than failing.
std::string write(const Json& list);

template <class Record>
std::optional<std::vector<Record>> decode(std::string_view text) {
    const auto list = elements(text);
    if (!list) return std::nullopt;
    std::vector<Record> out;
    for (const Json& stored : *list) {
        const auto head = identity(stored);
        if (!head) return std::nullopt;
        Record record{};
        record.id = head->first;
        record.host = head->second;
        if (!readText(stored, "mac", record.mac) || !readText(stored, "name", record.name)) return std::nullopt;
        for (const auto& [key, field] : Record::extraTexts())
            if (!readText(stored, key, record.*field)) return std::nullopt;
        out.push_back(std::move(record));
    }
    return out;
}

template <class Record>
std::string encode(const std::vector<Record>& records) {
    Json list = Json::array();
    for (const Record& record : records) {
        Json stored = element(record.id, record.host);
        if (record.mac) stored["mac"] = *record.mac;
        if (record.name) stored["name"] = *record.name;
        for (const auto& [key, field] : Record::extraTexts())
            if (const auto& value = record.*field) stored[key] = *value;
        list.push_back(std::move(stored));
    }
    return write(list);
}

}  // namespace SavedSwitchCodec
