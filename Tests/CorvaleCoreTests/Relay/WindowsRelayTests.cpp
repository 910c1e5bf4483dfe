#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Relay/WindowsRelay.h"

namespace {

using WindowsRelay::Adapter;
using WindowsRelay::ApplyRequest;
using WindowsRelay::ApplyResult;
using WindowsRelay::ErrorReply;
using WindowsRelay::Info;
using WindowsRelay::Settings;

const std::string kInfo =
    R"({"id":"R1","name":"Stage-PC","os":"Windows 11","version":"1.2","protocol":"1","port":52830,"pairing":true})";

const std::string kAdapter =
    R"({"name":"Ethernet","description":"Intel I219","mac":"00-1A-2B-3C-4D-5E","up":true,"speedMbps":1000,)"
    R"("dhcp":false,"addresses":["192.168.1.20/24"],"gateway":"192.168.1.1","dns":["1.1.1.1"],)"
    R"("carriesThisConnection":false})";

// kAdapter with one key's value replaced by the given JSON text, or the key removed when it is empty.
std::string adapterWith(const std::string& key, const std::string& value) {
    auto object = nlohmann::json::parse(kAdapter);
    EXPECT_TRUE(object.contains(key)) << key;
    if (value.empty())
        object.erase(key);
    else
        object[key] = nlohmann::json::parse(value);
    return object.dump();
}

Adapter adapterWithAddresses(std::vector<std::string> addresses) {
    Adapter a;
    a.name = "Ethernet";
    a.addresses = std::move(addresses);
    return a;
}

TEST(WindowsRelay, Constants) {
    EXPECT_EQ(WindowsRelay::httpPort, 52830);
    EXPECT_EQ(WindowsRelay::discoveryPort, 52831);
    EXPECT_EQ(WindowsRelay::probe, "VANTREL-RELAY?");
    EXPECT_EQ(WindowsRelay::probe.size(), 14u);
}

TEST(WindowsRelay, DhcpApplyBodyWithoutDnsIsExact) {
    const ApplyRequest request{"Ethernet", Settings{true, std::nullopt, std::nullopt, std::nullopt, {"dhcp"}, false}};
    EXPECT_EQ(WindowsRelay::encode(request), R"({"adapter":"Ethernet","settings":{"dhcp":true,"dns":["dhcp"],"force":false}})");
}

TEST(WindowsRelay, ManualSettingsKeysAreSortedAndCompact) {
    const Settings s{false, "10.0.0.5", "255.0.0.0", "", {"8.8.8.8", "1.1.1.1"}, true};
    EXPECT_EQ(WindowsRelay::encode(s),
              R"({"dhcp":false,"dns":["8.8.8.8","1.1.1.1"],"force":true,"gateway":"","ip":"10.0.0.5","mask":"255.0.0.0"})");
    EXPECT_EQ(WindowsRelay::decode<Settings>(WindowsRelay::encode(s)), s);
}

TEST(WindowsRelay, EncodingInvalidUtf8ReplacesInsteadOfFailing) {
    const ApplyRequest request{"Eth\xFF", Settings{true, {}, {}, {}, {}, false}};
    const std::string body = WindowsRelay::encode(request);
    EXPECT_EQ(body, "{\"adapter\":\"Eth\xEF\xBF\xBD\",\"settings\":{\"dhcp\":true,\"dns\":[],\"force\":false}}");
}

TEST(WindowsRelay, InfoDecoding) {
    const auto info = WindowsRelay::decode<Info>(kInfo);
    ASSERT_TRUE(info);
    EXPECT_EQ(*info, (Info{"R1", "Stage-PC", "Windows 11", "1.2", "1", 52830, true}));
    EXPECT_EQ(WindowsRelay::decode<Info>(WindowsRelay::encode(*info)), info);

    const std::pair<const char*, std::string> failing[] = {
        {"no pairing", R"({"id":"R1","name":"n","os":"o","version":"v","protocol":"1","port":52830})"},
        {"port as text", R"({"id":"R1","name":"n","os":"o","version":"v","protocol":"1","port":"52830","pairing":true})"},
        {"port fractional", R"({"id":"R1","name":"n","os":"o","version":"v","protocol":"1","port":52830.5,"pairing":true})"},
        {"port out of any range", R"({"id":"R1","name":"n","os":"o","version":"v","protocol":"1","port":5E830,"pairing":true})"},
        {"port beyond 64 bits", R"({"id":"R1","name":"n","os":"o","version":"v","protocol":"1","port":18446744073709551615,"pairing":true})"},
        {"pairing as number", R"({"id":"R1","name":"n","os":"o","version":"v","protocol":"1","port":1,"pairing":1})"},
        {"id null", R"({"id":null,"name":"n","os":"o","version":"v","protocol":"1","port":1,"pairing":true})"},
        {"an array", "[" + kInfo + "]"},
        {"not JSON", "VANTREL-RELAY?"},
        {"empty", ""},
    };
    for (const auto& [what, text] : failing) EXPECT_EQ(WindowsRelay::decode<Info>(text), std::nullopt) << what;

    const auto extra = WindowsRelay::decode<Info>(
        R"({"id":"R1","name":"n","os":"o","version":"v","protocol":"1","port":-3,"pairing":false,"build":7})");
    ASSERT_TRUE(extra);
    EXPECT_EQ(extra->port, -3);
}

TEST(WindowsRelay, AdapterDecoding) {
    const auto a = WindowsRelay::decode<Adapter>(kAdapter);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->name, "Ethernet");
    EXPECT_EQ(a->id(), "Ethernet");
    EXPECT_EQ(a->speedMbps, 1000);
    EXPECT_EQ(a->gateway, "192.168.1.1");
    EXPECT_EQ(a->addresses, std::vector<std::string>{"192.168.1.20/24"});
    EXPECT_EQ(WindowsRelay::decode<Adapter>(WindowsRelay::encode(*a)), a);

    // A missing gateway and a null gateway both read as absent.
    for (const std::string& gateway : {std::string(), std::string("null")}) {
        const auto without = WindowsRelay::decode<Adapter>(adapterWith("gateway", gateway));
        ASSERT_TRUE(without) << gateway;
        EXPECT_EQ(without->gateway, std::nullopt);
        EXPECT_EQ(WindowsRelay::encode(*without).find("gateway"), std::string::npos);
    }

    const std::pair<const char*, std::string> failing[] = {
        {"name missing", adapterWith("name", "")},
        {"description missing", adapterWith("description", "")},
        {"mac null", adapterWith("mac", "null")},
        {"up as text", adapterWith("up", "\"true\"")},
        {"speed fractional", adapterWith("speedMbps", "12.5")},
        {"dhcp missing", adapterWith("dhcp", "")},
        {"addresses as text", adapterWith("addresses", "\"10.0.0.5/8\"")},
        {"an address that is a number", adapterWith("addresses", "[\"10.0.0.5/8\",4]")},
        {"gateway as number", adapterWith("gateway", "1")},
        {"dns missing", adapterWith("dns", "")},
        {"dns null", adapterWith("dns", "null")},
        {"carries missing", adapterWith("carriesThisConnection", "")},
    };
    for (const auto& [what, text] : failing) EXPECT_EQ(WindowsRelay::decode<Adapter>(text), std::nullopt) << what;
}

TEST(WindowsRelay, AdapterListFailsAsAWhole) {
    const auto list = WindowsRelay::decode<std::vector<Adapter>>("[" + kAdapter + "," + kAdapter + "]");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->size(), 2u);
    EXPECT_EQ(WindowsRelay::decode<std::vector<Adapter>>("[]"), std::vector<Adapter>{});
    EXPECT_EQ(WindowsRelay::decode<std::vector<Adapter>>("[" + kAdapter + "," + adapterWith("up", "") + "]"),
              std::nullopt);
    EXPECT_EQ(WindowsRelay::decode<std::vector<Adapter>>(kAdapter), std::nullopt);
    EXPECT_EQ(WindowsRelay::decode<std::vector<Adapter>>(WindowsRelay::encode(*list)), list);
}

TEST(WindowsRelay, ApplyResultAndErrorReply) {
    const auto plain = WindowsRelay::decode<ApplyResult>(R"({"ok":false,"message":"Denied","extra":1})");
    ASSERT_TRUE(plain);
    EXPECT_EQ(*plain, (ApplyResult{false, "Denied", std::nullopt}));

    const auto withAdapter = WindowsRelay::decode<ApplyResult>(R"({"ok":true,"message":"Done","adapter":)" + kAdapter + "}");
    ASSERT_TRUE(withAdapter);
    ASSERT_TRUE(withAdapter->adapter);
    EXPECT_EQ(withAdapter->adapter->name, "Ethernet");
    EXPECT_EQ(WindowsRelay::decode<ApplyResult>(WindowsRelay::encode(*withAdapter)), withAdapter);
    EXPECT_TRUE(WindowsRelay::decode<ApplyResult>(R"({"ok":true,"message":"Done","adapter":null})"));

    EXPECT_EQ(WindowsRelay::decode<ApplyResult>(R"({"ok":true})"), std::nullopt);
    EXPECT_EQ(WindowsRelay::decode<ApplyResult>(R"({"ok":"yes","message":"m"})"), std::nullopt);
    EXPECT_EQ(WindowsRelay::decode<ApplyResult>(R"({"ok":true,"message":"m","adapter":{"name":"x"}})"), std::nullopt);

    EXPECT_EQ(WindowsRelay::decode<ErrorReply>(R"({"error":"Adapter not found."})"), ErrorReply{"Adapter not found."});
    EXPECT_EQ(WindowsRelay::encode(ErrorReply{"x"}), R"({"error":"x"})");
    EXPECT_EQ(WindowsRelay::decode<ErrorReply>(R"({"error":null})"), std::nullopt);
    EXPECT_EQ(WindowsRelay::decode<ErrorReply>(R"({"message":"x"})"), std::nullopt);
    EXPECT_EQ(WindowsRelay::decode<ErrorReply>("<html>Bad gateway</html>"), std::nullopt);

    const ApplyRequest request{"Wi-Fi", Settings{false, "10.0.0.5", "255.0.0.0", "10.0.0.1", {}, false}};
    EXPECT_EQ(WindowsRelay::decode<ApplyRequest>(WindowsRelay::encode(request)), request);
}

TEST(WindowsRelay, PairingBodiesAreObjectsOfTexts) {
    EXPECT_EQ(WindowsRelay::encode(WindowsRelay::TextObject{{"session", "s1"}, {"proof", "p"}, {"macName", "Mac"}, {"macId", "m"}}),
              R"({"macId":"m","macName":"Mac","proof":"p","session":"s1"})");
    EXPECT_EQ(WindowsRelay::encode(WindowsRelay::TextObject{}), "{}");

    const auto reply = WindowsRelay::decodeTextObject(R"({"session":"s1","relayPub":"BAA=","note":"extra"})");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->at("session"), "s1");
    EXPECT_EQ(reply->size(), 3u);
    // One value that is no text, even under a key nobody reads, makes the whole reply unreadable.
    for (const char* text : {R"({"session":"s1","relayPub":"BAA=","ttl":120})", R"({"session":null})",
                             R"({"session":["s1"]})", R"(["session"])", R"("session")", "", "{"})
        EXPECT_EQ(WindowsRelay::decodeTextObject(text), std::nullopt) << text;
}

TEST(WindowsRelay, DecodersSurviveEveryTruncation) {
    const std::string full = R"({"ok":true,"message":"Done","adapter":)" + kAdapter + "}";
    for (std::size_t n = 0; n < full.size(); ++n) {
        const std::string_view cut(full.data(), n);
        EXPECT_EQ(WindowsRelay::decode<ApplyResult>(cut), std::nullopt) << n;
        (void)WindowsRelay::decode<std::vector<Adapter>>(cut);
        (void)WindowsRelay::decode<Info>(cut);
        (void)WindowsRelay::decodeTextObject(cut);
    }
    EXPECT_EQ(WindowsRelay::decode<ErrorReply>(std::string(100000, '[')), std::nullopt);
    EXPECT_EQ(WindowsRelay::decode<ErrorReply>("{\"error\":\"\xC3\x28\"}"), std::nullopt);  // invalid UTF-8
}

TEST(WindowsRelay, Mask) {
    EXPECT_EQ(WindowsRelay::mask(0), "0.0.0.0");
    EXPECT_EQ(WindowsRelay::mask(1), "128.0.0.0");
    EXPECT_EQ(WindowsRelay::mask(8), "255.0.0.0");
    EXPECT_EQ(WindowsRelay::mask(24), "255.255.255.0");
    EXPECT_EQ(WindowsRelay::mask(31), "255.255.255.254");
    EXPECT_EQ(WindowsRelay::mask(32), "255.255.255.255");
}

TEST(WindowsRelay, AdapterAddressParts) {
    struct Case {
        std::vector<std::string> addresses;
        std::optional<std::string> ip;
        std::optional<std::string> mask;
        bool selfAssigned;
    };
    const Case cases[] = {
        {{"10.0.0.5/8", "192.168.1.2/24"}, "10.0.0.5", "255.0.0.0", false},  // only the first entry counts
        {{"10.0.0.5"}, "10.0.0.5", std::nullopt, false},
        {{"10.0.0.5/33"}, "10.0.0.5", std::nullopt, false},
        {{"10.0.0.5/-1"}, "10.0.0.5", std::nullopt, false},
        {{"10.0.0.5/0"}, "10.0.0.5", "0.0.0.0", false},
        {{"10.0.0.5/+24"}, "10.0.0.5", "255.255.255.0", false},
        {{"10.0.0.5/x"}, "10.0.0.5", std::nullopt, false},
        {{"10.0.0.5/24/"}, "10.0.0.5", "255.255.255.0", false},  // empty pieces are dropped
        {{"/10.0.0.5//16"}, "10.0.0.5", "255.255.0.0", false},
        {{"10.0.0.5/99999999999999999999"}, "10.0.0.5", std::nullopt, false},
        {{"///"}, std::nullopt, std::nullopt, false},
        {{""}, std::nullopt, std::nullopt, false},
        {{}, std::nullopt, std::nullopt, false},
        {{"169.254.10.3/16"}, "169.254.10.3", "255.255.0.0", true},
        {{"10.0.0.5/8", "169.254.10.3/16"}, "10.0.0.5", "255.0.0.0", false},
    };
    for (const auto& c : cases) {
        const Adapter a = adapterWithAddresses(c.addresses);
        const std::string label = c.addresses.empty() ? "(none)" : c.addresses.front();
        EXPECT_EQ(a.ip(), c.ip) << label;
        EXPECT_EQ(a.mask(), c.mask) << label;
        EXPECT_EQ(a.selfAssigned(), c.selfAssigned) << label;
    }
}

TEST(WindowsRelay, Validate) {
    const auto manual = [](std::optional<std::string> ip, std::optional<std::string> mask,
                           std::optional<std::string> gateway, std::vector<std::string> dns = {}) {
        return Settings{false, std::move(ip), std::move(mask), std::move(gateway), std::move(dns), false};
    };
    const std::string badIP = "Enter a valid IP address.";
    const std::string badMask = "Enter a valid subnet mask.";
    const std::string badGateway = "Enter a valid gateway, or leave it empty.";
    const std::string subnet = "The gateway has to be in the same subnet as the IP address.";

    struct Case {
        const char* what;
        Settings settings;
        std::optional<std::string> message;
    };
    const Case cases[] = {
        {"valid", manual("192.168.1.10", "255.255.255.0", "192.168.1.1", {"8.8.8.8"}), std::nullopt},
        {"no ip", manual(std::nullopt, "255.255.255.0", std::nullopt), badIP},
        {"empty ip", manual("", "255.255.255.0", std::nullopt), badIP},
        {"zero ip", manual("0.0.0.0", "255.255.255.0", std::nullopt), badIP},
        {"bad ip", manual("192.168.1", "255.255.255.0", std::nullopt), badIP},
        {"ip checked before mask", manual("x", "x", "x"), badIP},
        {"no mask", manual("192.168.1.10", std::nullopt, std::nullopt), badMask},
        {"holey mask", manual("192.168.1.10", "255.0.255.0", std::nullopt), badMask},
        {"text mask", manual("192.168.1.10", "abc", std::nullopt), badMask},
        {"prefix 33", manual("192.168.1.10", "33", std::nullopt), badMask},
        {"slash prefix", manual("192.168.1.10", "/24", std::nullopt), std::nullopt},
        {"bare prefix", manual("192.168.1.10", "24", std::nullopt), std::nullopt},
        {"zero mask passes", manual("192.168.1.10", "0.0.0.0", std::nullopt), std::nullopt},
        {"empty gateway", manual("192.168.1.10", "255.255.255.0", ""), std::nullopt},
        {"no gateway", manual("192.168.1.10", "255.255.255.0", std::nullopt), std::nullopt},
        {"bad gateway", manual("192.168.1.10", "255.255.255.0", "192.168.1.300"), badGateway},
        {"blank gateway", manual("192.168.1.10", "255.255.255.0", " "), badGateway},
        {"gateway elsewhere", manual("192.168.1.10", "255.255.255.0", "192.168.2.1"), subnet},
        {"gateway is the address", manual("192.168.1.10", "255.255.255.0", "192.168.1.10"), subnet},
        {"gateway elsewhere by prefix", manual("10.1.0.5", "16", "10.2.0.1"), subnet},
        {"gateway inside by prefix", manual("10.1.0.5", "/8", "10.2.0.1"), std::nullopt},
        {"bad dns after good", manual("192.168.1.10", "24", "", {"8.8.8.8", "dns1"}),
         "\u201Cdns1\u201D isn't a valid DNS server address."},
        {"dns named untrimmed", manual("192.168.1.10", "24", "", {" x "}), "\u201C x \u201D isn't a valid DNS server address."},
        {"dhcp entry skipped", manual("192.168.1.10", "24", "", {"dhcp"}), std::nullopt},
        {"DHCP case-sensitive", manual("192.168.1.10", "24", "", {"DHCP"}),
         "\u201CDHCP\u201D isn't a valid DNS server address."},
        {"empty dns entry", manual("192.168.1.10", "24", "", {""}), "\u201C\u201D isn't a valid DNS server address."},
        {"dhcp ignores addresses", Settings{true, "0.0.0.0", "nope", "nope", {}, false}, std::nullopt},
        {"dhcp checks dns", Settings{true, std::nullopt, std::nullopt, std::nullopt, {"8.8.8.8", "dns1"}, false},
         "\u201Cdns1\u201D isn't a valid DNS server address."},
        {"dhcp with dhcp dns", Settings{true, std::nullopt, std::nullopt, std::nullopt, {"dhcp"}, false}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(WindowsRelay::validate(c.settings), c.message) << c.what;
}

}  // namespace
