#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "Library/PresetLibrary.h"
#include "Support/PresetBuilders.h"

namespace {

std::string fixture(const std::string& name) {
    std::ifstream in(std::string(VANTREL_FIXTURES) + "/library/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

struct Sizes {
    size_t presets, globals, pingGroups, plannedVLANs, consoleDevices;
    bool operator==(const Sizes&) const = default;
};

Sizes sizes(const PresetLibrary& l) {
    return {l.presets.size(), l.globals.size(), l.pingGroups.size(), l.plannedVLANs.size(), l.consoleDevices.size()};
}

void expectSameLibrary(const PresetLibrary& a, const PresetLibrary& b) {
    EXPECT_EQ(a.presets, b.presets);
    EXPECT_EQ(a.globals, b.globals);
    EXPECT_EQ(a.pingGroups, b.pingGroups);
    EXPECT_EQ(a.plannedVLANs, b.plannedVLANs);
    EXPECT_EQ(a.consoleDevices, b.consoleDevices);
}

const char* const preset1 = R"({"id": "0b1e6c52-3c1f-4d7e-9a0b-5f3a2c1d4e6f", "name": "A", "service": "Ethernet",
  "mode": "dhcp", "ip": "", "subnet": "", "router": "", "dns": []})";
const char* const preset2 = R"({"id": "1c2f7d63-4d20-4e8f-ab1c-603b3d2e5f70", "name": "B", "service": "Wi-Fi",
  "mode": "dhcp", "ip": "", "subnet": "", "router": "", "dns": []})";

TEST(PresetLibrary, DecodeForms) {
    const std::string p1 = preset1, p2 = preset2;
    struct Case {
        const char* label;
        std::string text;
        std::optional<Sizes> expected;
    };
    const Case cases[] = {
        {"only an empty presets list", R"({"presets": []})", Sizes{0, 0, 0, 0, 0}},
        {"globals null", R"({"presets": [], "globals": null})", Sizes{0, 0, 0, 0, 0}},
        {"every optional list null",
         R"({"presets": [], "globals": null, "pingGroups": null, "plannedVLANs": null, "consoleDevices": null})",
         Sizes{0, 0, 0, 0, 0}},
        {"unknown top-level keys", R"({"presets": [], "version": 3, "extra": {"a": null}})", Sizes{0, 0, 0, 0, 0}},
        {"two presets in the object", "{\"presets\": [" + p1 + "," + p2 + "]}", Sizes{2, 0, 0, 0, 0}},
        {"bare list of two presets", "[" + p1 + "," + p2 + "]", Sizes{2, 0, 0, 0, 0}},
        {"empty bare list", "[]", Sizes{0, 0, 0, 0, 0}},
        {"bare list with white space around", " \n\t[ ]\n ", Sizes{0, 0, 0, 0, 0}},
        {"object without presets", R"({"globals": []})", std::nullopt},
        {"empty object", "{}", std::nullopt},
        {"presets null", R"({"presets": null})", std::nullopt},
        {"presets not a list", R"({"presets": {}})", std::nullopt},
        {"globals of the wrong type", R"({"presets": [], "globals": {}})", std::nullopt},
        {"ping groups of the wrong type", R"({"presets": [], "pingGroups": "none"})", std::nullopt},
        {"a bad global", R"({"presets": [], "globals": [{"id": "x"}]})", std::nullopt},
        {"a bad preset in a bare list", "[" + p1 + ", {}]", std::nullopt},
        {"a bare list of other things", "[1, 2]", std::nullopt},
        {"empty file", "", std::nullopt},
        {"white space only", " \n ", std::nullopt},
        {"no JSON", "presets: none", std::nullopt},
        {"truncated", R"({"presets": [)", std::nullopt},
        {"trailing text", R"({"presets": []} x)", std::nullopt},
        {"a comment", "// saved\n{\"presets\": []}", std::nullopt},
        {"null", "null", std::nullopt},
        {"a number", "42", std::nullopt},
        {"a string", "\"presets\"", std::nullopt},
        {"two documents", R"({"presets": []}{"presets": []})", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto decoded = PresetLibrary::decode(c.text);
        ASSERT_EQ(decoded.ok(), c.expected.has_value()) << c.label << ": " << decoded.error();
        if (c.expected)
            EXPECT_EQ(sizes(decoded.value()), *c.expected) << c.label;
        else
            EXPECT_FALSE(decoded.error().empty()) << c.label;
    }
}

// A file in the object form is judged as an object, whatever a bare list would have made of it; the user
// reads a short sentence, the log the reader's words.
TEST(PresetLibrary, ReadProblemsAreThoseOfTheFileForm) {
    struct Case {
        const char* label;
        std::string_view text;
        std::string sentence;
        std::string detailHas;
    };
    const Case cases[] = {
        {"empty", "", "the file is empty", "empty"},
        {"blank lines", "\n \n", "the file is empty", "empty"},
        {"not JSON", "{", "the file isn’t valid JSON", "parse error"},
        {"a tag out of range", R"({"presets": [], "plannedVLANs": [{"id": "0B1E6C52-3C1F-4D7E-9A0B-5F3A2C1D4E6F", "name": "Cams", "tag": 99999999999999999999}]})",
         "the value at “plannedVLANs[0].tag” can’t be read", "plannedVLANs[0].tag"},
        {"object with a bad preset", R"({"presets": [{"id": 1}]})", "the value at “presets[0].id” can’t be read",
         "presets[0].id"},
        {"bare list", R"([{"id": "0b1e6c52-3c1f-4d7e-9a0b-5f3a2c1d4e6f"}])", "the value at “[0].name” can’t be read",
         "[0].name: required key is missing"},
        {"a number", "42", "the file isn’t a preset library", "expected an object"},
    };
    for (const auto& c : cases) {
        const auto result = PresetLibrary::read(c.text);
        const auto* problem = std::get_if<PresetLibrary::ReadProblem>(&result);
        ASSERT_NE(problem, nullptr) << c.label;
        EXPECT_EQ(problem->sentence, c.sentence) << c.label;
        EXPECT_NE(problem->detail.find(c.detailHas), std::string::npos) << c.label << ": " << problem->detail;
        EXPECT_EQ(PresetLibrary::decode(c.text).error(), problem->detail) << c.label;
    }
}

TEST(PresetLibrary, FullFixture) {
    const auto decoded = PresetLibrary::decode(fixture("full.json"));
    ASSERT_TRUE(decoded) << decoded.error();
    const PresetLibrary& l = decoded.value();
    EXPECT_EQ(sizes(l), (Sizes{2, 2, 2, 2, 2}));
    EXPECT_EQ(l.presets[1].name, "Hotel \u201CWi-Fi\u201D");
    EXPECT_EQ(l.globals[0].resolve(l.presets), l.presets);
    EXPECT_EQ(l.globals[0].pingGroup, l.pingGroups[0].id);
    EXPECT_EQ(l.globals[1].pingGroup, std::nullopt);
    EXPECT_EQ(l.plannedVLANs[1].parentDevice, std::nullopt);
    EXPECT_EQ(l.consoleDevices[0].tls, std::nullopt);
    EXPECT_EQ(l.consoleDevices[1].tls, true);
    EXPECT_EQ(l.consoleDevices[1].keepalive->checksum, ConsolePayload::Checksum::none);
    EXPECT_EQ(l.consoleDevices[1].commands[0].checksum, std::nullopt);
    EXPECT_EQ(l.consoleDevices[1].autoReplies->at("FF 00"), "00 FF");
}

TEST(PresetLibrary, EncodeMatchesGolden) {
    const auto decoded = PresetLibrary::decode(fixture("full.json"));
    ASSERT_TRUE(decoded) << decoded.error();
    const auto encoded = PresetLibrary::encode(decoded.value());
    ASSERT_TRUE(encoded);
    EXPECT_EQ(*encoded, fixture("full.encoded.json"));

    // No nulls, no lower-case identifiers.
    EXPECT_EQ(encoded->find(": null"), std::string::npos);
    EXPECT_FALSE(std::regex_search(*encoded, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")));
}

TEST(PresetLibrary, RoundTrip) {
    const auto first = PresetLibrary::decode(fixture("full.json"));
    ASSERT_TRUE(first);
    const auto again = PresetLibrary::decode(*PresetLibrary::encode(first.value()));
    ASSERT_TRUE(again) << again.error();
    expectSameLibrary(first.value(), again.value());
    EXPECT_EQ(PresetLibrary::encode(again.value()), PresetLibrary::encode(first.value()));
}

TEST(PresetLibrary, EmptyLibraryWritesAllFiveKeys) {
    const auto minimal = PresetLibrary::decode(fixture("minimal.json"));
    ASSERT_TRUE(minimal);
    EXPECT_EQ(PresetLibrary::encode(minimal.value()),
              "{\n"
              "  \"consoleDevices\": [],\n"
              "  \"globals\": [],\n"
              "  \"pingGroups\": [],\n"
              "  \"plannedVLANs\": [],\n"
              "  \"presets\": []\n"
              "}");
}

TEST(PresetLibrary, PresetsOnlyLibraryKeysAndLayout) {
    PresetLibrary library;
    library.presets = {TestPresets::manual("Ethernet", "10.0.0.5", "24", "", {"8.8.8.8"}, 0xAB)};
    EXPECT_EQ(PresetLibrary::encode(library),
              "{\n"
              "  \"consoleDevices\": [],\n"
              "  \"globals\": [],\n"
              "  \"pingGroups\": [],\n"
              "  \"plannedVLANs\": [],\n"
              "  \"presets\": [\n"
              "    {\n"
              "      \"dns\": [\n"
              "        \"8.8.8.8\"\n"
              "      ],\n"
              "      \"id\": \"00000000-0000-4000-8000-0000000000AB\",\n"
              "      \"ip\": \"10.0.0.5\",\n"
              "      \"mode\": \"manual\",\n"
              "      \"name\": \"Preset\",\n"
              "      \"router\": \"\",\n"
              "      \"service\": \"Ethernet\",\n"
              "      \"subnet\": \"24\"\n"
              "    }\n"
              "  ]\n"
              "}");
}

TEST(PresetLibrary, BareListFixture) {
    const auto decoded = PresetLibrary::decode(fixture("bare-list.json"));
    ASSERT_TRUE(decoded) << decoded.error();
    EXPECT_EQ(sizes(decoded.value()), (Sizes{2, 0, 0, 0, 0}));
    const auto full = PresetLibrary::decode(fixture("full.json"));
    EXPECT_EQ(decoded.value().presets, full.value().presets);
}

TEST(PresetLibrary, OneBadConsoleDeviceFailsTheWholeFile) {
    const auto decoded = PresetLibrary::decode(fixture("bad-console-port.json"));
    EXPECT_FALSE(decoded);
}

TEST(PresetLibrary, TextThatIsNotUtf8CannotBeEncoded) {
    PresetLibrary library;
    library.presets = {TestPresets::dhcp("Ethernet")};
    library.presets[0].name = "bad \xFF byte";
    EXPECT_EQ(PresetLibrary::encode(library), std::nullopt);
}

TEST(PresetLibrary, MalformedInputNeverCrashes) {
    const std::string full = fixture("full.json");
    // Every cut before the closing brace.
    for (size_t length = 0; length < full.rfind('}'); ++length) {
        const auto decoded = PresetLibrary::decode(std::string_view(full).substr(0, length));
        EXPECT_FALSE(decoded) << length;
    }
    EXPECT_FALSE(PresetLibrary::decode(std::string(100000, '[') + std::string(100000, ']')));
    EXPECT_FALSE(PresetLibrary::decode(std::string("{\"presets\": [\0]}", 16)));
    EXPECT_FALSE(PresetLibrary::decode("{\"presets\": [], \"globals\": [\"\xFF\"]}"));
    // A number beyond every number type is its own parser error; it must fail, not escape as an exception.
    EXPECT_FALSE(PresetLibrary::decode("{\"presets\": [], \"x\": 5E830}"));
    EXPECT_FALSE(PresetLibrary::decode("[5E830]"));
}

}  // namespace
