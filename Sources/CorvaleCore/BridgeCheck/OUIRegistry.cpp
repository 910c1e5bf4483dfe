#include "BridgeCheck/OUIRegistry.h"

#include <algorithm>
#include <map>

#include "Foundation/Text.h"

namespace OUIRegistry {

std::vector<std::vector<std::string>> parseCSV(std::string_view csv) {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    bool quoted = false;
    bool fieldStarted = false;  // a record holds at least one field once anything was read for it

    const auto endField = [&] {
        record.push_back(std::move(field));
        field.clear();
        fieldStarted = false;
    };
    const auto endRecord = [&] {
        if (fieldStarted || !record.empty()) endField();
        if (!record.empty()) records.push_back(std::move(record));
        record.clear();
    };

    for (std::size_t i = 0; i < csv.size(); ++i) {
        const char c = csv[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < csv.size() && csv[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        switch (c) {
        case '"':
            quoted = true;
            fieldStarted = true;
            break;
        case ',':
            endField();
            fieldStarted = true;  // a separator means a field follows, even an empty one
            break;
        case '\r':
            if (i + 1 < csv.size() && csv[i + 1] == '\n') break;  // the LF ends the record
            field += c;
            fieldStarted = true;
            break;
        case '\n':
            endRecord();
            break;
        default:
            field += c;
            fieldStarted = true;
        }
    }
    endRecord();
    return records;
}

namespace {

bool isHexKey(const std::string& key) {
    return key.size() == 6 && std::all_of(key.begin(), key.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
           });
}

std::string cleanName(const std::string& name) {
    std::string out = name;
    std::replace_if(out.begin(), out.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
    return Text::trimmed(out);
}

}  // namespace

std::string tsv(std::string_view csv) {
    const auto records = parseCSV(csv);
    if (records.empty()) return {};
    const auto& header = records.front();
    const auto column = [&](std::string_view name) -> std::ptrdiff_t {
        const auto it = std::find_if(header.begin(), header.end(),
                                     [&](const std::string& h) { return Text::trimmed(h) == name; });
        return it == header.end() ? -1 : it - header.begin();
    };
    const std::ptrdiff_t keyColumn = column("Assignment");
    const std::ptrdiff_t nameColumn = column("Organization Name");
    if (keyColumn < 0 || nameColumn < 0) return {};

    std::map<std::string, std::string> rows;  // sorted by key; a later row replaces an earlier one
    for (std::size_t r = 1; r < records.size(); ++r) {
        const auto& record = records[r];
        if (std::size_t(std::max(keyColumn, nameColumn)) >= record.size()) continue;
        std::string key = Text::trimmed(record[std::size_t(keyColumn)]);
        for (char& c : key)
            if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        if (!isHexKey(key)) continue;
        rows.insert_or_assign(std::move(key), cleanName(record[std::size_t(nameColumn)]));
    }

    std::string out;
    out.reserve(rows.size() * 32);
    for (const auto& [key, name] : rows) {
        out += key;
        out += '\t';
        out += name;
        out += '\n';
    }
    return out;
}

}  // namespace OUIRegistry
