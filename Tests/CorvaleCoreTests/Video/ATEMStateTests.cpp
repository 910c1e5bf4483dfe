#include <gtest/gtest.h>

#include "Support/HexBytes.h"
#include "Video/ATEMState.h"

namespace ATEMStateTests {

namespace {

using ATEM::Bytes;
using ATEM::State;

// An "InPr" body: id, 20-byte long name, 4-byte short name, port type at 32, padded to `size` bytes.
Bytes inputBody(std::uint16_t id, std::string_view longName, std::string_view shortName, std::uint8_t portType,
                std::size_t size = 36) {
    Bytes body(std::max<std::size_t>(size, 33), 0);
    body[0] = static_cast<std::uint8_t>(id >> 8);
    body[1] = static_cast<std::uint8_t>(id);
    std::copy_n(longName.begin(), std::min<std::size_t>(longName.size(), 20), body.begin() + 2);
    std::copy_n(shortName.begin(), std::min<std::size_t>(shortName.size(), 4), body.begin() + 22);
    body[32] = portType;
    body.resize(size);
    return body;
}

// An "MPrp" body: index, used flag, name length, then the name.
Bytes macroBody(std::uint16_t index, bool used, std::string_view name, std::uint16_t declaredLength) {
    Bytes body{static_cast<std::uint8_t>(index >> 8), static_cast<std::uint8_t>(index), used ? std::uint8_t{1} : std::uint8_t{0}, 0,
               static_cast<std::uint8_t>(declaredLength >> 8), static_cast<std::uint8_t>(declaredLength), 0, 0};
    for (const char c : name) body.push_back(static_cast<std::uint8_t>(c));
    return body;
}

TEST(ATEMState, AFreshStateHasOneBankAndNothingReported) {
    const State state;
    EXPECT_EQ(state.mixEffects, 1);
    EXPECT_EQ(state.auxes, 0);
    EXPECT_TRUE(state.product.empty());
    EXPECT_FALSE(state.recordingSupported());
    EXPECT_FALSE(state.streamingSupported());
    EXPECT_FALSE(state.isRecording());
    EXPECT_FALSE(state.initComplete);
}

TEST(ATEMState, ReadsTopologyAndProductName) {
    State state;
    state.apply("_top", hexBytes("00 05 00 02"));
    EXPECT_EQ(state.mixEffects, 1);
    EXPECT_EQ(state.auxes, 2);
    state.apply("_top", hexBytes("04 14 02 06"));
    EXPECT_EQ(state.mixEffects, 4);
    EXPECT_EQ(state.auxes, 6);
    state.apply("_top", hexBytes("02 00 01"));  // too short
    EXPECT_EQ(state.mixEffects, 4);

    Bytes name(44, 0);
    const std::string_view text = "ATEM 2 M/E Constellation HD";
    std::copy(text.begin(), text.end(), name.begin());
    name[12] = 0;
    state.apply("_pin", name);
    EXPECT_EQ(state.product, "ATEM 2 M/E C");
    // 40 bytes at most, and none past the body's end.
    state.apply("_pin", Bytes(44, 'A'));
    EXPECT_EQ(state.product, std::string(40, 'A'));
    state.apply("_pin", textBytes("Mini"));
    EXPECT_EQ(state.product, "Mini");
    state.apply("_pin", {});
    EXPECT_EQ(state.product, "");
}

TEST(ATEMState, ReadsInputsAndOrdersTheBusSources) {
    State state;
    state.apply("InPr", inputBody(1, "Camera 1", "CAM1", 0, 32));
    EXPECT_TRUE(state.inputs.empty());
    state.apply("InPr", inputBody(3010, "Media Player 1", "MP1", 4, 33));
    state.apply("InPr", inputBody(1, "Camera 1", "CAM1", 0));
    state.apply("InPr", inputBody(2, "Twenty characters!!!", "CAM2", 1));
    state.apply("InPr", inputBody(1000, "Color Bars", "Bars", 2));
    state.apply("InPr", inputBody(7001, "Clean Feed 1", "Cfd1", 5));
    state.apply("InPr", inputBody(10010, "ME 1 Prog", "Pgm", 128));
    state.apply("InPr", inputBody(6000, "Super Source", "SSrc", 7));

    ASSERT_EQ(state.inputs.size(), 7u);
    EXPECT_EQ(state.inputs.at(2).longName, "Twenty characters!!!");  // all 20 bytes, no zero
    EXPECT_EQ(state.inputs.at(3010).shortName, "MP1");
    std::vector<std::uint16_t> ids;
    for (const auto& input : state.busSources()) ids.push_back(input.id);
    EXPECT_EQ(ids, (std::vector<std::uint16_t>{1, 2, 1000, 3010, 6000}));

    state.apply("InPr", inputBody(1, "Stage Left", "STGL", 0));
    EXPECT_EQ(state.inputs.at(1), (ATEM::Input{1, "Stage Left", "STGL", 0}));

    // Names are decoded with U+FFFD for bytes that are not UTF-8, and not trimmed.
    state.apply("InPr", inputBody(4, "Cam\xFF 4 ", "C\xC3\xA9", 0));
    EXPECT_EQ(state.inputs.at(4).longName, "Cam\xEF\xBF\xBD 4 ");
    EXPECT_EQ(state.inputs.at(4).shortName, "C\xC3\xA9");
}

TEST(ATEMState, ReadsBusesFadeToBlackAndMacros) {
    State state;
    state.apply("PrgI", hexBytes("00 00 0B C2"));
    state.apply("PrvI", hexBytes("01 00 00 02"));
    state.apply("PrgI", hexBytes("02 00 00"));  // too short
    EXPECT_EQ(state.program, (std::map<int, std::uint16_t>{{0, 3010}}));
    EXPECT_EQ(state.preview, (std::map<int, std::uint16_t>{{1, 2}}));

    state.apply("FtbS", hexBytes("00 02"));
    EXPECT_EQ(state.fadeToBlack.at(0), false);
    state.apply("FtbS", hexBytes("00 01 00 00"));
    EXPECT_EQ(state.fadeToBlack.at(0), true);
    state.apply("FtbS", hexBytes("01"));
    EXPECT_FALSE(state.fadeToBlack.contains(1));

    state.apply("MPrp", macroBody(5, true, "Opener", 6));
    state.apply("MPrp", macroBody(0, true, "", 0));
    state.apply("MPrp", macroBody(7, true, "Cut", 40));  // the name ends at the body's end
    EXPECT_EQ(state.macros, (std::map<int, std::string>{{0, ""}, {5, "Opener"}, {7, "Cut"}}));
    state.apply("MPrp", macroBody(5, false, "", 0));
    state.apply("MPrp", macroBody(9, false, "", 0));
    EXPECT_EQ(state.macros, (std::map<int, std::string>{{0, ""}, {7, "Cut"}}));
    state.apply("MPrp", hexBytes("00 07 01 00 00 03 00"));  // seven bytes: too short
    EXPECT_EQ(state.macros.at(7), "Cut");

    state.apply("MRPr", hexBytes("03 00 00 05"));
    EXPECT_EQ(state.macroRunning, 5);
    state.apply("MRPr", hexBytes("02 00 00 05"));
    EXPECT_EQ(state.macroRunning, std::nullopt);
}

// A device that announces every possible input, macro and bank: the state keeps its limits, the first
// ones announced, and still renames what it keeps.
TEST(ATEMState, KeepsNoMoreInputsMacrosAndBanksThanItsLimits) {
    State state;
    state.apply("_top", hexBytes("FF 00 00 FF"));
    EXPECT_EQ(state.mixEffects, State::mixEffectLimit);
    state.apply("_top", hexBytes("08 00 00 01"));
    EXPECT_EQ(state.mixEffects, 8);
    for (int id = 0; id <= 0xFFFF; ++id) {
        state.apply("InPr", inputBody(static_cast<std::uint16_t>(id), "Input", "IN", 0));
        state.apply("MPrp", macroBody(static_cast<std::uint16_t>(id), true, "Macro", 5));
    }
    ASSERT_EQ(state.inputs.size(), State::inputLimit);
    EXPECT_EQ(state.inputs.rbegin()->first, State::inputLimit - 1);
    EXPECT_EQ(state.busSources().size(), State::inputLimit);
    ASSERT_EQ(state.macros.size(), State::macroLimit);
    EXPECT_EQ(state.macros.rbegin()->first, static_cast<int>(State::macroLimit) - 1);

    state.apply("InPr", inputBody(3, "Lectern", "LECT", 0));
    EXPECT_EQ(state.inputs.at(3).longName, "Lectern");
    // A macro that goes makes room for another.
    state.apply("MPrp", macroBody(0, false, "", 0));
    state.apply("MPrp", macroBody(0xFFFF, true, "Late", 4));
    EXPECT_EQ(state.macros.at(0xFFFF), "Late");
    EXPECT_EQ(state.macros.size(), State::macroLimit);

    for (int me = 0; me < 256; ++me) {
        const auto bank = static_cast<std::uint8_t>(me);
        state.apply("PrgI", Bytes{bank, 0, 0, 1});
        state.apply("PrvI", Bytes{bank, 0, 0, 2});
        state.apply("FtbS", Bytes{bank, 1});
    }
    EXPECT_EQ(state.program.size(), std::size_t(State::mixEffectLimit));
    EXPECT_EQ(state.preview.size(), std::size_t(State::mixEffectLimit));
    EXPECT_EQ(state.fadeToBlack.size(), std::size_t(State::mixEffectLimit));
    EXPECT_EQ(state.program.rbegin()->first, State::mixEffectLimit - 1);
}

TEST(ATEMState, ReadsRecordingStreamingAndTheEndOfTheInitialState) {
    const struct {
        const char* tag;
        const char* body;
        bool recording, recordingSupported, streaming, streamingSupported;
    } cases[] = {
        {"RTMS", "00 01", true, true, false, false},
        {"RTMS", "00 00", false, true, false, false},
        {"RTMS", "00", false, false, false, false},
        {"StRS", "00 04", false, false, true, true},
        {"StRS", "00 06", false, false, true, true},
        {"StRS", "00 02", false, false, false, true},
        {"Strs", "00 04", false, false, false, false},
    };
    for (const auto& c : cases) {
        State state;
        state.apply(c.tag, hexBytes(c.body));
        EXPECT_EQ(state.isRecording(), c.recording) << c.tag << " " << c.body;
        EXPECT_EQ(state.recordingSupported(), c.recordingSupported) << c.tag << " " << c.body;
        EXPECT_EQ(state.isStreaming(), c.streaming) << c.tag << " " << c.body;
        EXPECT_EQ(state.streamingSupported(), c.streamingSupported) << c.tag << " " << c.body;
    }

    State state;
    state.apply("incm", {});
    EXPECT_FALSE(state.initComplete);
    state.apply("InCm", {});
    EXPECT_TRUE(state.initComplete);
}

}  // namespace

}  // namespace ATEMStateTests
