#include <gtest/gtest.h>

#include "Scanner/ControlDetection.h"
#include "Support/TemplateFixtures.h"

namespace {

using C = ControlMatch::Confidence;
using TemplateFixtures::make;

// "id@port confidence", best first.
std::vector<std::string> summary(const std::vector<ControlMatch>& matches) {
    std::vector<std::string> out;
    for (const auto& m : matches) out.push_back(m.id() + " " + std::string(label(m.confidence)));
    return out;
}

TEST(ControlMatch, IdentityLabelsAndOrder) {
    const ControlMatch adcp{"sony-adcp", "Sony projector (ADCP)", 53595, C::likely};
    EXPECT_EQ(adcp.id(), "sony-adcp@53595");
    ControlMatch sure = adcp;
    sure.confidence = C::confirmed;
    EXPECT_NE(adcp, sure);
    EXPECT_NE(std::hash<ControlMatch>()(adcp), std::hash<ControlMatch>()(sure));
    EXPECT_TRUE(C::possible < C::likely && C::likely < C::confirmed);
    EXPECT_EQ(label(C::possible), "possible");
    EXPECT_EQ(label(C::likely), "likely");
    EXPECT_EQ(label(C::confirmed), "confirmed");
}

TEST(ControlDetection, Tables) {
    EXPECT_EQ(ControlDetection::greetingPorts(), (std::set<int>{23, 1024, 4352, 53595}));
    EXPECT_EQ(ControlDetection::ambiguousPorts(), (std::set<int>{23, 80, 443, 5000, 7000, 8000, 8080, 9999}));
    ASSERT_EQ(ControlDetection::greetings().size(), 5u);
    EXPECT_EQ(ControlDetection::greetings()[0].marker, "PJLINK ");

    // The maker-word table as transcribed: 215 templates, 20 without words, at most three words each.
    const auto& words = ControlDetection::vendorKeywords();
    EXPECT_EQ(words.size(), 215u);
    EXPECT_EQ(std::count_if(words.begin(), words.end(), [](const auto& e) { return e.second.empty(); }), 20);
    for (const auto& [id, list] : words) EXPECT_LE(list.size(), 3u) << id;
    const std::pair<const char*, std::vector<std::string>> samples[] = {
        {"etc-eos-tcp", {"electronic theatre", "etc "}},
        {"nec-projector", {"nec", "sharp"}},
        {"tripplite-padm", {"tripp lite", "eaton"}},
        {"linea-tipi", {"linea research"}},
        {"pjlink", {}},
    };
    for (const auto& [id, list] : samples) EXPECT_EQ(words.at(id), list) << id;
}

TEST(ControlDetection, ProbePorts) {
    using T = ConsoleDevice::Transport;
    const std::vector<ConsoleTemplate> templates{
        make("a", "A", 23), make("b", "B", 23, T::telnet), make("c", "C", 80, T::http, true),
        make("d", "D", 9, T::udp), make("e", "E", 4455, T::websocket),
    };
    EXPECT_EQ(ControlDetection::probePorts(templates), (std::vector<int>{23, 80}));
    EXPECT_EQ(ControlDetection::probePorts(TemplateFixtures::catalogue()),
              (std::vector<int>{23, 80, 1024, 1515, 2202, 4352, 8099, 53595}));
    EXPECT_TRUE(ControlDetection::probePorts({}).empty());
}

TEST(ControlDetection, Matches) {
    struct Case {
        const char* label;
        std::set<int> open;
        std::map<int, std::string> greetings;
        std::optional<std::string> vendor;
        std::vector<std::string> expected;
    };
    const std::string tesira = "\xff\xfd\x18Welcome to the Tesira Text Protocol Server...\r\n";
    const Case cases[] = {
        {"nothing open", {}, {{4352, "PJLINK 0\r"}}, "Seiko Epson", {}},
        {"PJLink greeting", {4352}, {{4352, "PJLINK 0\r"}}, std::nullopt, {"pjlink@4352 confirmed"}},
        {"PJLink port alone, any maker", {4352}, {}, "Samsung Electronics", {"pjlink@4352 possible"}},
        {"marker in another case", {4352}, {{4352, "pjlink 0\r"}}, std::nullopt, {"pjlink@4352 possible"}},
        {"Tesira welcome excludes the rest of port 23", {23}, {{23, tesira}}, "Extron Electronics",
         {"biamp-tesira@23 confirmed"}},
        {"Extron maker without a marker", {23}, {{23, "login: "}}, "Extron Electronics", {"extron-sis@23 likely"}},
        {"maker in any case", {23}, {}, "EXTRON ELECTRONICS", {"extron-sis@23 likely"}},
        {"ambiguous port without maker", {23}, {{23, "login: "}}, std::nullopt, {}},
        {"Extron banner", {23}, {{23, "(c) Copyright 2020, Extron Electronics, DTP\r\n"}}, std::nullopt,
         {"extron-sis@23 confirmed"}},
        {"NTCONTROL confirms projector and display", {1024}, {{1024, "NTCONTROL 0\r"}}, std::nullopt,
         {"panasonic-projector@1024 confirmed", "panasonic-display@1024 confirmed"}},
        {"Panasonic maker", {1024}, {}, "Panasonic Corporation",
         {"panasonic-projector@1024 likely", "panasonic-display@1024 likely"}},
        {"another maker on a plain port", {1024}, {}, "Sony Corporation", {}},
        {"Shure on 2202 and 80", {2202, 80}, {}, "Shure Incorporated", {"shure-mxa@80 likely", "shure-ulxd@2202 likely"}},
        {"Shure port alone, no maker", {2202, 80}, {}, std::nullopt, {"shure-ulxd@2202 possible"}},
        {"empty maker counts as none", {2202}, {}, "", {"shure-ulxd@2202 possible"}},
        {"templates without words stay possible", {8099, 4352}, {}, "Anyone", {"pjlink@4352 possible", "vmix@8099 possible"}},
        {"transport is not consulted", {4455, 9761}, {}, std::nullopt,
         {"obs-websocket@4455 possible", "lg-tv-ip@9761 possible"}},
        {"a greeting of another port's protocol", {1515}, {{1515, "PJLINK 0"}}, "Samsung", {}},
        {"order: confidence, then port", {53595, 2202, 4352}, {{53595, "NOKEY\r\n"}}, "Shure Inc",
         {"sony-adcp@53595 confirmed", "shure-ulxd@2202 likely", "pjlink@4352 possible"}},
    };
    const auto catalogue = TemplateFixtures::catalogue();
    for (const auto& c : cases)
        EXPECT_EQ(summary(ControlDetection::matches(c.open, c.greetings, c.vendor, catalogue)), c.expected) << c.label;
    EXPECT_TRUE(ControlDetection::matches({4352}, {{4352, "PJLINK 0"}}, std::nullopt, {}).empty());
}

TEST(ControlDetection, BestPerPortAndOrder) {
    // A possible match on a port where another template is likely is dropped; alone on its port it stays.
    const std::vector<ConsoleTemplate> templates{
        make("vmix", "vMix", 2202),             make("shure-ulxd", "Shure ULX-D", 2202),
        make("companion", "Companion", 16759),  make("shure-slxd", "Shure SLX-D", 2202),
    };
    EXPECT_EQ(summary(ControlDetection::matches({2202, 16759}, {}, "Shure Incorporated", templates)),
              (std::vector<std::string>{"shure-ulxd@2202 likely", "shure-slxd@2202 likely", "companion@16759 possible"}));

    // The Part's example of the final order: B (23, confirmed), C (80, likely), A (2202, likely).
    const std::vector<ConsoleTemplate> abc{make("shure-axient", "A", 2202), make("biamp-tesira", "B", 23),
                                           make("shure-mxw", "C", 80)};
    const auto found = ControlDetection::matches({2202, 23, 80}, {{23, "Welcome to the Tesira Text Protocol Server"}},
                                                 "Shure", abc);
    EXPECT_EQ(summary(found), (std::vector<std::string>{"biamp-tesira@23 confirmed", "shure-mxw@80 likely",
                                                        "shure-axient@2202 likely"}));
    EXPECT_EQ(found[1].protocolName, "C");
}

}  // namespace
