#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Console/ConsoleCatalogue.h"
#include "Console/ConsoleTemplate.h"

namespace {

using T = ConsoleDevice::Transport;

// Two templates: one with every optional field, one with none.
const char* const smallTable = R"({"templates": [
  {"id": "pjlink", "name": "PJLink projector", "category": "Projectors", "port": 4352, "transport": "TCP",
   "auth": "pjlink", "user": "admin", "onConnectHex": "0D", "keepaliveSeconds": 30,
   "keepalive": {"name": "Status", "payload": "%1POWR ?", "ending": "cr"},
   "commands": [{"name": "Power on", "payload": "%1POWR 1", "format": "text", "ending": "cr"},
                {"name": "Framed", "payload": "/go", "format": "osc", "checksum": "lengthPrefix", "path": "/x",
                 "httpMethod": "PUT"}],
   "notes": "Class 1.", "source": "https://example.invalid/pjlink"},
  {"id": "plain", "name": "Plain", "category": "Other", "port": 65535, "transport": "Telnet", "tls": true}
]})";

TEST(ConsoleCatalogue, ReadsTemplatesInFileOrderWithTheirFields) {
    const auto read = ConsoleCatalogue::read(smallTable);
    ASSERT_TRUE(read) << read.error();
    const auto& list = read.value();
    ASSERT_EQ(list.size(), 2u);
    const auto& pj = list[0];
    EXPECT_EQ(pj.id, "pjlink");
    EXPECT_EQ(pj.category, ConsoleTemplate::Category::projector);
    EXPECT_EQ(pj.port, 4352);
    EXPECT_EQ(pj.auth, ConsoleDevice::Auth::pjlink);
    EXPECT_EQ(pj.user, "admin");
    EXPECT_EQ(pj.onConnectHex, "0D");
    EXPECT_EQ(pj.keepaliveSeconds, 30);
    ASSERT_TRUE(pj.keepalive);
    EXPECT_EQ(pj.keepalive->payload, "%1POWR ?");
    ASSERT_EQ(pj.commands.size(), 2u);
    EXPECT_EQ(pj.commands[0].ending, ConsolePayload::LineEnding::cr);
    EXPECT_EQ(pj.commands[1].format, ConsolePayload::Format::osc);
    EXPECT_EQ(pj.commands[1].checksum, ConsolePayload::Checksum::lengthPrefix);
    EXPECT_EQ(pj.commands[1].ending, ConsolePayload::LineEnding::none);  // left out: none
    EXPECT_EQ(pj.commands[1].httpMethod, "PUT");
    EXPECT_EQ(pj.notes, "Class 1.");

    const auto& plain = list[1];
    EXPECT_EQ(plain.transport, T::telnet);
    EXPECT_TRUE(plain.tls);
    EXPECT_EQ(plain.auth, ConsoleDevice::Auth::none);
    EXPECT_TRUE(plain.commands.empty());
    EXPECT_EQ(plain.notes, "");
    EXPECT_EQ(plain.source, "");
    EXPECT_FALSE(plain.keepalive);
}

std::string oneTemplate(const std::string& fields) {
    return R"({"templates": [{"id": "a", "name": "A", "category": "Power", "port": 23, "transport": "TCP")" + fields + "}]}";
}

TEST(ConsoleCatalogue, ADamagedTableIsRefusedWithAMessageNamingTheFault) {
    struct Case {
        const char* what;
        std::string json;
        const char* inMessage;
    };
    const std::string twoWithOneId =
        R"({"templates": [{"id": "a", "name": "A", "category": "Power", "port": 23, "transport": "TCP"},
                          {"id": "a", "name": "B", "category": "Power", "port": 24, "transport": "TCP"}]})";
    const Case cases[] = {
        {"syntax error", "{\"templates\": [", ""},
        {"no list", "{}", "templates"},
        {"list of another type", R"({"templates": {}})", "templates"},
        {"repeated id", twoWithOneId, "templates[1].id"},
        {"empty id", R"({"templates": [{"id": "", "name": "A", "category": "Power", "port": 23, "transport": "TCP"}]})",
         "templates[0].id"},
        {"port 0", R"({"templates": [{"id": "a", "name": "A", "category": "Power", "port": 0, "transport": "TCP"}]})",
         "templates[0].port"},
        {"port 65536",
         R"({"templates": [{"id": "a", "name": "A", "category": "Power", "port": 65536, "transport": "TCP"}]})",
         "templates[0].port"},
        {"fractional port",
         R"({"templates": [{"id": "a", "name": "A", "category": "Power", "port": 23.5, "transport": "TCP"}]})",
         "templates[0].port"},
        {"unknown category",
         R"({"templates": [{"id": "a", "name": "A", "category": "Lighting", "port": 23, "transport": "TCP"}]})",
         "templates[0].category"},
        {"category in another case",
         R"({"templates": [{"id": "a", "name": "A", "category": "power", "port": 23, "transport": "TCP"}]})",
         "templates[0].category"},
        {"unknown transport",
         R"({"templates": [{"id": "a", "name": "A", "category": "Power", "port": 23, "transport": "SSH"}]})",
         "templates[0].transport"},
        {"unknown login", oneTemplate(R"(, "auth": "kerberos")"), "templates[0].auth"},
        {"command without payload", oneTemplate(R"(, "commands": [{"name": "x"}])"), "templates[0].commands[0].payload"},
        {"commands not a list", oneTemplate(R"(, "commands": {})"), "templates[0].commands"},
    };
    for (const auto& c : cases) {
        const auto read = ConsoleCatalogue::read(c.json);
        EXPECT_FALSE(read) << c.what;
        EXPECT_NE(read.error().find(c.inMessage), std::string::npos) << c.what << ": " << read.error();
    }
}

TEST(ConsoleCatalogue, PortsAtBothEndsOfTheRangeAreAccepted) {
    for (const char* port : {"1", "65535"}) {
        const auto read = ConsoleCatalogue::read(
            std::string(R"({"templates": [{"id": "a", "name": "A", "category": "Power", "transport": "UDP", "port": )") +
            port + "}]}");
        EXPECT_TRUE(read) << port << ": " << read.error();
    }
}

TEST(ConsoleCatalogue, FindTakesTheFirstExactId) {
    ConsoleTemplate first;
    first.id = "pjlink";
    first.name = "first";
    ConsoleTemplate second = first;
    second.name = "second";
    const std::vector<ConsoleTemplate> list{first, second};
    EXPECT_EQ(ConsoleCatalogue::find(list, std::string("pjlink"))->name, "first");
    EXPECT_FALSE(ConsoleCatalogue::find(list, std::string("PJLINK")));
    EXPECT_FALSE(ConsoleCatalogue::find(list, std::string("pjlink ")));
    EXPECT_FALSE(ConsoleCatalogue::find(list, std::nullopt));
    EXPECT_FALSE(ConsoleCatalogue::find({}, std::string("pjlink")));
}

TEST(ConsoleCatalogue, CategoryFromItsExactLabel) {
    using C = ConsoleTemplate::Category;
    EXPECT_EQ(ConsoleCatalogue::category("Audio, DSP & Amps"), C::audio);
    EXPECT_EQ(ConsoleCatalogue::category("Power"), C::power);
    EXPECT_EQ(ConsoleCatalogue::category("Displays & TVs"), C::display);
    for (const char* label : {"power", "Audio", "", "Other "}) EXPECT_FALSE(ConsoleCatalogue::category(label)) << label;
    // The nine categories in their fixed order.
    std::vector<std::string> labels;
    for (const auto c : allCases<C>()) labels.emplace_back(toRaw(c));
    EXPECT_EQ(labels, (std::vector<std::string>{"Displays & TVs", "Projectors", "PTZ Cameras", "Audio, DSP & Amps",
                                                "Shure & Wireless", "Switching & Video", "LED & Lighting", "Power", "Other"}));
}

ConsoleTemplate withCommands(const char* id) {
    ConsoleTemplate t;
    t.id = id;
    t.name = "Template name";
    t.port = 4352;
    t.transport = T::udp;
    t.auth = ConsoleDevice::Auth::sonyADCP;
    t.user = "admin";
    t.onConnectHex = "0D";
    ConsoleCommand on;
    on.id = Uuid::random();
    on.name = "On";
    on.payload = "ON";
    t.commands = {on, on};
    t.keepalive = on;
    t.keepaliveSeconds = 20;
    return t;
}

TEST(ConsoleTemplateMakeDevice, CopiesTheSettingsWithFreshIdentifiers) {
    const auto t = withCommands("sony-adcp");
    const auto a = t.makeDevice(std::nullopt, "10.0.0.5");
    const auto b = t.makeDevice(std::string("Stage left"), "");
    EXPECT_EQ(a.name, "Template name");
    EXPECT_EQ(b.name, "Stage left");
    EXPECT_EQ(a.host, "10.0.0.5");
    EXPECT_EQ(a.port, 4352);
    EXPECT_EQ(a.transport, T::udp);
    EXPECT_EQ(a.auth, ConsoleDevice::Auth::sonyADCP);
    EXPECT_EQ(a.user, "admin");
    EXPECT_EQ(a.onConnectHex, "0D");
    EXPECT_EQ(a.keepaliveSeconds, 20);
    EXPECT_EQ(a.templateID, "sony-adcp");
    EXPECT_FALSE(a.autoReplies);
    EXPECT_FALSE(a.tls);
    ASSERT_EQ(a.commands.size(), 2u);
    std::set<Uuid> ids{a.id, b.id, a.keepalive->id, b.keepalive->id, t.commands[0].id};
    for (const auto& c : a.commands) ids.insert(c.id);
    for (const auto& c : b.commands) ids.insert(c.id);
    EXPECT_EQ(ids.size(), 9u) << "every device, command and keep-alive gets an identifier of its own";
    EXPECT_EQ(a.commands[0].payload, "ON");
}

TEST(ConsoleTemplateMakeDevice, RackLinkAnswersTheControllersPing) {
    const auto device = withCommands("racklink").makeDevice(std::nullopt, "10.0.0.7");
    ASSERT_TRUE(device.autoReplies);
    EXPECT_EQ(*device.autoReplies,
              (std::map<std::string, std::string>{{"FE 03 00 01 01 03 FF", "FE 03 00 01 10 12 FF"}}));
}

TEST(ConsoleTemplateMakeDevice, ASecuredTemplateMakesAnHTTPSDevice) {
    auto t = withCommands("clickshare");
    t.tls = true;
    EXPECT_EQ(t.makeDevice(std::nullopt, "h").tls, true);
}

}  // namespace
