#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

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

using Kind = PingOutcome::Kind;

TEST(PingCommand, ArgumentsOfBothForms) {
    using Args = std::vector<std::string>;
    // The host goes as typed, after "--", so that a host text is never read as an option.
    EXPECT_EQ(Ping::arguments("10.0.0.5", 800), (Args{"-c", "1", "-W", "800", "-n", "--", "10.0.0.5"}));
    EXPECT_EQ(Ping::arguments(" 10.0.0.5 ", 800).back(), " 10.0.0.5 ");
    EXPECT_EQ(Ping::arguments("-c 100000", 500), (Args{"-c", "1", "-W", "500", "-n", "--", "-c 100000"}));
    EXPECT_EQ(Ping::arguments("10.0.0.5", 600, std::string("en7")),
              (Args{"-b", "en7", "-c", "1", "-W", "600", "-n", "--", "10.0.0.5"}));

    // Linux: seconds for -W, -I for the interface (never -b, which allows broadcasts there).
    EXPECT_EQ(Ping::linuxArguments("127.0.0.1", 800), (Args{"-c", "1", "-W", "0.8", "-n", "--", "127.0.0.1"}));
    EXPECT_EQ(Ping::linuxArguments("127.0.0.1", 600, std::string("eth0")),
              (Args{"-c", "1", "-W", "0.6", "-n", "-I", "eth0", "--", "127.0.0.1"}));
    const struct {
        int ms;
        const char* seconds;
    } waits[] = {{1000, "1"}, {1500, "1.5"}, {1234, "1.234"}, {1, "0.001"}, {0, "0.001"}};
    for (const auto& w : waits) EXPECT_EQ(Ping::linuxArguments("h", w.ms)[3], w.seconds) << w.ms;
}

TEST(PingCommand, MacReplies) {
    const struct {
        const char* output;
        int status;
        PingOutcome expected;
    } cases[] = {
        {"PING 10.0.0.5 (10.0.0.5): 56 data bytes\n64 bytes from 10.0.0.5: icmp_seq=0 ttl=64 time=0.512 ms\n", 0,
         PingOutcome::reply(0.512)},
        {"ping: cannot resolve nosuchhost: Unknown host\n", 68, PingOutcome::unresolved()},
        {"ping: cannot resolve nosuchhost: Unknown host\n", 2, PingOutcome::unresolved()},
        {"", 68, PingOutcome::unresolved()},
        {"Request timeout for icmp_seq 0\n", 2, PingOutcome::timeout()},
        {"", 0, PingOutcome::timeout()},
        {"64 bytes from 10.0.0.5: icmp_seq=0 ttl=64 time=12 ms", 0, PingOutcome::reply(12)},
        {"64 bytes from 10.0.0.5: icmp_seq=0 ttl=64 time=ms", 0, PingOutcome::timeout()},
        {"64 bytes from 10.0.0.5: icmp_seq=0 ttl=64 time=1.2.3 ms", 0, PingOutcome::timeout()},
        {"64 bytes from 10.0.0.5: icmp_seq=0 ttl=64 time=. ms", 0, PingOutcome::timeout()},
        {"time=3.5 ms\ntime=9.0 ms\n", 0, PingOutcome::reply(3.5)},
        // A reply line wins over a failing status; the text ends right after the number.
        {"64 bytes from 10.0.0.5: icmp_seq=0 ttl=64 time=7.25", 2, PingOutcome::reply(7.25)},
        // Signs and exponents are not part of the number.
        {"time=-1 ms", 0, PingOutcome::timeout()},
        {"time=1e3 ms", 0, PingOutcome::reply(1)},
    };
    for (const auto& c : cases) EXPECT_EQ(Ping::parse(c.output, c.status), c.expected) << c.output;
}

TEST(PingCommand, LinuxReplies) {
    const struct {
        const char* output;
        int status;
        PingOutcome expected;
    } cases[] = {
        {"PING 127.0.0.1 (127.0.0.1) 56(84) bytes of data.\n64 bytes from 127.0.0.1: icmp_seq=1 ttl=64 time=0.032 ms\n\n"
         "--- 127.0.0.1 ping statistics ---\n1 packets transmitted, 1 received, 0% packet loss, time 0ms\n"
         "rtt min/avg/max/mdev = 0.032/0.032/0.032/0.000 ms\n",
         0, PingOutcome::reply(0.032)},
        {"PING 10.9.9.9 (10.9.9.9) 56(84) bytes of data.\n\n--- 10.9.9.9 ping statistics ---\n"
         "1 packets transmitted, 0 received, 100% packet loss, time 0ms\n\n",
         1, PingOutcome::timeout()},
        {"ping: nosuchhost.invalid: Name or service not known\n", 2, PingOutcome::unresolved()},
        {"ping: printer.local: Temporary failure in name resolution\n", 2, PingOutcome::unresolved()},
        {"ping: unknown host nosuchhost\n", 2, PingOutcome::unresolved()},
        // The Mac's words are still understood.
        {"ping: cannot resolve nosuchhost: Unknown host\n", 68, PingOutcome::unresolved()},
        // A missing interface is no reply, not an unknown host.
        {"ping: SO_BINDTODEVICE en7: No such device\n", 2, PingOutcome::timeout()},
        // Several pings sent, some lost: the first reply counts.
        {"64 bytes from 127.0.0.1: icmp_seq=2 ttl=64 time=0.041 ms\n\n--- 127.0.0.1 ping statistics ---\n"
         "3 packets transmitted, 1 received, 66.6667% packet loss, time 2030ms\n",
         1, PingOutcome::reply(0.041)},
    };
    for (const auto& c : cases) EXPECT_EQ(Ping::parseLinux(c.output, c.status), c.expected) << c.output;
    // The Mac's reading does not know Linux's words.
    EXPECT_EQ(Ping::parse("ping: nosuchhost.invalid: Name or service not known\n", 2).kind, Kind::timeout);
}

TEST(PingCommand, OutcomeEquality) {
    EXPECT_EQ(PingOutcome::reply(1.5), PingOutcome::reply(1.5));
    EXPECT_NE(PingOutcome::reply(1.5), PingOutcome::reply(1.25));
    EXPECT_NE(PingOutcome::timeout(), PingOutcome::unresolved());
    EXPECT_NE(PingOutcome::reply(0), PingOutcome::timeout());
}

TEST(PingCommand, LocalInterface) {
    const std::vector<Ping::NamedSubnet> subnets{{"en0", "10.1.0.5", "255.255.0.0"}, {"en5", "10.1.2.9", "255.255.255.0"}};
    const struct {
        const char* host;
        std::vector<Ping::NamedSubnet> among;
        std::optional<std::string> expected;
    } cases[] = {
        {"10.1.2.3", subnets, "en0"},  // the first match, though en5 is narrower
        {"10.2.0.1", subnets, std::nullopt},
        {"printer.local", subnets, std::nullopt},
        {"10.1.2.3", {}, std::nullopt},
        {"", subnets, std::nullopt},
        {" 10.1.2.3\t", subnets, "en0"},  // the address reader takes blanks around it
        {"192.168.7.7", {{"any", "10.0.0.1", "0.0.0.0"}}, "any"},
        {"10.1.2.3", {{"prefix", "10.1.2.9", "/24"}, {"plain", "10.1.2.9", "24"}, {"en9", "10.1.2.1", "255.255.255.0"}}, "en9"},
        {"10.1.2.3", {{"bad", "10.1.2", "255.255.255.0"}, {"en9", "10.1.2.1", "255.255.255.0"}}, "en9"},
    };
    for (const auto& c : cases) EXPECT_EQ(Ping::localInterface(c.host, c.among), c.expected) << c.host;
    // A second list: an unreadable mask is passed over; a wide subnet and a link-local alias match.
    const std::vector<Ping::NamedSubnet> more{
        {"Broken", "10.0.0.1", "not a mask"},
        {"Stage", "10.0.0.1", "255.255.255.0"},
        {"Wide", "10.0.0.2", "255.0.0.0"},
        {"Alias", "169.254.77.250", "255.255.0.0"},
    };
    const struct {
        const char* host;
        std::optional<std::string> name;
    } moreCases[] = {
        {"10.0.0.77", "Stage"}, {"10.9.9.9", "Wide"}, {"169.254.10.20", "Alias"},
        {"192.168.5.7", std::nullopt}, {"10.0.0", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& c : moreCases) EXPECT_EQ(Ping::localInterface(c.host, more), c.name) << c.host;
}

}  // namespace
