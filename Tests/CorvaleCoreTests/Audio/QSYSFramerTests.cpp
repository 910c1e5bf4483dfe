// Cutting the Q-SYS byte stream into JSON objects at zero bytes, however the reads fall.
#include <gtest/gtest.h>

#include <clocale>
#include <cstddef>
#include <string>
#include <vector>

#include "Audio/QSYS.h"
#include "Audio/QSYSExercise.h"

namespace qsys_framer_tests {

// A message as it travels: its JSON text and the zero byte.
std::string z(const std::string& text) {
    return text + '\0';
}

// The objects of each feed, written compactly.
std::vector<std::vector<std::string>> feedEach(QSYS::Framer& framer, const std::vector<std::string>& pieces) {
    std::vector<std::vector<std::string>> out;
    for (const auto& piece : pieces) {
        std::vector<std::string> objects;
        for (const auto& json : framer.feed(piece)) objects.push_back(json.dump());
        out.push_back(std::move(objects));
    }
    return out;
}

std::vector<std::string> feedAll(QSYS::Framer& framer, const std::vector<std::string>& pieces) {
    std::vector<std::string> all;
    for (auto& objects : feedEach(framer, pieces))
        for (auto& object : objects) all.push_back(std::move(object));
    return all;
}

const std::string engine = R"({"jsonrpc":"2.0","method":"EngineStatus","params":{"State":"Active"}})";
const std::string reply = R"({"jsonrpc":"2.0","id":11,"result":true})";
const std::string poll =
    R"({"jsonrpc":"2.0","id":15,"result":{"Id":"vantrel","Changes":[{"Component":"Gain 1","Name":"gain","Value":-9.5,"String":"-9.5dB","Position":0.7}]}})";

std::string compact(const std::string& text) {
    return nlohmann::json::parse(text).dump();
}

}  // namespace qsys_framer_tests

TEST(QSYSFramer, CutsAtZeroBytes) {
    using namespace qsys_framer_tests;
    struct Case {
        const char* name;
        std::vector<std::string> pieces;
        std::vector<std::vector<std::string>> perFeed;  // compact JSON texts returned by each feed
    };
    const std::string e = compact(engine), r = compact(reply), p = compact(poll);
    const std::vector<Case> cases = {
        {"two messages in one read", {z(engine) + z(reply)}, {{e, r}}},
        {"one message in three reads", {engine.substr(0, 10), engine.substr(10, 20), z(engine.substr(30))}, {{}, {}, {e}}},
        {"a read ending inside the second message", {z(engine) + reply.substr(0, 12), z(reply.substr(12))}, {{e}, {r}}},
        {"the zero byte alone in a read", {engine, std::string(1, '\0')}, {{}, {e}}},
        {"two zero bytes in a row", {z(engine) + z("") + z(reply)}, {{e, r}}},
        {"a zero byte first", {z("") + z(reply)}, {{r}}},
        {"invalid JSON between messages", {z(engine) + z("{\"a\":") + z("garbage") + z(reply)}, {{e, r}}},
        {"top-level arrays and scalars", {z("[1,2]") + z("[]") + z("12") + z("\"x\"") + z("null") + z(reply)}, {{r}}},
        {"text that is not UTF-8", {z("{\"a\":\"\xFF\"}") + z(reply)}, {{r}}},
        {"trailing bytes after an object", {z(engine + "}") + z(engine + " x") + z(" " + reply + "\r\n")}, {{r}}},
        {"a change report", {z(poll)}, {{p}}},
        {"bytes without a zero byte wait", {engine, reply}, {{}, {}}},
        {"nothing", {""}, {{}}},
    };
    for (const auto& c : cases) {
        QSYS::Framer framer;
        EXPECT_EQ(feedEach(framer, c.pieces), c.perFeed) << c.name;
    }
}

TEST(QSYSFramer, ReadsFallingAnywhereGiveTheSameObjects) {
    using namespace qsys_framer_tests;
    const std::string stream = z(engine) + z("not json") + z(reply) + z("") + z("[{\"id\":1}]") + z(poll) + "{\"rest\":";
    const std::vector<std::string> expected = {compact(engine), compact(reply), compact(poll)};

    QSYS::Framer whole;
    EXPECT_EQ(feedAll(whole, {stream}), expected);
    EXPECT_EQ(whole.pending(), 8u);

    QSYS::Framer bytes;
    std::vector<std::string> oneByOne;
    for (const char c : stream) oneByOne.emplace_back(1, c);
    EXPECT_EQ(feedAll(bytes, oneByOne), expected);
    EXPECT_EQ(bytes.pending(), 8u);

    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        QSYS::Framer split;
        EXPECT_EQ(feedAll(split, {stream.substr(0, cut), stream.substr(cut)}), expected) << "cut at " << cut;
    }
}

TEST(QSYSFramer, AMessagePastTheLimitIsDroppedUpToItsZeroByte) {
    using namespace qsys_framer_tests;
    const std::size_t limit = 32;
    // JSON allows white space after the object, so any length can be made.
    const auto padded = [](std::size_t length) { return std::string("{\"a\":1}") + std::string(length - 7, ' '); };
    const std::string atLimit = padded(limit), pastLimit = padded(limit + 1);
    const std::string next = R"({"b":2})";
    const std::string stream = z(atLimit) + z(pastLimit) + z(next);
    const std::vector<std::string> expected = {compact(atLimit), compact(next)};

    QSYS::Framer whole(limit);
    EXPECT_EQ(feedAll(whole, {stream}), expected);

    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        QSYS::Framer split(limit);
        EXPECT_EQ(feedAll(split, {stream.substr(0, cut), stream.substr(cut)}), expected) << "cut at " << cut;
    }

    QSYS::Framer bytes(limit);
    std::vector<std::string> objects;
    for (const char c : stream) {
        for (const auto& json : bytes.feed(std::string(1, c))) objects.push_back(json.dump());
        EXPECT_LE(bytes.pending(), limit);
    }
    EXPECT_EQ(objects, expected);
}

TEST(QSYSFramer, ThirtyTwoMebibytesWithoutAZeroByteAreNotKept) {
    using namespace qsys_framer_tests;
    QSYS::Framer framer;
    const std::string mebibyte(1024 * 1024, 'x');
    for (int i = 0; i < 32; ++i) {
        EXPECT_TRUE(framer.feed(mebibyte).empty());
        EXPECT_LE(framer.pending(), QSYS::Framer::defaultLimit);
    }
    EXPECT_EQ(framer.pending(), 0u);
    EXPECT_EQ(feedAll(framer, {"tail" + z("") + z(reply)}), std::vector<std::string>{compact(reply)});
    EXPECT_EQ(framer.pending(), 0u);
}

TEST(QSYSFramer, ClearForgetsTheUnfinishedMessage) {
    using namespace qsys_framer_tests;
    QSYS::Framer framer;
    EXPECT_TRUE(framer.feed(engine.substr(0, 20)).empty());
    framer.clear();
    EXPECT_EQ(framer.pending(), 0u);
    EXPECT_EQ(feedAll(framer, {z(reply)}), std::vector<std::string>{compact(reply)});

    // A message being dropped for its length is forgotten too.
    QSYS::Framer small(8);
    EXPECT_TRUE(small.feed("0123456789").empty());
    small.clear();
    EXPECT_EQ(feedAll(small, {z("{}")}), std::vector<std::string>{"{}"});
}

TEST(QSYSFramer, NumbersReadTheSameUnderADecimalComma) {
    using namespace qsys_framer_tests;
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the de_DE.UTF-8 locale is not installed";
    QSYS::Framer framer;
    const auto objects = framer.feed(z(poll));
    std::setlocale(LC_ALL, saved.c_str());
    ASSERT_EQ(objects.size(), 1u);
    const auto changes = QSYS::changes(objects[0].at("result"));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].value, -9.5);
    EXPECT_EQ(changes[0].position, 0.7);
}

TEST(QSYSFramer, ArbitraryInputKeepsItsPromises) {
    using namespace qsys_framer_tests;
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    for (const std::string& input :
         {z(engine) + z(reply) + z(poll), std::string("\0\0\0", 3), z(deep) + z("{\"result\":" + deep + "}"),
          z(R"({"result":{"Controls":[{"Name":"a","Type":"Float","Value":"nan","ValueMin":"-inf","ValueMax":"0x1p3"},{"Name":1}]}})"),
          z(R"({"result":[{"Name":"b"},{"Name":"A","Type":7}],"params":{"IsEmulator":1,"Platform":"Core"}})"),
          z(R"({"result":{"Changes":[{"Name":"x","Value":true,"Position":"1e400"},{"Value":1}]}})"),
          std::string(5000, '{') + '\0' + z(reply), std::string("\xFF\xFE", 2) + z(reply)}) {
        EXPECT_EQ(exerciseQSYS(input), std::vector<std::string>{}) << input.substr(0, 200);
    }
}
