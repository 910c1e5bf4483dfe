#include <gtest/gtest.h>

#include "Interfaces/PrivilegedTask.h"

// Readable failure messages (found by argument-dependent lookup, so it lives beside ApplyResult).
void PrintTo(const ApplyResult& r, std::ostream* os) {
    static const char* names[] = {"ok", "cancelled", "badPassword", "failed"};
    *os << names[static_cast<int>(r.kind)];
    if (r.kind == ApplyResult::Kind::failed) *os << "(\"" << r.message << "\")";
}

namespace {

using Keychain::Credentials;
using PrivilegedScript::appleScriptSource;
using PrivilegedScript::mapError;
using PrivilegedScript::mapOutput;
using PrivilegedScript::scriptText;

const CommandLine dhcpLine{"/usr/sbin/networksetup", "-setdhcp", "USB 10/100 LAN"};
const CommandLine dnsLine{"/usr/sbin/networksetup", "-setdnsservers", "USB 10/100 LAN", "Empty"};

TEST(PrivilegedScriptText, CommandLinesAreQuotedJoinedAndRedirectedOnce) {
    const PrivilegedTask task{{dhcpLine, dnsLine}, "apply", std::nullopt};
    EXPECT_EQ(scriptText(task),
              "'/usr/sbin/networksetup' '-setdhcp' 'USB 10/100 LAN' && "
              "'/usr/sbin/networksetup' '-setdnsservers' 'USB 10/100 LAN' 'Empty' 2>&1");
}

TEST(PrivilegedScriptText, ReadyMadeScriptWinsOverCommandsAndGetsNothingAppended) {
    const PrivilegedTask task{{dhcpLine}, "start the capture", std::string("tcpdump -i en0 & echo started")};
    EXPECT_EQ(scriptText(task), "tcpdump -i en0 & echo started");
}

TEST(PrivilegedScriptText, QuotesInsideAnArgumentStayOneWord) {
    const PrivilegedTask task{{{"/usr/sbin/networksetup", "-setdhcp", "It's"}}, "apply", std::nullopt};
    EXPECT_EQ(scriptText(task), "'/usr/sbin/networksetup' '-setdhcp' 'It'\\''s' 2>&1");
}

TEST(PrivilegedScriptSource, WithCredentialsPassesUserAndPassword) {
    const std::optional<Credentials> creds = Credentials{"admin", "s3cret"};
    EXPECT_EQ(appleScriptSource("'/x' 2>&1", creds, "apply “Office” to Wi-Fi"),
              "do shell script \"'/x' 2>&1\" user name \"admin\" password \"s3cret\" with administrator privileges");
}

TEST(PrivilegedScriptSource, WithoutCredentialsTheSystemPromptNamesTheChange) {
    EXPECT_EQ(appleScriptSource("true", std::nullopt, "change the network service order"),
              "do shell script \"true\" with prompt \"Vantrel wants to change the network service order.\" "
              "with administrator privileges");
}

TEST(PrivilegedScriptSource, QuotesAndBackslashesAreEscapedEverywhere) {
    // A verb or password holding \" must reach the facility intact: \\ for the backslash, \" for the quote.
    EXPECT_EQ(appleScriptSource("echo \"a\\b\"", std::nullopt, "apply \"X\\\" to Wi-Fi"),
              "do shell script \"echo \\\"a\\\\b\\\"\" with prompt \"Vantrel wants to apply \\\"X\\\\\\\" to Wi-Fi.\" "
              "with administrator privileges");
    const std::optional<Credentials> creds = Credentials{"ad\"min", "p\\\"w"};
    EXPECT_EQ(appleScriptSource("s", creds, "v"),
              "do shell script \"s\" user name \"ad\\\"min\" password \"p\\\\\\\"w\" with administrator privileges");
}

TEST(PrivilegedScriptSource, LiteralsMatchTheSharedAppleScriptQuoting) {
    const std::string hostile = "a\"b\\c\\\"d\n$(x)'";
    const std::optional<Credentials> creds = Credentials{hostile, hostile};
    EXPECT_EQ(appleScriptSource(hostile, creds, "v"),
              "do shell script " + NetworkSetup::appleScriptString(hostile) + " user name " +
                  NetworkSetup::appleScriptString(hostile) + " password " + NetworkSetup::appleScriptString(hostile) +
                  " with administrator privileges");
}

struct ErrorCase {
    int number;
    const char* message;
    bool hadCredentials;
    ApplyResult expected;
};

TEST(PrivilegedScriptErrors, MappingTable) {
    const ErrorCase cases[] = {
        // Cancellation wins, with or without credentials.
        {-128, "User canceled.", true, ApplyResult::cancelled()},
        {-128, "User canceled.", false, ApplyResult::cancelled()},
        {-60006, "Authorization canceled.", true, ApplyResult::cancelled()},
        {-60006, "Authorization canceled.", false, ApplyResult::cancelled()},
        // Without credentials the system's own dialog dealt with passwords: any other error is a failure.
        {-60005, "The administrator user name or password was incorrect.", false,
         ApplyResult::failed("The administrator user name or password was incorrect.")},
        {-1, "Wrong Password", false, ApplyResult::failed("Wrong Password")},
        // With credentials the authorization numbers are a bad password whatever the text.
        {-60005, "The administrator user name or password was incorrect.", true, ApplyResult::badPassword()},
        {-60007, "Interaction not allowed.", true, ApplyResult::badPassword()},
        // The facility's own errors that mention a password, in any case.
        {0, "Password incorrect", true, ApplyResult::badPassword()},
        {-2700, "the PASSWORD was refused", true, ApplyResult::badPassword()},
        // A failed script (positive exit status) never counts as a bad password, even when it prints the word.
        {1, "networksetup: password file is locked", true, ApplyResult::failed("networksetup: password file is locked")},
        {4, "Password: ", true, ApplyResult::failed("Password: ")},
        {-2700, "Some other trouble", true, ApplyResult::failed("Some other trouble")},
        {1, "Unknown error", true, ApplyResult::failed("Unknown error")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.number) + " " + c.message + (c.hadCredentials ? " (credentials)" : ""));
        EXPECT_EQ(mapError(c.number, c.message, c.hadCredentials), c.expected);
    }
}

TEST(PrivilegedScriptOutput, ErrorWordsInTheOutputFailTheRun) {
    EXPECT_EQ(mapOutput(""), ApplyResult::ok());
    EXPECT_EQ(mapOutput("\n"), ApplyResult::ok());
    EXPECT_EQ(mapOutput("done\n"), ApplyResult::ok());
    EXPECT_EQ(mapOutput("\n  Error: The parameters were not valid.\n"),
              ApplyResult::failed("Error: The parameters were not valid."));
    EXPECT_EQ(mapOutput("Wi-Fi is not a recognized network service.\n"),
              ApplyResult::failed("Wi-Fi is not a recognized network service."));
}

TEST(Credentials, WipeLeavesNothingInTheBuffer) {
    std::string secret = "a fairly long password that lives on the heap";
    const char* data = secret.data();
    const size_t capacity = secret.capacity();
    Keychain::wipeSecret(secret);
    EXPECT_TRUE(secret.empty());
    EXPECT_EQ(secret.data(), data);  // wiped in place, not reallocated
    for (size_t i = 0; i < capacity; ++i) EXPECT_EQ(data[i], '\0') << i;
}

}  // namespace
