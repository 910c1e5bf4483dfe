#include <gtest/gtest.h>

#include <string>

#include "LEDWalls/NovaStar.h"

namespace {

NovaStar::Bytes novaHex(std::string_view text) {
    NovaStar::Bytes out;
    for (size_t i = 0; i < text.size(); i += 3)
        out.push_back(std::uint8_t(std::stoi(std::string(text.substr(i, 2)), nullptr, 16)));
    return out;
}

}  // namespace

TEST(NovaStar, WorkedFramesByteForByte) {
    const struct {
        const char* what;
        NovaStar::Bytes frame;
        const char* hex;
    } cases[] = {
        {"brightness 128", NovaStar::brightness(128), "55 AA 00 00 FE FF 01 FF FF FF 01 00 01 00 00 02 01 00 80 D5 5A"},
        {"blackout on", NovaStar::blackout(true), "55 AA 00 00 FE FF 01 FF FF FF 01 00 00 01 00 02 01 00 FF 54 5B"},
        {"blackout off", NovaStar::blackout(false), "55 AA 00 00 FE FF 01 FF FF FF 01 00 00 01 00 02 01 00 00 55 5A"},
        {"preset 3", NovaStar::preset(3), "55 AA 00 00 FE FF 01 FF FF FF 01 00 02 00 00 0A 01 00 03 61 5A"},
        {"low latency on", NovaStar::lowLatency(true),
         "55 AA 00 00 FE FF 01 FF FF FF 01 00 11 01 00 10 01 00 01 75 5A"},
        {"layer source 1 2 3", NovaStar::layerSource(1, 2, 3),
         "55 AA 00 00 FE FF 01 FF FF FF 01 00 03 00 00 0A 03 00 01 02 03 67 5A"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.frame, novaHex(c.hex)) << c.what;
}

TEST(NovaStar, ClampingAddressesAndLengths) {
    // Data byte of a one-byte write sits at offset 18.
    const struct {
        NovaStar::Bytes frame;
        std::uint8_t data;
    } clamped[] = {
        {NovaStar::brightness(-5), 0x00}, {NovaStar::brightness(300), 0xFF}, {NovaStar::brightness(255), 0xFF},
        {NovaStar::brightness(0), 0x00},  {NovaStar::preset(0), 0x01},       {NovaStar::preset(-1), 0x01},
        {NovaStar::preset(1), 0x01},      {NovaStar::preset(2), 0x02},       {NovaStar::preset(1000), 0xFF},
        {NovaStar::freeze(true), 0xFF},   {NovaStar::freeze(false), 0x00},   {NovaStar::lowLatency(false), 0x00},
    };
    for (const auto& c : clamped) {
        ASSERT_EQ(c.frame.size(), 21u);
        EXPECT_EQ(c.frame[18], c.data);
    }

    const auto freeze = NovaStar::freeze(true);
    EXPECT_EQ(NovaStar::Bytes(freeze.begin() + 12, freeze.begin() + 16), (NovaStar::Bytes{0x02, 0x01, 0x00, 0x02}));
    EXPECT_EQ(NovaStar::layerSource(0, 0, 0).size(), 23u);
    const auto output = NovaStar::outputCard(4, 1);
    ASSERT_EQ(output.size(), 22u);
    EXPECT_EQ(NovaStar::Bytes(output.begin() + 12, output.begin() + 20),
              (NovaStar::Bytes{0x00, 0x01, 0x00, 0x10, 0x02, 0x00, 0x04, 0x01}));

    // A long write: the checksum wraps to 16 bits and the length field carries the size.
    const NovaStar::Bytes big(300, 0xFF);
    const auto frame = NovaStar::frame(0xFFFFFFFF, big);
    ASSERT_EQ(frame.size(), 320u);
    EXPECT_EQ(frame[16], 0x2C);
    EXPECT_EQ(frame[17], 0x01);
    std::uint32_t sum = 0x5555;
    for (size_t i = 2; i < 318; ++i) sum += frame[i];
    EXPECT_EQ(frame[318], std::uint8_t(sum));
    EXPECT_EQ(frame[319], std::uint8_t(sum >> 8));
    EXPECT_EQ(NovaStar::frame(1, {}).size(), 20u);
    EXPECT_TRUE(NovaStar::frame(1, NovaStar::Bytes(65536, 0)).empty());
    EXPECT_EQ(NovaStar::frame(1, NovaStar::Bytes(65535, 0)).size(), 65555u);
}

TEST(NovaStar, AcknowledgementIsAnAdjacentAA55AnywhereInTheChunk) {
    const struct {
        const char* hex;
        bool ack;
    } cases[] = {
        {"", false},     {"AA", false},         {"00 AA 55", true},  {"55 AA", false},       {"AA 00 55", false},
        {"AA 55", true}, {"55 AA 55 00", true}, {"AA AA AA", false}, {"01 02 03 AA", false}, {"55", false},
    };
    for (const auto& c : cases) EXPECT_EQ(NovaStar::isAck(novaHex(c.hex)), c.ack) << c.hex;
    EXPECT_TRUE(NovaStar::isAck(std::string_view("\x01\xAA\x55", 3)));
    EXPECT_FALSE(NovaStar::isAck(std::string_view("\xAA", 1)));
}

TEST(NovaStar, EndpointOfAnAddress) {
    const struct {
        const char* address;
        HostPort::Endpoint endpoint;
    } cases[] = {
        {"10.0.0.5:5300", {"10.0.0.5", 5300}},
        {"10.0.0.5", {"10.0.0.5", 5200}},
        {"10.0.0.5:", {"10.0.0.5", 5200}},
        {"10.0.0.5:70000", {"10.0.0.5", 5200}},
        {"10.0.0.5:abc", {"10.0.0.5", 5200}},
        {"a:b:c", {"a", 5200}},
        {"", {"", 5200}},
    };
    for (const auto& c : cases) EXPECT_EQ(NovaStar::endpoint(c.address), c.endpoint) << c.address;
}
