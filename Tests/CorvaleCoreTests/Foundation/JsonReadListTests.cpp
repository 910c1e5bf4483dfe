// A saved list read record by record: a record that cannot be read is left out, with where and why, and the
// others are used in their order; only a text that is no JSON array reads as nothing.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Foundation/JsonRead.h"

namespace JsonReadListTests {

struct Entry {
    std::string host;
    std::int64_t port = 0;
    bool operator==(const Entry&) const = default;
};

void from_json(const nlohmann::json& json, Entry& entry) {
    entry.host = JsonRead::required<std::string>(json, "host");
    entry.port = JsonRead::required<std::int64_t>(json, "port");
}

struct ListCase {
    const char* label;
    const char* text;
    std::optional<std::vector<Entry>> items;  // nothing: the text reads as no list
    std::vector<std::string> leftOut;
};

TEST(JsonReadList, ARecordThatCannotBeReadCostsThatRecordAlone) {
    const Entry a{"a", 1};
    const Entry c{"c", 3};
    const ListCase cases[] = {
        {"all good", R"([{"host":"a","port":1},{"host":"c","port":3}])", std::vector<Entry>{a, c}, {}},
        {"empty", "[]", std::vector<Entry>{}, {}},
        {"a wrong type between good ones", R"([{"host":"a","port":1},{"host":"b","port":"2"},{"host":"c","port":3}])",
         std::vector<Entry>{a, c}, {"[1].port: expected an integer, found string"}},
        {"a missing key first", R"([{"host":"b"},{"host":"c","port":3}])", std::vector<Entry>{c},
         {"[0].port: required key is missing"}},
        {"a record of another shape", R"([{"host":"a","port":1},7,null])", std::vector<Entry>{a},
         {"[1]: expected an object, found number", "[2]: expected an object, found null"}},
        {"none readable", R"([{"port":1},{"host":"b","port":2.5}])", std::vector<Entry>{},
         {"[0].host: required key is missing", "[1].port: expected an integer, found number"}},
        {"an object", R"({"host":"a","port":1})", std::nullopt, {}},
        {"not JSON", R"([{"host":"a","port":1},)", std::nullopt, {}},
        {"nothing", "", std::nullopt, {}},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.label);
        const auto read = JsonRead::decodeList<Entry>(c.text);
        ASSERT_EQ(read.has_value(), c.items.has_value());
        if (!read) continue;
        EXPECT_EQ(read->items, *c.items);
        EXPECT_EQ(read->leftOut, c.leftOut);
        EXPECT_EQ(read->whole(), c.leftOut.empty());
    }
}

}  // namespace JsonReadListTests
