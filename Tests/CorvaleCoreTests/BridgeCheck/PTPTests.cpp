#include <gtest/gtest.h>

#include "BridgeCheck/PTP.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A 34-byte header with the given first two bytes; the rest zero unless set.
Bytes header(std::uint8_t b0, std::uint8_t b1, std::initializer_list<std::pair<size_t, std::uint8_t>> set = {}) {
    Bytes bytes(34, 0);
    bytes[0] = b0;
    bytes[1] = b1;
    for (const auto& [at, value] : set) bytes[at] = value;
    return bytes;
}

Bytes withIdentity(Bytes bytes, std::initializer_list<std::uint8_t> identity) {
    std::copy(identity.begin(), identity.end(), bytes.begin() + 20);
    return bytes;
}

PTP::Packet packet(int version, std::optional<std::string> mac, bool sync, bool delayRequest) {
    return PTP::Packet{version, std::move(mac), sync, delayRequest};
}

TEST(PTP, Parse) {
    const Bytes macIdentity = withIdentity(header(0x00, 0x02), {0x00, 0x11, 0x22, 0xFF, 0xFE, 0x33, 0x44, 0x55});
    Bytes shortOne = macIdentity;
    shortOne.pop_back();
    Bytes longOne = macIdentity;
    longOne.resize(44, 0);  // the declared length is not compared with the datagram

    const struct {
        const char* label;
        Bytes bytes;
        std::optional<PTP::Packet> expected;
    } cases[] = {
        {"33 bytes", shortOne, std::nullopt},
        {"34-byte v2 Sync", macIdentity, packet(2, "00:11:22:33:44:55", true, false)},
        {"44-byte v2 Sync", longOne, packet(2, "00:11:22:33:44:55", true, false)},
        {"identity without FF FE", withIdentity(header(0x00, 0x02), {0x00, 0x11, 0x22, 0xFF, 0xFD, 0x33, 0x44, 0x55}),
         packet(2, std::nullopt, true, false)},
        {"transport-specific bits, Delay_Req", header(0x11, 0x02), packet(2, std::nullopt, false, true)},
        {"minor version 1", header(0x00, 0x12), packet(2, std::nullopt, true, false)},
        {"Announce", header(0x0B, 0x02), packet(2, std::nullopt, false, false)},
        {"Follow_Up", header(0x08, 0x02), packet(2, std::nullopt, false, false)},
        {"v1 Sync", header(0x00, 0x01, {{20, 1}, {22, 0x00}, {23, 0x1D}, {24, 0xC1}, {25, 0x0A}, {26, 0x0B}, {27, 0xFF}}),
         packet(1, "00:1d:c1:0a:0b:ff", true, false)},
        {"v1 general message", header(0x00, 0x01, {{20, 2}}), packet(1, "00:00:00:00:00:00", false, false)},
        {"v1 Delay_Req", header(0x00, 0x01, {{20, 1}, {32, 1}}), packet(1, "00:00:00:00:00:00", false, true)},
        {"v1 Delay_Req with another message type", header(0x00, 0x01, {{20, 2}, {32, 1}}),
         packet(1, "00:00:00:00:00:00", false, true)},
        {"bytes 01 00", header(0x01, 0x00), std::nullopt},
        {"version 3", header(0x00, 0x03), std::nullopt},
        {"empty", Bytes{}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(PTP::parse(c.bytes), c.expected) << c.label;
}

TEST(PTP, MacFormatsEveryByte) {
    EXPECT_EQ(PTP::mac(Bytes{0x00, 0xAB, 0x0F}), "00:ab:0f");
    EXPECT_EQ(PTP::mac(Bytes{}), "");
}

TEST(PTP, RecordKeepsTheSenderTable) {
    using namespace std::chrono_literals;
    const PTP::Time t0{std::chrono::seconds(1'700'000'000)};
    std::map<std::string, PTP::Heard> heard;

    PTP::record(heard, "10.0.0.5", packet(2, "00:1d:c1:00:00:05", false, false), t0);
    EXPECT_EQ(heard.at("10.0.0.5"), (PTP::Heard{"10.0.0.5", "00:1d:c1:00:00:05", 2, std::nullopt, t0}));

    // A later message without a MAC keeps the known one; a Sync sets the last Sync; the version follows.
    PTP::record(heard, "10.0.0.5", packet(1, std::nullopt, true, false), t0 + 5s);
    EXPECT_EQ(heard.at("10.0.0.5"), (PTP::Heard{"10.0.0.5", "00:1d:c1:00:00:05", 1, t0 + 5s, t0 + 5s}));

    // Announce and Delay_Req refresh last-seen only.
    PTP::record(heard, "10.0.0.5", packet(2, std::nullopt, false, true), t0 + 7s);
    EXPECT_EQ(heard.at("10.0.0.5").lastSync, t0 + 5s);
    EXPECT_EQ(heard.at("10.0.0.5").lastSeen, t0 + 7s);

    PTP::record(heard, "10.0.0.9", packet(2, std::nullopt, false, false), t0 + 8s);
    EXPECT_EQ(heard.at("10.0.0.9").mac, std::nullopt);
    EXPECT_EQ(heard.at("10.0.0.9").lastSync, std::nullopt);

    // 120 s without a message stays; 121 s goes, once any message arrives.
    PTP::record(heard, "10.0.0.20", packet(2, std::nullopt, false, false), t0 + 127s);
    EXPECT_EQ(heard.size(), 3u);
    PTP::record(heard, "10.0.0.20", packet(2, std::nullopt, false, false), t0 + 128s);
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_FALSE(heard.contains("10.0.0.5"));
    EXPECT_TRUE(heard.contains("10.0.0.9"));
}

}  // namespace
