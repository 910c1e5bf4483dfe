#include <gtest/gtest.h>

#include "BridgeCheck/CaptureFixtures.h"
#include "BridgeCheck/TcpdumpParser.h"

// Frames in failure messages (gtest finds this beside the type; an absent frame prints as "(nullopt)").
void PrintTo(const CapturedFrame& frame, std::ostream* os) {
    std::ostream& out = *os;
    out << frame.time << " " << frame.srcMAC << " > " << frame.dstMAC;
    if (frame.vlan) out << " vlan " << *frame.vlan;
    if (const auto* r = std::get_if<CapturedFrame::ArpRequest>(&frame.kind)) out << " who-has " << r->target << " tell " << r->sender;
    if (const auto* r = std::get_if<CapturedFrame::ArpReply>(&frame.kind)) out << " reply " << r->ip << " is-at " << r->mac;
    if (const auto* p = std::get_if<CapturedFrame::IPv4Packet>(&frame.kind))
        out << " ipv4 " << p->src << ":" << p->srcPort.value_or(-1) << " > " << p->dst << ":" << p->dstPort.value_or(-1)
            << " [" << p->info << "]";
    if (std::holds_alternative<CapturedFrame::Other>(frame.kind)) out << " other";
}

namespace {

using Frame = CapturedFrame;
using ArpRequest = CapturedFrame::ArpRequest;
using ArpReply = CapturedFrame::ArpReply;
using IPv4Packet = CapturedFrame::IPv4Packet;
using Other = CapturedFrame::Other;

Frame frame(double time, std::string src, std::string dst, std::optional<std::int64_t> vlan, Frame::Kind kind) {
    return Frame{time, std::move(src), std::move(dst), vlan, std::move(kind)};
}

// The worked lines of the capture format, one case per kind of frame.
TEST(TcpdumpParser, WorkedLines) {
    const struct {
        const char* line;
        Frame expected;
    } cases[] = {
        {"512.123456 00:11:22:33:44:55 > ff:ff:ff:ff:ff:ff, ethertype ARP (0x0806), length 42: Request who-has "
         "192.168.1.1 tell 192.168.1.20, length 28",
         frame(512.123456, "00:11:22:33:44:55", "ff:ff:ff:ff:ff:ff", {}, ArpRequest{"192.168.1.1", "192.168.1.20"})},
        {"512.2 00:aa:bb:cc:dd:01 > 00:11:22:33:44:55, ethertype ARP (0x0806), length 60: Reply 192.168.1.1 is-at "
         "00:AA:BB:CC:DD:01, length 46",
         frame(512.2, "00:aa:bb:cc:dd:01", "00:11:22:33:44:55", {}, ArpReply{"192.168.1.1", "00:aa:bb:cc:dd:01"})},
        {"512.3 00:11:22:33:44:55 > 01:00:5e:00:00:fb, ethertype IPv4 (0x0800), length 86: 192.168.1.20.5353 > "
         "224.0.0.251.5353: 0 [1q] PTR (QM)? name. (44)",
         frame(512.3, "00:11:22:33:44:55", "01:00:5e:00:00:fb", {},
               IPv4Packet{"192.168.1.20", "224.0.0.251", 5353, 5353, "0 [1q] PTR (QM)? name. (44)"})},
        {"512.4 00:11:22:33:44:55 > 00:aa:bb:cc:dd:01, ethertype IPv4 (0x0800), length 98: 192.168.1.20 > "
         "192.168.1.1: ICMP echo request, id 7, seq 1, length 64",
         frame(512.4, "00:11:22:33:44:55", "00:aa:bb:cc:dd:01", {},
               IPv4Packet{"192.168.1.20", "192.168.1.1", {}, {}, "ICMP echo request, id 7, seq 1, length 64"})},
        {"512.5 00:11:22:33:44:55 > ff:ff:ff:ff:ff:ff, ethertype 802.1Q (0x8100), length 64: vlan 20, p 0, ethertype "
         "ARP (0x0806), Request who-has 10.0.20.1 tell 10.0.20.5, length 46",
         frame(512.5, "00:11:22:33:44:55", "ff:ff:ff:ff:ff:ff", 20, Other{})},
        {"512.6 0:1b:2c:3:4:5 > 1:80:c2:0:0:0, 802.3, length 60: LLC, dsap STP (0x42) Individual, ssap STP (0x42) "
         "Command, ctrl 0x03: STP 802.1d",
         frame(512.6, "0:1b:2c:3:4:5", "1:80:c2:0:0:0", {}, Other{})},
        {"512.7 00:11:22:33:44:55 > 33:33:00:00:00:fb, ethertype IPv6 (0x86dd), length 90: fe80::1.5353 > "
         "ff02::fb.5353: ...",
         frame(512.7, "00:11:22:33:44:55", "33:33:00:00:00:fb", {}, Other{})},
    };
    for (const auto& c : cases) EXPECT_EQ(TcpdumpParser::parse(c.line), c.expected) << c.line;
}

TEST(TcpdumpParser, LineShapes) {
    const std::string tail = " ethertype ARP (0x0806), length 42: Request who-has 10.0.0.1 tell 10.0.0.2, length 28";
    const struct {
        std::string line;
        std::optional<Frame> expected;
    } cases[] = {
        // Repeated spaces before the fourth word are skipped; the destination loses its commas and its case.
        {"1.5  00:11:22:33:44:55 > FF:FF:FF:FF:FF:FF," + tail,
         frame(1.5, "00:11:22:33:44:55", "ff:ff:ff:ff:ff:ff", {}, ArpRequest{"10.0.0.1", "10.0.0.2"})},
        {"1.5 AA:11:22:33:44:55 > ,,ff:ff:ff:ff:ff:ff,," + tail,
         frame(1.5, "aa:11:22:33:44:55", "ff:ff:ff:ff:ff:ff", {}, ArpRequest{"10.0.0.1", "10.0.0.2"})},
        // Source with a seventh group, a three-digit group, five groups: rejected.
        {"1.5 00:11:22:33:44:55:66 > ff:ff:ff:ff:ff:ff," + tail, std::nullopt},
        {"1.5 000:11:22:33:44:55 > ff:ff:ff:ff:ff:ff," + tail, std::nullopt},
        {"1.5 00:11:22:33:44 > ff:ff:ff:ff:ff:ff," + tail, std::nullopt},
        {"1.5 00:11:22:33:44:55 > ff:ff:ff:ff:ff:fg," + tail, std::nullopt},
        // No link-level header, first word no number, third word no ">".
        {"1.5 IP 10.0.0.1.5353 > 224.0.0.251.5353: 0 PTR (QM)? x. (1)", std::nullopt},
        {"listening on en0, link-type EN10MB (Ethernet), snapshot length 512 bytes", std::nullopt},
        {"1.5 00:11:22:33:44:55 < ff:ff:ff:ff:ff:ff," + tail, std::nullopt},
        // Fewer than five fields.
        {"1.5 00:11:22:33:44:55 > ff:ff:ff:ff:ff:ff", std::nullopt},
        {"1.5 00:11:22:33:44:55 > ff:ff:ff:ff:ff:ff,", std::nullopt},
        {"", std::nullopt},
        // A remainder without an ethertype header is a frame of kind other.
        {"1.5 00:11:22:33:44:55 > ff:ff:ff:ff:ff:ff, something else",
         frame(1.5, "00:11:22:33:44:55", "ff:ff:ff:ff:ff:ff", {}, Other{})},
    };
    for (const auto& c : cases) EXPECT_EQ(TcpdumpParser::parse(c.line), c.expected) << c.line;
}

TEST(TcpdumpParser, Tags) {
    const std::string head = "1.0 00:11:22:33:44:55 > ff:ff:ff:ff:ff:ff, ethertype 802.1Q (0x8100), length 64: ";
    const struct {
        std::string rest;
        std::optional<std::int64_t> tag;
    } cases[] = {
        {"vlan 0, p 3, ethertype IPv4 (0x0800), 10.0.0.1 > 10.0.0.2: x", 0},
        {"vlan 4094, p 0, ethertype ARP (0x0806), x", 4094},
        {"vlan , p 0", std::nullopt},           // the word without a number
        {"vlan x7, p 0", std::nullopt},
        {"vlan 99999999999999999999999, p 0", std::nullopt},  // too large for an integer
        {"vlan 7vlan 9", 7},                    // the first occurrence, digits as far as they go
        {"Vlan 5, p 0", std::nullopt},          // case-sensitive
    };
    for (const auto& c : cases) {
        const auto parsed = TcpdumpParser::parse(head + c.rest);
        ASSERT_TRUE(parsed) << c.rest;
        EXPECT_EQ(parsed->vlan, c.tag) << c.rest;
    }
}

TEST(TcpdumpParser, KindFromTheLastHeader) {
    const std::string head = "1.0 00:11:22:33:44:55 > ff:ff:ff:ff:ff:ff, ";
    const struct {
        std::string rest;
        Frame::Kind kind;
    } cases[] = {
        // Reverse ARP: its type text holds "ARP" but the header has no "ethertype ARP".
        {"ethertype Reverse ARP (0x8035), length 60: Request who-is 00:11:22:33:44:55 tell 00:11:22:33:44:55",
         Other{}},
        // A summary that repeats a header shape: the header ending last wins, so the summary is what follows it.
        {"ethertype IPv4 (0x0800), length 60: junk ethertype IPv4 (0x0800), length 9: 10.0.0.1.1 > 10.0.0.2.2: x",
         IPv4Packet{"10.0.0.1", "10.0.0.2", 1, 2, "x"}},
        // A header shape that is not complete after the real one leaves the real one in force.
        {"ethertype IPv4 (0x0800), length 60: 10.0.0.1 > 10.0.0.2: ethertype x, length : y",
         IPv4Packet{"10.0.0.1", "10.0.0.2", {}, {}, "ethertype x, length : y"}},
        {"ethertype IPv4 (0x0800), length 60: 10.0.0.1.68 > 255.255.255.255.67: BOOTP/DHCP, Request",
         IPv4Packet{"10.0.0.1", "255.255.255.255", 68, 67, "BOOTP/DHCP, Request"}},
        // Names instead of numbers, six dotted fields, no " > ", no ": ".
        {"ethertype IPv4 (0x0800), length 60: host.local.5353 > mdns.mcast.net.5353: x", Other{}},
        {"ethertype IPv4 (0x0800), length 60: 10.0.0.1.2.3 > 10.0.0.2: x", Other{}},
        {"ethertype IPv4 (0x0800), length 60: 10.0.0.1 to 10.0.0.2: x", Other{}},
        {"ethertype IPv4 (0x0800), length 60: 10.0.0.1 > 10.0.0.2 x", Other{}},
        {"ethertype IPv4 (0x0800), length : 10.0.0.1 > 10.0.0.2: x", Other{}},
        // ARP summaries: a hardware address after the target, is-at first, neither form.
        {"ethertype ARP (0x0806), length 42: Request who-has 10.0.0.1 (ff:ff:ff:ff:ff:ff) tell 10.0.0.2, length 28",
         ArpRequest{"10.0.0.1", "10.0.0.2"}},
        {"ethertype ARP (0x0806), length 42: is-at 00:11:22:33:44:55, length 28", Other{}},
        {"ethertype ARP (0x0806), length 42: Reply 10.0.0.1 is-at", Other{}},
        {"ethertype ARP (0x0806), length 42: Request who-has 10.0.0.1 tell", Other{}},
        {"ethertype ARP (0x0806), length 42: Unknown operation", Other{}},
    };
    for (const auto& c : cases) {
        const auto parsed = TcpdumpParser::parse(head + c.rest);
        ASSERT_TRUE(parsed) << c.rest;
        EXPECT_EQ(parsed->kind, c.kind) << c.rest;
    }
}

// Lines the system's tool printed, from frames written byte by byte into a capture file.
TEST(TcpdumpParser, ToolOutputFromWrittenFrames) {
    const auto lines = captureLines("stage-network.txt");
    ASSERT_EQ(lines.size(), 13u);
    std::vector<std::optional<Frame>> frames;
    for (const auto& line : lines) frames.push_back(TcpdumpParser::parse(line));
    for (size_t i = 0; i < frames.size(); ++i) ASSERT_TRUE(frames[i]) << lines[i];

    EXPECT_EQ(frames[0]->kind, Frame::Kind(ArpRequest{"192.168.1.1", "192.168.1.30"}));
    EXPECT_DOUBLE_EQ(frames[0]->time, 1700000000.1);
    EXPECT_EQ(frames[1]->kind, Frame::Kind(ArpReply{"192.168.1.1", "00:11:22:33:44:55"}));
    EXPECT_EQ(frames[2]->vlan, 20);
    EXPECT_EQ(frames[2]->kind, Frame::Kind(Other{}));
    const auto& ptp = std::get<IPv4Packet>(frames[3]->kind);
    EXPECT_EQ(ptp.src, "192.168.1.20");
    EXPECT_EQ(ptp.dstPort, 319);
    EXPECT_TRUE(ptp.info.starts_with("PTPv2, v1 compat : no, msg type : sync msg")) << ptp.info;
    EXPECT_EQ(std::get<IPv4Packet>(frames[4]->kind).info, "0 PTR (QM)? _netaudio-arc._udp.local. (42)");
    EXPECT_EQ(std::get<IPv4Packet>(frames[5]->kind).dstPort, 8700);
    EXPECT_EQ(frames[6]->kind, Frame::Kind(IPv4Packet{"0.0.0.0", "255.255.255.255", 68, 67,
                                                      "BOOTP/DHCP, Request from 3c:22:fb:01:02:03, length 244"}));
    EXPECT_EQ(std::get<IPv4Packet>(frames[7]->kind).srcPort, 67);
    EXPECT_EQ(frames[8]->kind, Frame::Kind(Other{}));  // spanning tree: no ethertype header
    EXPECT_EQ(frames[8]->dstMAC, "01:80:c2:00:00:00");
    EXPECT_EQ(frames[9]->kind, Frame::Kind(Other{}));  // IPv6
    EXPECT_EQ(frames[10]->kind, Frame::Kind(IPv4Packet{"192.168.1.50", "192.168.1.1", {}, {},
                                                       "ICMP echo request, id 7, seq 1, length 15"}));
    EXPECT_EQ(std::get<IPv4Packet>(frames[11]->kind).dstPort, 47809);
}

TEST(TcpdumpParser, LiveCaptureKeepsFramesAndDropsStatusLines) {
    std::vector<Frame> frames;
    for (const auto& line : captureLines("loopback-live.txt"))
        if (auto frame = TcpdumpParser::parse(line)) frames.push_back(*frame);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].srcMAC, "00:00:00:00:00:00");
    EXPECT_EQ(frames[0].kind, Frame::Kind(IPv4Packet{"127.0.0.1", "127.0.0.1", 60731, 47809, "UDP, length 20"}));
}

TEST(TcpdumpParser, NormalizeMAC) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"0:1B:2c:3:4:5", "00:1b:2c:03:04:05"},
        {"AABBCCDDEEFF", "aabbccddeeff"},
        {"a::b", "0a:0b"},
        {":a:b:", "0a:0b"},
        {":a:", "0a"},
        {"", ""},
        {"abc:1", "abc:01"},
        {"abc:x", "abc:0x"},  // longer groups stay, characters are not checked
    };
    for (const auto& c : cases) EXPECT_EQ(TcpdumpParser::normalizeMAC(c.in), c.out) << c.in;
}

TEST(TcpdumpParser, SplitHostPort) {
    using Split = std::pair<std::string, std::optional<std::int64_t>>;
    EXPECT_EQ(TcpdumpParser::splitHostPort("10.0.0.1.68"), Split("10.0.0.1", 68));
    EXPECT_EQ(TcpdumpParser::splitHostPort("10.0.0.1"), Split("10.0.0.1", std::nullopt));
    EXPECT_EQ(TcpdumpParser::splitHostPort("10.0.0.1.x"), Split("10.0.0.1.x", std::nullopt));
    EXPECT_EQ(TcpdumpParser::splitHostPort("10.0.0.1.2.3"), Split("10.0.0.1.2.3", std::nullopt));
    EXPECT_EQ(TcpdumpParser::splitHostPort("10..0.0.1.5"), Split("10.0.0.1", 5));  // empty pieces are skipped
}

}  // namespace
