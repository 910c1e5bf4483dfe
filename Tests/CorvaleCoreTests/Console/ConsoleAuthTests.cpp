#include <gtest/gtest.h>

#include "Console/ConsoleAuth.h"

namespace {

using ConsoleAuth::Greeting;
using ConsoleAuth::TelnetPrompt;
using Kind = ConsoleAuth::Greeting::Kind;

TEST(ConsoleAuth, Digests) {
    // The pair published with the PJLink protocol itself.
    EXPECT_EQ(ConsoleAuth::md5Hex("498e4a67JBMIAProjectorLink"), "5d8409bc1c3fa39749434aa3a5c38682");
    EXPECT_EQ(ConsoleAuth::md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(ConsoleAuth::sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(ConsoleAuth, SonyADCPReply) {
    const std::string answer = "1c5394e2b885af078fae151b56a97dca108911d3516c00cd808847dfe8b93a05";
    EXPECT_EQ(ConsoleAuth::sonyADCPReply("a1b2c3d4", "secret pw"), answer);
    EXPECT_EQ(ConsoleAuth::sonyADCPReply(" \ta1b2c3d4\r\n", "secret pw"), answer);  // the challenge is trimmed
    EXPECT_NE(ConsoleAuth::sonyADCPReply("a1b2c3d4", "secret pw "), answer);         // the password is not
    EXPECT_EQ(ConsoleAuth::sonyADCPReply("NOKEY\r\n", "x"), std::nullopt);
    EXPECT_EQ(ConsoleAuth::sonyADCPReply("", "x"), std::nullopt);
    EXPECT_EQ(ConsoleAuth::sonyADCPReply(" \r\n ", "x"), std::nullopt);
    EXPECT_EQ(ConsoleAuth::sonyADCPReply("nokey", ""),
              "3a86e4c51bcc8d434e8e28a81b71a5af4f5d2525f4874a38f3644fb6291b3406");  // lower case is a challenge
}

TEST(ConsoleAuth, TelnetPrompts) {
    const struct {
        const char* text;
        std::optional<TelnetPrompt> expected;
    } cases[] = {
        {"Login: ", TelnetPrompt::user},
        {"Password:", TelnetPrompt::password},
        {"Password:\r\n", TelnetPrompt::password},
        {"Enter Password", TelnetPrompt::password},
        {"User Name:", TelnetPrompt::user},
        {"username:", TelnetPrompt::user},
        {"USER>", TelnetPrompt::user},
        {"user:", TelnetPrompt::user},
        {"Password>", TelnetPrompt::password},
        {"user password:", TelnetPrompt::password},  // the password words are tested first
        {"Welcome\r\nlogin:", TelnetPrompt::user},
        {"Username>", std::nullopt},  // ">" only after user and password
        {"login", std::nullopt},
        {"login: x", std::nullopt},
        {"Password: please", std::nullopt},
        {"prompt>", std::nullopt},
        {"", std::nullopt},
        // Prompts as command lines dress them: in colour, erased to the line end, padded with NULs.
        {"login: \x1b[0m", TelnetPrompt::user},
        {"\x1b[32mPassword:\x1b[K\x1b[0m", TelnetPrompt::password},
        {"login: \x1b[0mx", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ConsoleAuth::telnetPrompt(c.text), c.expected) << c.text;
    EXPECT_EQ(ConsoleAuth::telnetPrompt(std::string("Password: \0\0", 12)), TelnetPrompt::password);

    // Only the end of a long text counts, however many blanks follow the prompt.
    const std::string banner(5000, 'x');
    EXPECT_EQ(ConsoleAuth::telnetPrompt(banner + "\r\nlogin: "), TelnetPrompt::user);
    EXPECT_EQ(ConsoleAuth::telnetPrompt(banner + "login:" + std::string(300, ' ') + "\r\n"), TelnetPrompt::user);
    EXPECT_EQ(ConsoleAuth::telnetPrompt("login:" + banner), std::nullopt);
    EXPECT_EQ(ConsoleAuth::telnetPrompt(banner + "Enter Password\xC2\xA0\xE3\x80\x80"), TelnetPrompt::password);
    EXPECT_EQ(ConsoleAuth::telnetPrompt(banner + "login:\xFF"), std::nullopt);  // a stray byte after it
    // Escape sequences after a prompt at the end of a long text, more of them than the end looked at first.
    std::string colours;
    for (int i = 0; i < 100; ++i) colours += "\x1b[0m";
    EXPECT_EQ(ConsoleAuth::telnetPrompt(banner + "login: " + colours), TelnetPrompt::user);
}

TEST(ConsoleAuth, Greetings) {
    const struct {
        const char* line;
        std::optional<Greeting> expected;
    } cases[] = {
        {"PJLINK 1 498e4a67", Greeting{Kind::pjlinkSecured, "498e4a67"}},
        {"PJLINK 1 498e4a67\r", Greeting{Kind::pjlinkSecured, "498e4a67"}},
        {"PJLINK  1   498e4a67 extra", Greeting{Kind::pjlinkSecured, "498e4a67"}},  // runs of spaces, more pieces
        {"PJLINK 0", Greeting{Kind::pjlinkOpen, ""}},
        {"PJLINK ERRA", Greeting{Kind::pjlinkBadPassword, ""}},
        {"NTCONTROL 1 1a2b3c4d", Greeting{Kind::panasonicSecured, "1a2b3c4d"}},
        {"NTCONTROL 0", Greeting{Kind::panasonicOpen, ""}},
        {"PJLINK 1", std::nullopt},
        {"NTCONTROL 1", std::nullopt},
        {"PJLINK", std::nullopt},
        {"PJLINK 2 x", std::nullopt},
        {"PJLINK\t0", std::nullopt},  // a tab is no separator
        {"pjlink 0", std::nullopt},
        {"NTCONTROL ERRA", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ConsoleAuth::parseGreeting(c.line), c.expected) << c.line;
}

TEST(ConsoleAuth, Prefixes) {
    EXPECT_EQ(ConsoleAuth::prefix({Kind::pjlinkSecured, "498e4a67"}, "ignored", "JBMIAProjectorLink"),
              "5d8409bc1c3fa39749434aa3a5c38682");
    // An empty password still takes part: the digest of the challenge alone.
    EXPECT_EQ(ConsoleAuth::prefix({Kind::pjlinkSecured, "498e4a67"}, "", ""), "2bc18ce1cd4c3271b8d064318407990f");
    EXPECT_EQ(ConsoleAuth::prefix({Kind::panasonicSecured, "1a2b3c4d"}, "admin1", "panasonic"),
              "31414862293de76966f47eefb8f365f300");
    EXPECT_EQ(ConsoleAuth::prefix({Kind::panasonicSecured, "1a2b3c4d"}, "", "")->size(), 34u);
    EXPECT_EQ(ConsoleAuth::prefix({Kind::panasonicOpen, ""}, "u", "p"), "00");
    EXPECT_EQ(ConsoleAuth::prefix({Kind::pjlinkOpen, ""}, "u", "p"), std::nullopt);
    EXPECT_EQ(ConsoleAuth::prefix({Kind::pjlinkBadPassword, ""}, "u", "p"), std::nullopt);
}

}  // namespace
