#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "Support/Fixtures.h"
#include "Support/ParserExercise.h"

namespace {

std::vector<std::string> allToolFixtures() {
    std::vector<std::string> texts;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(VANTREL_FIXTURES) + "/tools"))
        texts.push_back(toolFixture(entry.path().filename().string()));
    return texts;
}

void expectSound(std::string_view input, const std::string& what) {
    const auto broken = exerciseParsers(input);
    EXPECT_TRUE(broken.empty()) << what << ": " << (broken.empty() ? "" : broken.front());
}

TEST(ParserRobustness, FixturesTruncatedAtEveryOffset) {
    const auto fixtures = allToolFixtures();
    ASSERT_GE(fixtures.size(), 10u);
    for (size_t f = 0; f < fixtures.size(); ++f)
        for (size_t cut = 0; cut <= fixtures[f].size(); ++cut) {
            expectSound(std::string_view(fixtures[f]).substr(0, cut), "fixture " + std::to_string(f) + " head " + std::to_string(cut));
            expectSound(std::string_view(fixtures[f]).substr(cut), "fixture " + std::to_string(f) + " tail " + std::to_string(cut));
        }
}

TEST(ParserRobustness, FixturesMutatedByteByByte) {
    // Bytes that matter to the parsers, plus ones that break UTF-8 or lines.
    const char replacements[] = {'\n', '\r', '\t', ' ', '(', ')', ':', '*', '.', '\0', '\xFF', '\xC3', '\x80'};
    std::mt19937 random(20240611);
    for (const auto& fixture : allToolFixtures())
        for (size_t at = 0; at < fixture.size(); ++at) {
            for (char r : replacements) {
                std::string mutated = fixture;
                mutated[at] = r;
                expectSound(mutated, "mutation at " + std::to_string(at));
            }
            std::string flipped = fixture;
            flipped[at] = static_cast<char>(flipped[at] ^ (1 << (random() % 8)));
            expectSound(flipped, "bit flip at " + std::to_string(at));
            std::string inserted = fixture;
            inserted.insert(at, 1, static_cast<char>(random() % 256));
            expectSound(inserted, "insertion at " + std::to_string(at));
        }
}

TEST(ParserRobustness, RandomInput) {
    // Random bytes, and random lines drawn from a vocabulary of the tools' own words, so that inputs get
    // past the prefix tests into the deeper branches.
    const std::vector<std::string> vocabulary{
        "(", ")", "(1) ", "(*) ", "(Hardware Port: ", ", Device: ", "Configuration", "DHCP", "Manual", "IP address: ",
        "Subnet mask: ", "Router: ", "none", "(null)", "status: ", "active", "media: ", "ether ", "inet ", "inet6 ",
        "interface: ", "gateway: ", "<Link#", "*", "-", " ", "  ", "\t", "\r", "\n", "10.0.0.1", "255.255.255.0",
        "169.254.1.1", "008.8.8.8", "1000baseT", "<half-duplex>", "does not exist", "1500", "18446744073709551616",
        "\u00A0", "\u2028", "\xC3", "\xFF", "\x80"};
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
        std::string input;
        const int pieces = static_cast<int>(random() % 60);
        for (int i = 0; i < pieces; ++i) {
            if (random() % 4 == 0)
                input += static_cast<char>(random() % 256);
            else
                input += vocabulary[random() % vocabulary.size()];
        }
        expectSound(input, "round " + std::to_string(round));
    }
}

}  // namespace
