#include <gtest/gtest.h>

#include <clocale>

#include "DMX/DMXScene.h"
#include "Support/JsonCases.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Entry = DMXScene::CaptureEntry;
using Time = std::chrono::steady_clock::time_point;
using std::chrono::seconds;

Entry entry(const char* proto, std::int64_t universe, std::optional<int> priority, int seenAt, std::uint8_t level,
            std::optional<std::string> source = std::nullopt) {
    return Entry{proto, universe, priority, Time(seconds(seenAt)), Bytes{level}, std::move(source)};
}

// The (protocol, universe, first slot) of each captured universe.
std::vector<std::tuple<std::string, std::int64_t, int>> summary(const DMXScene& scene) {
    std::vector<std::tuple<std::string, std::int64_t, int>> out;
    for (const auto& u : scene.universes) out.emplace_back(u.proto, u.universe, u.slotValues.empty() ? -1 : u.slotValues[0]);
    return out;
}

using Summary = std::vector<std::tuple<std::string, std::int64_t, int>>;

TEST(DMXScene, CaptureChoosesOneSenderPerUniverse) {
    const struct {
        const char* label;
        std::vector<Entry> entries;
        Summary expected;
    } cases[] = {
        {"higher priority first", {entry("sACN", 1, 150, 1, 15), entry("sACN", 1, 100, 2, 10)}, {{"sACN", 1, 15}}},
        {"higher priority last", {entry("sACN", 1, 100, 2, 10), entry("sACN", 1, 150, 1, 15)}, {{"sACN", 1, 15}}},
        {"equal priority, later wins", {entry("sACN", 1, 100, 1, 1), entry("sACN", 1, 100, 5, 5)}, {{"sACN", 1, 5}}},
        {"equal priority, later first", {entry("sACN", 1, 100, 5, 5), entry("sACN", 1, 100, 1, 1)}, {{"sACN", 1, 5}}},
        {"equal priority and time, first wins", {entry("sACN", 1, 100, 3, 7), entry("sACN", 1, 100, 3, 8)},
         {{"sACN", 1, 7}}},
        {"no priority counts as 100", {entry("sACN", 1, std::nullopt, 3, 7), entry("sACN", 1, 100, 3, 8)},
         {{"sACN", 1, 7}}},
        {"no priority loses to 101", {entry("sACN", 1, std::nullopt, 9, 7), entry("sACN", 1, 101, 3, 8)},
         {{"sACN", 1, 8}}},
        {"same number, two protocols", {entry("sACN", 1, 100, 1, 1), entry("Art-Net", 1, std::nullopt, 1, 2)},
         {{"Art-Net", 1, 2}, {"sACN", 1, 1}}},
        {"order by protocol text, then number",
         {entry("sACN", 10, 100, 1, 1), entry("sACN", 2, 100, 1, 2), entry("Art-Net", 5, std::nullopt, 1, 3),
          entry("Art-Net", 0, std::nullopt, 1, 4)},
         {{"Art-Net", 0, 4}, {"Art-Net", 5, 3}, {"sACN", 2, 2}, {"sACN", 10, 1}}},
        {"empty", {}, {}},
    };
    for (const auto& c : cases) {
        const DMXScene scene = DMXScene::capture(c.entries, "Scene", 12.5);
        EXPECT_EQ(summary(scene), c.expected) << c.label;
        EXPECT_EQ(scene.output, DMXScene::Output::sACN) << c.label;
        EXPECT_EQ(scene.priority, 100) << c.label;
        EXPECT_EQ(scene.name, "Scene");
        EXPECT_EQ(scene.captured, 12.5);
    }
}

TEST(DMXScene, CaptureKeepsSlotsAndSourceAndMakesNewIds) {
    const std::vector<Entry> entries{
        Entry{"sACN", 3, 100, Time(seconds(1)), Bytes(512, 9), "Desk · 10.0.0.5"}};
    const DMXScene a = DMXScene::capture(entries, "A", 0);
    const DMXScene b = DMXScene::capture(entries, "A", 0);
    ASSERT_EQ(a.universes.size(), 1u);
    EXPECT_EQ(a.universes[0], (DMXScene::Universe{"sACN", 3, Bytes(512, 9), "Desk · 10.0.0.5"}));
    EXPECT_NE(a.id, b.id);
}

TEST(DMXScene, ProtocolForEachOutput) {
    const DMXScene::Universe sacn{"sACN", 1, {}, {}};
    const DMXScene::Universe artNet{"Art-Net", 1, {}, {}};
    const DMXScene::Universe other{"art-net", 1, {}, {}};
    using P = DMXFrame::Proto;
    const struct {
        DMXScene::Output output;
        P sacn, artNet, other;
    } cases[] = {
        {DMXScene::Output::sACN, P::sACN, P::sACN, P::sACN},
        {DMXScene::Output::artNet, P::artNet, P::artNet, P::artNet},
        {DMXScene::Output::asCaptured, P::sACN, P::artNet, P::sACN},
    };
    for (const auto& c : cases) {
        DMXScene scene;
        scene.output = c.output;
        EXPECT_EQ(scene.protocolFor(sacn), c.sacn);
        EXPECT_EQ(scene.protocolFor(artNet), c.artNet);
        EXPECT_EQ(scene.protocolFor(other), c.other);
    }
}

TEST(DMXScene, OutputRawTexts) {
    EXPECT_EQ(toRaw(DMXScene::Output::asCaptured), "As captured");
    EXPECT_EQ(fromRaw<DMXScene::Output>("Art-Net"), DMXScene::Output::artNet);
    EXPECT_FALSE(fromRaw<DMXScene::Output>("as captured"));
    EXPECT_EQ(fromRaw<DMXFrame::Proto>("Art-Net"), DMXFrame::Proto::artNet);
    EXPECT_FALSE(fromRaw<DMXFrame::Proto>("ArtNet"));
}

const char* const storedScene = R"({"id":"6F1C2A4B-8D3E-4F50-9A61-7B8C9D0E1F23","name":"Walk-in","captured":752000000.25,)"
                                R"("universes":[{"proto":"sACN","universe":1,"slots":[0,128,255],"source":"Desk"},)"
                                R"({"proto":"Art-Net","universe":0,"slots":[]}],"output":"As captured","priority":150})";

TEST(DMXScene, EncodesCompactInDeclarationOrder) {
    DMXScene scene = DMXScene::make("Walk-in", 752000000.25,
                                    {{"sACN", 1, Bytes{0, 128, 255}, "Desk"}, {"Art-Net", 0, {}, std::nullopt}},
                                    DMXScene::Output::asCaptured, 150);
    scene.id = *Uuid::parse("6f1c2a4b-8d3e-4f50-9a61-7b8c9d0e1f23");
    EXPECT_EQ(DMXScene::encodeList({scene}), "[" + std::string(storedScene) + "]");
    EXPECT_EQ(DMXScene::encodeList({}), "[]");

    const auto decoded = DMXScene::decodeList("[" + std::string(storedScene) + "]");
    ASSERT_TRUE(decoded) << decoded.error();
    ASSERT_EQ(decoded.value().size(), 1u);
    EXPECT_EQ(decoded.value()[0], scene);
    EXPECT_FALSE(decoded.value()[0].universes[1].source);
}

TEST(DMXScene, TheRecordIgnoresTheProcessLocale) {
    // A decimal comma from the environment must not reach the file, nor break reading it back.
    const char* before = std::setlocale(LC_ALL, nullptr);
    const std::string saved = before ? before : "C";
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the de_DE.UTF-8 locale is not installed";
    DMXScene scene = DMXScene::make("Walk-in", 752000000.25,
                                    {{"sACN", 1, Bytes{0, 128, 255}, "Desk"}, {"Art-Net", 0, {}, std::nullopt}},
                                    DMXScene::Output::asCaptured, 150);
    scene.id = *Uuid::parse("6f1c2a4b-8d3e-4f50-9a61-7b8c9d0e1f23");
    const auto text = DMXScene::encodeList({scene});
    const auto decoded = DMXScene::decodeList("[" + std::string(storedScene) + "]");
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(text, "[" + std::string(storedScene) + "]");
    ASSERT_TRUE(decoded) << decoded.error();
    ASSERT_EQ(decoded.value().size(), 1u);
    EXPECT_EQ(decoded.value()[0].captured, 752000000.25);
}

TEST(DMXScene, RoundTripKeepsEveryField) {
    DMXScene scene = DMXScene::make("Ü ✓ \"quoted\"", 1.0 / 3.0, {{"other", -4, Bytes(512, 77), ""}},
                                    DMXScene::Output::artNet, -20);
    const auto text = DMXScene::encodeList({scene, scene});
    ASSERT_TRUE(text);
    const auto back = DMXScene::decodeList(*text);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back.value(), (std::vector<DMXScene>{scene, scene}));
}

TEST(DMXScene, UnwritableScenesGiveNothing) {
    DMXScene scene = DMXScene::make("bad \xFF", 0, {}, DMXScene::Output::sACN);
    EXPECT_FALSE(DMXScene::encodeList({scene}));
    scene.name = "ok";
    scene.captured = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(DMXScene::encodeList({scene}));
}

TEST(DMXScene, DecodingIsStrict) {
    JsonCases::expectRequired<DMXScene>(storedScene, {"id", "name", "captured", "universes", "output", "priority"});
    JsonCases::expectReadings<DMXScene>(storedScene, {
        {"lower-case id", "id", "6f1c2a4b-8d3e-4f50-9a61-7b8c9d0e1f23", true},
        {"id not a UUID", "id", "scene-1", false},
        {"integer time", "captured", 752000000, true},
        {"negative time", "captured", -1.5, true},
        {"time as text", "captured", "752000000", false},
        {"unknown output", "output", "DMX", false},
        {"output in another case", "output", "as captured", false},
        {"priority with a fraction", "priority", 100.5, false},
        {"priority as text", "priority", "100", false},
        {"universes not a list", "universes", nlohmann::json::object(), false},
        {"name as number", "name", 1, false},
    });

    const char* const universe = R"({"proto":"sACN","universe":1,"slots":[0,128,255],"source":"Desk"})";
    JsonCases::expectRequired<DMXScene::Universe>(universe, {"proto", "universe", "slots"});
    JsonCases::expectReadings<DMXScene::Universe>(universe, {
        {"source absent", "source", nullptr, true},
        {"slot 256", "slots", {0, 256}, false},
        {"slot -1", "slots", {-1}, false},
        {"slot with a fraction", "slots", {1.5}, false},
        {"slots not a list", "slots", "0,1", false},
        {"universe with a fraction", "universe", 1.5, false},
        {"source as number", "source", 5, false},
        {"proto as number", "proto", 1, false},
    });
}

TEST(DMXScene, OneBadSceneFailsTheList) {
    const std::string good = storedScene;
    nlohmann::json withoutPriority = nlohmann::json::parse(good);
    withoutPriority.erase("priority");
    std::string infinite = good;
    infinite.replace(infinite.find("752000000.25"), 12, "1e999");
    const struct {
        const char* label;
        std::string text;
    } cases[] = {
        {"missing priority", "[" + good + "," + withoutPriority.dump() + "]"},
        {"infinite time", "[" + infinite + "]"},
        {"an object, not a list", good},
        {"not JSON", "[{"},
        {"empty text", ""},
    };
    for (const auto& c : cases) EXPECT_FALSE(DMXScene::decodeList(c.text)) << c.label;
}

}  // namespace
