#include <gtest/gtest.h>

#include "Displays/DisplayFrames.h"
#include "Support/HexBytes.h"

namespace DisplayFramesTests {

using namespace Displays;

namespace {

struct FrameCase {
    Frame frame;
    const char* hex;
};

void expectFrames(std::initializer_list<FrameCase> cases) {
    int row = 0;
    for (const auto& c : cases) EXPECT_EQ(hexText(c.frame), c.hex) << "row " << row++;
}

}  // namespace

TEST(DisplayFrames, WorkedExamples) {
    expectFrames({
        {power(Brand::samsung, 1, true), "AA 11 01 01 01 14"},
        {queries(Brand::samsung, 1)[0], "AA 11 01 00 12"},
        {nec(1, U'A', "01D6"), "01 30 41 30 41 30 36 02 30 31 44 36 03 74 0D"},
        {queries(Brand::nec, 1)[0], "01 30 41 30 41 30 36 02 30 31 44 36 03 74 0D"},
        {power(Brand::philips, 1, true), "06 01 00 18 02 1D"},
        {sicp(1, {0x19}), "05 01 00 19 1D"},
    });
}

TEST(DisplayFrames, MdcChecksum) {
    // Empty data: five bytes, the checksum is command + ID.
    expectFrames({{mdc(0x11, 0x05, {}), "AA 11 05 00 16"}, {mdc(0xF0, 0x20, {}), "AA F0 20 00 10"}});
    // A long block wraps modulo 256.
    const Frame data(200, 0xFF);
    const Frame frame = mdc(0x12, 1, data);
    ASSERT_EQ(frame.size(), 205u);
    unsigned sum = 0x12 + 1 + 200;
    for (const auto b : data) sum += b;
    EXPECT_EQ(frame.back(), sum & 0xFF);
}

TEST(DisplayFrames, NecLengthAndTypes) {
    // The length counts STX and ETX; get and set messages carry hex pages, codes and values.
    const Frame get = necGet(1, 0x00, 0x60);
    EXPECT_EQ(std::string(get.begin() + 5, get.begin() + 7), "06");
    EXPECT_EQ(std::string(get.begin() + 8, get.begin() + 12), "0060");
    EXPECT_EQ(get[4], 'C');
    const Frame set = necSet(1, 0x00, 0x60, 0x11);
    EXPECT_EQ(std::string(set.begin() + 5, set.begin() + 7), "0A");
    EXPECT_EQ(std::string(set.begin() + 8, set.begin() + 16), "00600011");
    EXPECT_EQ(set[4], 'E');
    EXPECT_EQ(nec(1, U'\u00E9', "01D6")[4], 'A');
    EXPECT_EQ(nec(3, U'A', "01D6")[2], 0x43);
}

TEST(DisplayFrames, CommandsPerBrand) {
    const auto necMessage = [](const Frame& f) { return std::string(f.begin() + 8, f.end() - 3); };
    EXPECT_EQ(necMessage(power(Brand::nec, 1, true)), "C203D60001");
    EXPECT_EQ(necMessage(power(Brand::nec, 1, false)), "C203D60004");
    EXPECT_EQ(necMessage(input(Brand::nec, 1, 0x82)), "00600082");
    EXPECT_EQ(necMessage(mute(Brand::nec, 1, true)), "008D0001");
    EXPECT_EQ(necMessage(mute(Brand::nec, 1, false)), "008D0002");
    expectFrames({
        {power(Brand::samsung, 1, false), "AA 11 01 01 00 13"},
        {input(Brand::samsung, 1, 0x21), "AA 14 01 01 21 37"},
        {volume(Brand::samsung, 1, 40), "AA 12 01 01 28 3C"},
        {mute(Brand::samsung, 1, true), "AA 13 01 01 01 16"},
        {power(Brand::philips, 1, false), "06 01 00 18 01 1E"},
        {input(Brand::philips, 1, 0x0D), "09 01 00 AC 0D 09 01 00 A1"},
        {volume(Brand::philips, 1, 30), "07 01 00 44 1E 1E 42"},
        {mute(Brand::philips, 1, false), "06 01 00 47 00 40"},
        {power(Brand::lg, 1, false), hexText(textBytes("POWER off\r")).c_str()},
        {mute(Brand::lg, 1, true), hexText(textBytes("VOLUME_MUTE on\r")).c_str()},
        {mute(Brand::lg, 1, false), hexText(textBytes("VOLUME_MUTE off\r")).c_str()},
    });
}

TEST(DisplayFrames, VolumeIsClamped) {
    for (const auto brand : allCases<Brand>()) {
        EXPECT_EQ(volume(brand, 1, -5), volume(brand, 1, 0)) << toRaw(brand);
        EXPECT_EQ(volume(brand, 1, 250), volume(brand, 1, 100)) << toRaw(brand);
    }
    EXPECT_EQ(volume(Brand::lg, 1, 250), textBytes("VOLUME_CONTROL 100\r"));
    const Frame nec100 = volume(Brand::nec, 1, 250);
    EXPECT_EQ(std::string(nec100.begin() + 8, nec100.end() - 3), "00620064");
}

TEST(DisplayFrames, LGHasNoPowerOnInputOrQueries) {
    EXPECT_TRUE(power(Brand::lg, 1, true).empty());
    EXPECT_TRUE(input(Brand::lg, 1, 0x21).empty());
    EXPECT_TRUE(queries(Brand::lg, 1).empty());
    EXPECT_EQ(queries(Brand::samsung, 1).size(), 4u);
    EXPECT_EQ(queries(Brand::philips, 7)[3], sicp(7, {0x46}));
}

TEST(DisplayFrames, ValuesOutsideTheirPlaceGiveEmptyFrames) {
    EXPECT_TRUE(mdc(0x11, 256, {}).empty());
    EXPECT_TRUE(mdc(0x11, -1, {}).empty());
    EXPECT_TRUE(mdc(0x11, 1, Frame(256, 0)).empty());
    EXPECT_FALSE(mdc(0x11, 255, Frame(255, 0)).empty());
    EXPECT_TRUE(nec(192, U'A', "01D6").empty());
    EXPECT_FALSE(nec(191, U'A', "01D6").empty());
    EXPECT_TRUE(necSet(1, 0, 0x60, 0x10000).empty());
    EXPECT_FALSE(necSet(1, 0, 0x60, 0xFFFF).empty());
    EXPECT_TRUE(sicp(256, {0x19}).empty());
    EXPECT_TRUE(sicp(1, Frame(252, 0)).empty());
    EXPECT_EQ(sicp(1, Frame(251, 0)).size(), 255u);
    // The "—" item's −1 and codes past a byte send nothing.
    for (const auto brand : allCases<Brand>()) {
        EXPECT_TRUE(input(brand, 1, -1).empty()) << toRaw(brand);
        EXPECT_TRUE(power(brand, 300, false).empty() || brand == Brand::lg) << toRaw(brand);
    }
    EXPECT_TRUE(input(Brand::samsung, 1, 256).empty());
    EXPECT_TRUE(input(Brand::philips, 1, 256).empty());
}

}  // namespace DisplayFramesTests
