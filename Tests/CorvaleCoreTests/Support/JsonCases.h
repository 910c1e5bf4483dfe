#pragma once
// Table-driven checks of how a record reads when one key of a valid object is changed or removed.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Foundation/JsonRead.h"

namespace JsonCases {

struct KeyCase {
    const char* label;
    const char* key;
    nlohmann::json value;
    bool ok;
};

// Each case replaces one key's value; a failure must name that key.
template <typename T>
void expectReadings(const char* validJson, const std::vector<KeyCase>& cases) {
    for (const auto& c : cases) {
        nlohmann::json json = nlohmann::json::parse(validJson);
        json[c.key] = c.value;
        const auto decoded = JsonRead::decode<T>(json);
        EXPECT_EQ(decoded.ok(), c.ok) << c.label << ": " << decoded.error();
        if (!c.ok) {
            EXPECT_TRUE(decoded.error().starts_with(c.key)) << decoded.error();
        }
    }
}

// Each key, missing or null, fails the record.
template <typename T>
void expectRequired(const char* validJson, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        nlohmann::json missing = nlohmann::json::parse(validJson);
        missing.erase(key);
        const auto withoutKey = JsonRead::decode<T>(missing);
        EXPECT_FALSE(withoutKey) << "missing " << key;
        EXPECT_EQ(withoutKey.error(), std::string(key) + ": required key is missing");

        nlohmann::json null = nlohmann::json::parse(validJson);
        null[key] = nullptr;
        const auto nullKey = JsonRead::decode<T>(null);
        EXPECT_FALSE(nullKey) << "null " << key;
        EXPECT_EQ(nullKey.error(), std::string(key) + ": required value is null");
    }
}

}  // namespace JsonCases
