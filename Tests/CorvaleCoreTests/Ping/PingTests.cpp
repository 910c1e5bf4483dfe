#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "Foundation/JsonRead.h"
#include "Ping/Ping.h"

namespace {

using Json = nlohmann::json;

const char* const groupJson = R"({"id": "11111111-2222-4333-8444-555555555555", "name": "Stage left",
  "targets": [{"id": "aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee", "name": "", "host": " 10.0.0.5 "},
              {"id": "AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEF", "name": "Switch", "host": "switch.local"}]})";

TEST(PingGroup, JsonRoundTrip) {
    const auto decoded = JsonRead::decode<PingGroup>(Json::parse(groupJson));
    ASSERT_TRUE(decoded) << decoded.error();
    const PingGroup& g = decoded.value();
    EXPECT_EQ(g.name, "Stage left");
    ASSERT_EQ(g.targets.size(), 2u);
    EXPECT_EQ(g.targets[0].host, " 10.0.0.5 ");
    EXPECT_EQ(g.targets[0].name, "");
    const Json written = g;
    EXPECT_EQ(written["targets"][0]["id"], "AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE");
    EXPECT_EQ(written["id"], "11111111-2222-4333-8444-555555555555");
    EXPECT_EQ(JsonRead::decode<PingGroup>(written).value(), g);
}

TEST(PingGroup, JsonFailures) {
    struct Case {
        const char* label;
        std::function<void(Json&)> change;
        bool ok;
    };
    const Case cases[] = {
        {"empty targets", [](Json& j) { j["targets"] = Json::array(); }, true},
        {"target without name", [](Json& j) { j["targets"][1].erase("name"); }, false},
        {"target with null host", [](Json& j) { j["targets"][0]["host"] = nullptr; }, false},
        {"target id not a UUID", [](Json& j) { j["targets"][0]["id"] = "1"; }, false},
        {"targets missing", [](Json& j) { j.erase("targets"); }, false},
        {"targets null", [](Json& j) { j["targets"] = nullptr; }, false},
        {"name missing", [](Json& j) { j.erase("name"); }, false},
        {"id missing", [](Json& j) { j.erase("id"); }, false},
        {"target is a string", [](Json& j) { j["targets"][0] = "10.0.0.5"; }, false},
    };
    for (const auto& c : cases) {
        Json json = Json::parse(groupJson);
        c.change(json);
        const auto decoded = JsonRead::decode<PingGroup>(json);
        EXPECT_EQ(decoded.ok(), c.ok) << c.label << ": " << decoded.error();
    }
    Json json = Json::parse(groupJson);
    json["targets"][1].erase("name");
    EXPECT_EQ(JsonRead::decode<PingGroup>(json).error(), "targets[1].name: required key is missing");
}

}  // namespace

namespace {

TEST(Ping, LocalInterface) {
    const std::vector<Ping::NamedSubnet> subnets{
        {"Broken", "10.0.0.1", "not a mask"},
        {"Stage", "10.0.0.1", "255.255.255.0"},
        {"Wide", "10.0.0.2", "255.0.0.0"},
        {"Alias", "169.254.77.250", "255.255.0.0"},
    };
    const struct {
        const char* host;
        std::optional<std::string> name;
    } cases[] = {
        {"10.0.0.77", "Stage"},        // the first that holds it, in list order
        {"10.9.9.9", "Wide"},
        {"169.254.10.20", "Alias"},
        {"192.168.5.7", std::nullopt},
        {"10.0.0", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Ping::localInterface(c.host, subnets), c.name) << c.host;
    EXPECT_EQ(Ping::localInterface("10.0.0.5", {}), std::nullopt);
}

}  // namespace
