#include <gtest/gtest.h>

#include "Foundation/IPv4.h"
#include "Scanner/ICMPEcho.h"
#include "Scanner/IPv4Parse.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(ICMPEcho, Checksum) {
    // RFC 1071's worked example: the sum of 0001 f203 f4f5 f6f7 is ddf2.
    EXPECT_EQ(ICMPEcho::checksum(Bytes{0x00, 0x01, 0xf2, 0x03, 0xf4, 0xf5, 0xf6, 0xf7}), 0x220d);
    EXPECT_EQ(ICMPEcho::checksum(Bytes{0x00, 0x01, 0xf2}), 0x0dfe);  // odd byte: the high byte of a word
    EXPECT_EQ(ICMPEcho::checksum(Bytes{}), 0xffff);
    EXPECT_EQ(ICMPEcho::checksum(Bytes{0xff, 0xff, 0xff, 0xff}), 0x0000);  // carries folded back
}

TEST(ICMPEcho, EchoRequestBytes) {
    const Bytes expected{0x08, 0x00, 0x42, 0x8f, 0x12, 0x34, 0x00, 0x01, 'V', 'a', 'n', 't', 'r', 'e', 'l'};
    EXPECT_EQ(ICMPEcho::echoRequest(0x1234, 1), expected);
    for (const auto& [id, seq] : {std::pair<std::uint16_t, std::uint16_t>{1, 0}, {65535, 65535}, {0xBEEF, 0x0102}}) {
        const Bytes message = ICMPEcho::echoRequest(id, seq);
        ASSERT_EQ(message.size(), ICMPEcho::requestLength);
        EXPECT_EQ(ICMPEcho::checksum(message), 0) << id << " " << seq;  // a correct checksum sums to zero
        EXPECT_EQ(message[4] << 8 | message[5], id);
        EXPECT_EQ(message[6] << 8 | message[7], seq);
    }
}

// An IPv4 header of `ihl` words from `source`, followed by `icmp`.
Bytes datagram(std::uint8_t ihl, std::uint32_t source, const Bytes& icmp) {
    Bytes out(std::size_t(ihl) * 4, 0);
    out[0] = std::uint8_t(0x40 | ihl);
    out[9] = 1;
    out[12] = std::uint8_t(source >> 24);
    out[13] = std::uint8_t(source >> 16);
    out[14] = std::uint8_t(source >> 8);
    out[15] = std::uint8_t(source);
    out.insert(out.end(), icmp.begin(), icmp.end());
    return out;
}

TEST(ICMPEcho, ParseReplyInBothForms) {
    const std::uint32_t peer = *IPv4::parse("10.88.0.23");
    const std::uint32_t other = *IPv4::parse("10.88.0.99");
    Bytes reply = ICMPEcho::echoRequest(0xBEEF, 7);
    reply[0] = 0;  // type 0: echo reply (checksum is not examined)
    Bytes request = ICMPEcho::echoRequest(0xBEEF, 7);
    Bytes unreachable{3, 1, 0, 0, 0, 0, 0, 0};
    unreachable.insert(unreachable.end(), 28, 0);

    using R = std::optional<ICMPEcho::Reply>;
    struct Case {
        const char* label;
        Bytes bytes;
        std::optional<std::uint32_t> socketSource;
        R expected;
    };
    const Case cases[] = {
        {"raw socket: header form, sender from the header", datagram(5, peer, reply), other, ICMPEcho::Reply{peer, 0xBEEF}},
        {"header with options", datagram(6, peer, reply), std::nullopt, ICMPEcho::Reply{peer, 0xBEEF}},
        {"header form, request seen on loopback", datagram(5, peer, request), std::nullopt, std::nullopt},
        {"header form, destination unreachable", datagram(5, peer, unreachable), std::nullopt, std::nullopt},
        {"header form, ICMP cut to 7 bytes", datagram(5, peer, Bytes(reply.begin(), reply.begin() + 7)), std::nullopt, std::nullopt},
        {"header form, exactly 8 ICMP bytes", datagram(5, peer, Bytes(reply.begin(), reply.begin() + 8)), std::nullopt,
         ICMPEcho::Reply{peer, 0xBEEF}},
        {"header length below 20", [&] { auto d = datagram(5, peer, reply); d[0] = 0x44; return d; }(), std::nullopt, std::nullopt},
        {"header length past the datagram", [&] { auto d = datagram(5, peer, reply); d[0] = 0x4F; return d; }(), std::nullopt,
         std::nullopt},
        {"ping socket: bare message, sender from the socket", reply, peer, ICMPEcho::Reply{peer, 0xBEEF}},
        {"bare message without a sender", reply, std::nullopt, std::nullopt},
        {"bare request", request, peer, std::nullopt},
        {"bare message of 8 bytes", Bytes(reply.begin(), reply.begin() + 8), peer, ICMPEcho::Reply{peer, 0xBEEF}},
        {"7 bytes", Bytes(reply.begin(), reply.begin() + 7), peer, std::nullopt},
        {"IPv6 version nibble", [&] { auto d = datagram(5, peer, reply); d[0] = 0x65; return d; }(), peer, std::nullopt},
        {"empty", Bytes{}, peer, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ICMPEcho::parseReply(c.bytes, c.socketSource), c.expected) << c.label;
}

TEST(IPv4Parse, LenientSweepReading) {
    const std::pair<const char*, std::optional<std::uint32_t>> cases[] = {
        {"1.2.3.4", 0x01020304u},        {"1.2.3", std::nullopt},     {"1.2.3.256", std::nullopt},
        {"1..2.3.4", 0x01020304u},       {".1.2.3.4.", 0x01020304u},  {"a.1.2.3.4", 0x01020304u},
        {"1.2.3.4.5", std::nullopt},     {"1.2.3.4294967296", std::nullopt}, {"", std::nullopt},
        {"255.255.255.255", 0xFFFFFFFFu}, {"0.0.0.0", 0u},           {" 1.2.3.4", std::nullopt},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(IPv4Parse::value(text), value) << '"' << text << '"';
    EXPECT_EQ(IPv4::format(*IPv4Parse::value("1.2.3.4")), "1.2.3.4");
}

}  // namespace
