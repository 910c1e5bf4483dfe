#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Console/Console.h"
#include "Support/JsonCases.h"
#include "Foundation/JsonRead.h"

namespace {

using Json = nlohmann::json;
using JsonCases::expectReadings;
using JsonCases::expectRequired;

const char* const sixKeys = R"({"id": "5d1c7a52-0000-4000-8000-00000000abcd", "name": "Projector", "host": "10.0.0.9",
  "port": 4352, "transport": "TCP", "commands": []})";

const char* const commandJson = R"({"id": "6e2d8b63-0000-4000-8000-00000000beef", "name": "Power on",
  "payload": "%1POWR 1", "format": "text", "ending": "cr"})";

TEST(ConsoleDevice, SixRequiredKeysRoundTrip) {
    const auto decoded = JsonRead::decode<ConsoleDevice>(Json::parse(sixKeys));
    ASSERT_TRUE(decoded) << decoded.error();
    const ConsoleDevice& d = decoded.value();
    EXPECT_EQ(d.name, "Projector");
    EXPECT_EQ(d.port, 4352);
    EXPECT_EQ(d.transport, ConsoleDevice::Transport::tcp);
    EXPECT_TRUE(d.commands.empty());
    EXPECT_EQ(d.auth, std::nullopt);
    EXPECT_EQ(d.tls, std::nullopt);
    EXPECT_EQ(d.autoReplies, std::nullopt);
    EXPECT_EQ(d.keepalive, std::nullopt);
    Json expected = Json::parse(sixKeys);
    expected["id"] = "5D1C7A52-0000-4000-8000-00000000ABCD";
    EXPECT_EQ(Json(d), expected);
}

TEST(ConsoleDevice, PJLinkExampleRoundTrips) {
    Json device = Json::parse(sixKeys);
    device["id"] = "5D1C7A52-0000-4000-8000-00000000ABCD";
    device["auth"] = "pjlink";
    device["commands"] = Json::array({Json::parse(commandJson)});
    device["commands"][0]["id"] = "6E2D8B63-0000-4000-8000-00000000BEEF";
    const auto decoded = JsonRead::decode<ConsoleDevice>(device);
    ASSERT_TRUE(decoded) << decoded.error();
    EXPECT_EQ(decoded.value().auth, ConsoleDevice::Auth::pjlink);
    ASSERT_EQ(decoded.value().commands.size(), 1u);
    const ConsoleCommand& c = decoded.value().commands[0];
    EXPECT_EQ(c.payload, "%1POWR 1");
    EXPECT_EQ(c.format, ConsolePayload::Format::text);
    EXPECT_EQ(c.ending, ConsolePayload::LineEnding::cr);
    EXPECT_EQ(c.checksum, std::nullopt);
    EXPECT_EQ(c.path, std::nullopt);
    EXPECT_EQ(c.httpMethod, std::nullopt);
    EXPECT_EQ(Json(decoded.value()), device);
}

TEST(ConsoleDevice, EveryOptionalRoundTrips) {
    const auto keepalive = JsonRead::decode<ConsoleCommand>(Json::parse(commandJson)).value();
    ConsoleDevice d = JsonRead::decode<ConsoleDevice>(Json::parse(sixKeys)).value();
    d.commands = {keepalive};
    d.commands[0].checksum = ConsolePayload::Checksum::lengthPrefix;
    d.commands[0].path = "/api";
    d.commands[0].httpMethod = "PUT";
    d.auth = ConsoleDevice::Auth::none;
    d.user = "";
    d.onConnectHex = "0xAB";
    d.keepalive = keepalive;
    d.keepaliveSeconds = 0;
    d.mac = "00:11:22:33:44:55";
    d.autoReplies = std::map<std::string, std::string>{};
    d.templateID = "pjlink-generic";
    d.tls = false;
    const Json written = d;
    for (const char* key : {"auth", "user", "onConnectHex", "keepalive", "keepaliveSeconds", "mac", "autoReplies",
                            "templateID", "tls"})
        EXPECT_TRUE(written.contains(key)) << key;
    EXPECT_EQ(written["tls"], false);
    EXPECT_EQ(written["keepaliveSeconds"], 0);
    EXPECT_EQ(written["autoReplies"], Json::object());
    EXPECT_EQ(written["commands"][0]["checksum"], "lengthPrefix");
    EXPECT_EQ(JsonRead::decode<ConsoleDevice>(written).value(), d);
}

TEST(ConsoleDevice, ReadingVariants) {
    expectReadings<ConsoleDevice>(sixKeys, {
        {"lower-case transport", "transport", "tcp", false},
        {"transport telnet", "transport", "telnet", false},
        {"transport Telnet", "transport", "Telnet", true},
        {"transport WebSocket", "transport", "WebSocket", true},
        {"transport HTTP", "transport", "HTTP", true},
        {"auth PJLink", "auth", "PJLink", false},
        {"auth telnetLogin", "auth", "telnetLogin", true},
        {"auth null", "auth", nullptr, true},
        {"port 70000", "port", 70000, true},
        {"port negative", "port", -1, true},
        {"port 12.5", "port", 12.5, false},
        {"port as text", "port", "4352", false},
        {"port null", "port", nullptr, false},
        {"keepaliveSeconds 0", "keepaliveSeconds", 0, true},
        {"keepaliveSeconds 1.5", "keepaliveSeconds", 1.5, false},
        {"tls false", "tls", false, true},
        {"tls as number", "tls", 1, false},
        {"autoReplies empty", "autoReplies", Json::object(), true},
        {"autoReplies with a number", "autoReplies", {{"AA", 1}}, false},
        {"autoReplies as a list", "autoReplies", Json::array(), false},
        {"commands null", "commands", nullptr, false},
        {"commands object", "commands", Json::object(), false},
        {"keepalive without ending", "keepalive", {{"id", "6E2D8B63-0000-4000-8000-00000000BEEF"}, {"name", "k"},
                                                    {"payload", ""}, {"format", "hex"}}, false},
        {"unknown key", "futureKey", "x", true},
    });
    expectRequired<ConsoleDevice>(sixKeys, {"id", "name", "host", "port", "transport", "commands"});
}

TEST(ConsoleDevice, UnknownKeyIsDroppedOnWrite) {
    Json device = Json::parse(sixKeys);
    device["futureKey"] = {1, 2};
    const Json written = JsonRead::decode<ConsoleDevice>(device).value();
    EXPECT_FALSE(written.contains("futureKey"));
}

TEST(ConsoleCommand, ReadingVariants) {
    expectReadings<ConsoleCommand>(commandJson, {
        {"checksum none", "checksum", "none", true},
        {"checksum viscaIP", "checksum", "viscaIP", true},
        {"checksum wrong case", "checksum", "VISCAIP", false},
        {"checksum unknown", "checksum", "crc16", false},
        {"format hex", "format", "hex", true},
        {"format osc", "format", "osc", true},
        {"format Text", "format", "Text", false},
        {"ending null (the NUL ending)", "ending", "null", true},
        {"ending JSON null", "ending", nullptr, false},
        {"ending CRLF", "ending", "CRLF", false},
        {"path empty", "path", "", true},
        {"httpMethod number", "httpMethod", 1, false},
        {"payload number", "payload", 1, false},
    });
    expectRequired<ConsoleCommand>(commandJson, {"id", "name", "payload", "format", "ending"});
}

TEST(ConsoleCommand, AbsentChecksumAndNoneStayApart) {
    Json withNone = Json::parse(commandJson);
    withNone["checksum"] = "none";
    const auto absent = JsonRead::decode<ConsoleCommand>(Json::parse(commandJson)).value();
    const auto none = JsonRead::decode<ConsoleCommand>(withNone).value();
    EXPECT_NE(absent, none);
    EXPECT_FALSE(Json(absent).contains("checksum"));
    EXPECT_EQ(Json(none)["checksum"], "none");
}

TEST(ConsoleRawValues, TablesInDeclaredOrder) {
    const auto rawTexts = [](auto cases) {
        std::vector<std::string> out;
        for (auto c : cases) out.emplace_back(toRaw(c));
        return out;
    };
    EXPECT_EQ(rawTexts(allCases<ConsoleDevice::Transport>()),
              (std::vector<std::string>{"TCP", "UDP", "Telnet", "WebSocket", "HTTP"}));
    EXPECT_EQ(rawTexts(allCases<ConsoleDevice::Auth>()),
              (std::vector<std::string>{"none", "pjlink", "panasonic", "sonyADCP", "httpBasic", "obs",
                                        "telnetLogin"}));
    EXPECT_EQ(rawTexts(allCases<ConsolePayload::Format>()), (std::vector<std::string>{"text", "hex", "osc"}));
    EXPECT_EQ(rawTexts(allCases<ConsolePayload::LineEnding>()),
              (std::vector<std::string>{"none", "cr", "lf", "crlf", "null"}));
    EXPECT_EQ(rawTexts(allCases<ConsolePayload::Checksum>()),
              (std::vector<std::string>{"none", "samsungMDC", "necBCC", "sumAll", "novastar", "xorAll", "viscaIP",
                                        "rackLink", "lengthPrefix"}));
    for (auto auth : allCases<ConsoleDevice::Auth>()) EXPECT_EQ(fromRaw<ConsoleDevice::Auth>(toRaw(auth)), auth);
}

TEST(ConsoleRawValues, AuthLabels) {
    std::vector<std::string> labels;
    for (auto auth : allCases<ConsoleDevice::Auth>()) labels.emplace_back(label(auth));
    EXPECT_EQ(labels, (std::vector<std::string>{"None", "PJLink password", "Panasonic NTCONTROL", "Sony ADCP password",
                                                "HTTP user + password", "OBS WebSocket",
                                                "Telnet login (user + password)"}));
}

}  // namespace
