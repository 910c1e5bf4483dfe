#include <gtest/gtest.h>

#include "Console/Telnet.h"
#include "Support/HexBytes.h"

namespace {

struct Case {
    const char* chunk;
    const char* data;
    const char* replies;
};

void expectFiltered(const Case& c) {
    const auto out = Telnet::filter(hexBytes(c.chunk));
    EXPECT_EQ(hexText(out.data), c.data) << c.chunk;
    EXPECT_EQ(hexText(out.replies), c.replies) << c.chunk;
}

TEST(Telnet, WorkedExamples) {
    const Case cases[] = {
        {"FF FD 18", "", "FF FC 18"},
        {"FF FB 01 FF FB 03", "", "FF FE 01 FF FE 03"},
        {"FF FD 01 FF FD 1F 6C 6F 67 69 6E 3A 20", "6C 6F 67 69 6E 3A 20", "FF FC 01 FF FC 1F"},
        {"41 FF FF 42", "41 FF 42", ""},
        {"FF FA 18 01 FF F0 41", "41", ""},
        {"FF FC 01 41", "41", ""},
        {"FF F1 41", "41", ""},
        {"41 FF", "41 FF", ""},
        {"41 FF FD", "41", ""},
        {"41 FF FA 18 01 42", "41", ""},
    };
    for (const auto& c : cases) expectFiltered(c);
}

TEST(Telnet, Edges) {
    const Case cases[] = {
        {"", "", ""},
        {"68 65 6C 6C 6F 0D 0A", "68 65 6C 6C 6F 0D 0A", ""},
        {"FF FF FF FF", "FF FF", ""},
        {"FF FF FF", "FF FF", ""},       // IAC IAC, then a lone final FF
        {"41 FF FB", "41", ""},         // WILL without its option: dropped, no reply
        {"FF FE 05 41", "41", ""},      // DONT: dropped without a reply
        {"FF FA 18", "", ""},           // one byte after SB
        {"FF FA 18 01", "", ""},        // no IAC SE
        {"FF F0 41", "41", ""},         // IAC SE alone is a two-byte command
        {"FF 41 42", "42", ""},         // IAC before a plain byte drops both
        {"41 FF FD 01 42 FF FB 03 43", "41 42 43", "FF FC 01 FF FE 03"},
        {"FF FA 18 FF FF F0 41", "41", ""},  // the first FF F0 ends it, doubled FF or not
        {"FF FA FF F0 41", "41", ""},
        {"FF FD FF", "", "FF FC FF"},
    };
    for (const auto& c : cases) expectFiltered(c);
}

TEST(Telnet, ASequenceSplitAcrossChunksIsNotJoined) {
    // IAC DO at the end of one chunk and its option at the start of the next: no reply, and the option
    // byte comes out as data of the second chunk.
    expectFiltered({"6C 6F FF FD", "6C 6F", ""});
    expectFiltered({"18 6C", "18 6C", ""});
    // A subnegotiation cut in two: the start drops the rest of its chunk, the end is read afresh.
    expectFiltered({"FF FA 18 01", "", ""});
    expectFiltered({"02 FF F0 41", "02 41", ""});
}

// A peer that asks again after every refusal: each option is refused a few times on one connection,
// then its requests are dropped unanswered, while the data around them still passes.
TEST(Telnet, AConnectionRefusesAnOptionAFewTimesThenNoMore) {
    Telnet::Refusals refusals;
    std::size_t replied = 0;
    for (int round = 0; round < 1000; ++round) {
        const auto out = Telnet::filter(hexBytes("FF FD 01 41"), refusals);
        EXPECT_EQ(hexText(out.data), "41");
        EXPECT_TRUE(out.replies.empty() || hexText(out.replies) == "FF FC 01") << hexText(out.replies);
        replied += out.replies.size() / 3;
    }
    EXPECT_EQ(replied, std::size_t(Telnet::Refusals::limit));
    // Several repeats in one chunk count the same way.
    Telnet::Refusals burst;
    EXPECT_EQ(hexText(Telnet::filter(hexBytes("FF FB 03 FF FB 03 FF FB 03 FF FB 03 FF FB 03"), burst).replies),
              "FF FE 03 FF FE 03 FF FE 03");

    // The count is per option and per kind of request: other options, and WILL of the same option, are
    // still refused.
    EXPECT_EQ(hexText(Telnet::filter(hexBytes("FF FD 01 FF FB 01 FF FD 18"), refusals).replies), "FF FE 01 FF FC 18");
    // A new connection starts afresh.
    refusals = {};
    EXPECT_EQ(hexText(Telnet::filter(hexBytes("FF FD 01"), refusals).replies), "FF FC 01");
}

TEST(Telnet, APeerThatNegotiatesOnceGetsTheSameAnswers) {
    // The worked examples and edges, each chunk of one connection: the record changes none of the answers.
    const Case cases[] = {
        {"FF FD 18", "", "FF FC 18"},
        {"FF FB 01 FF FB 03", "", "FF FE 01 FF FE 03"},
        {"FF FD 01 FF FD 1F 6C 6F 67 69 6E 3A 20", "6C 6F 67 69 6E 3A 20", "FF FC 01 FF FC 1F"},
        {"41 FF FD 01 42 FF FB 03 43", "41 42 43", "FF FC 01 FF FE 03"},
        {"FF FD FF", "", "FF FC FF"},
        {"41 FF FD", "41", ""},
        {"FF FA 18 01 FF F0 41", "41", ""},
    };
    for (const auto& c : cases) {
        Telnet::Refusals refusals;
        const auto out = Telnet::filter(hexBytes(c.chunk), refusals);
        EXPECT_EQ(hexText(out.data), c.data) << c.chunk;
        EXPECT_EQ(hexText(out.replies), c.replies) << c.chunk;
    }
}

TEST(Telnet, OutputIsNeverLongerThanInputAndRepliesAreRefusals) {
    // Every chunk of up to three bytes over an alphabet that holds every command byte.
    const std::uint8_t alphabet[] = {0x00, 0x41, 0xF0, 0xF1, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF};
    std::vector<std::vector<std::uint8_t>> chunks{{}};
    for (int length = 1; length <= 4; ++length) {
        std::vector<std::vector<std::uint8_t>> next;
        for (const auto& prefix : chunks)
            if (prefix.size() == static_cast<std::size_t>(length - 1))
                for (const auto b : alphabet) {
                    next.push_back(prefix);
                    next.back().push_back(b);
                }
        chunks.insert(chunks.end(), next.begin(), next.end());
    }
    for (const auto& chunk : chunks) {
        const auto out = Telnet::filter(chunk);
        EXPECT_LE(out.data.size() + out.replies.size(), chunk.size()) << hexText(chunk);
        ASSERT_EQ(out.replies.size() % 3, 0u) << hexText(chunk);
        for (std::size_t i = 0; i < out.replies.size(); i += 3) {
            EXPECT_EQ(out.replies[i], Telnet::IAC);
            EXPECT_TRUE(out.replies[i + 1] == Telnet::DONT || out.replies[i + 1] == Telnet::WONT);
        }
    }
}

}  // namespace
