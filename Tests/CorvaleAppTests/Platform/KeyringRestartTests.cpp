// The real Secret Service in a D-Bus session of its own (scripts/with-keyring --session, which CTest runs):
// the keyring ends and another one starts on the same files while this process keeps running; and a bus
// without any Secret Service. The keychain keeps one connection to the keyring for all its calls: a keyring
// that restarted used to leave that connection dead for the rest of the run (every store refused, every read
// unknown), while a fresh process read the same keyring at once.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Foundation/Text.h"
#include "Platform/Keychain.h"
#include "Platform/SecretServiceBackend.h"
#include "Platform/Shell.h"
#include "Support/KeychainSupport.h"

namespace KeyringRestartTests {
namespace {

using Presence = KeychainBackend::Presence;

const std::string service = "app.brenmoor.Vantrel.restart-test";

// The process id of the keyring daemon that owns the Secret Service's name on the bus; 0 when none does.
long long keyringProcess() {
    const std::string owner =
        Shell::run("/usr/bin/gdbus", {"call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
                                      "/org/freedesktop/DBus", "--method",
                                      "org.freedesktop.DBus.GetConnectionUnixProcessID", "org.freedesktop.secrets"});
    long long pid = 0;
    return std::sscanf(owner.c_str(), "(uint32 %lld,)", &pid) == 1 ? pid : 0;
}

// What a process of its own reads from the keyring.
std::string readByAnotherProcess(const std::string& account) {
    return Text::trimmedAll(Shell::run("/usr/bin/secret-tool", {"lookup", "service", service, "account", account}));
}

std::optional<std::string> readThroughKeychain(const std::string& account) {
    return onKeychainThread([&] {
        const KeychainBackend::Secret read = Keychain::lookup(service, account);
        return read.found() ? std::optional<std::string>(read.value) : std::nullopt;
    });
}

bool storeThroughKeychain(const std::string& account, const std::string& secret) {
    return onKeychainThread([&] { return Keychain::setPassword(service, account, "Restart test " + account, secret); });
}

TEST(KeyringRestart, TheSameProcessStoresAndReadsAfterEachRestartOfTheKeyring) {
    const char* startKeyring = std::getenv("VANTREL_START_KEYRING");
    if (!startKeyring)
        GTEST_SKIP() << "needs a keyring of its own to restart: run through scripts/with-keyring --session";
    Keychain::setBackend(std::make_shared<SecretServiceBackend>());
    ASSERT_TRUE(storeThroughKeychain("first", "one"));
    ASSERT_EQ(readThroughKeychain("first"), "one");

    // The kept connection learns of the keyring's going and coming through the event loop, when it runs: its
    // calls then reach the new keyring with a session that keyring does not know. When it does not run, its
    // calls go on to the bus name of the keyring that ended (a store reaches the new keyring by the service's
    // own name, again with the old session). A read and a store each meet either first.
    struct Round {
        const char* when;
        bool eventLoopRuns;
        bool readFirst;
        std::string account;
        std::string secret;
    };
    const Round rounds[] = {
        {"restarted while the event loop is idle, then a read", false, true, "second", "two"},
        {"restarted while the event loop runs, then a read", true, true, "third", "three"},
        {"restarted while the event loop is idle, then a store", false, false, "fourth", "four"},
        {"restarted while the event loop runs, then a store", true, false, "fifth", "five"},
    };
    for (const Round& round : rounds) {
        SCOPED_TRACE(round.when);
        const long long before = keyringProcess();
        ASSERT_GT(before, 0);
        QProcess restart;
        restart.start(QString::fromLocal8Bit(startKeyring), {QStringLiteral("--restart")});
        if (round.eventLoopRuns)
            ASSERT_TRUE(QTest::qWaitFor([&] { return restart.state() == QProcess::NotRunning; }, 120'000));
        else
            ASSERT_TRUE(restart.waitForFinished(120'000));
        ASSERT_EQ(restart.exitCode(), 0) << restart.readAllStandardError().toStdString();
        const long long after = keyringProcess();
        ASSERT_GT(after, 0);
        ASSERT_NE(after, before);

        const int opened = SecretServiceBackend::connectionsOpened();
        if (round.readFirst) {
            EXPECT_EQ(readThroughKeychain("first"), "one");
        }
        EXPECT_TRUE(storeThroughKeychain(round.account, round.secret));
        EXPECT_EQ(readByAnotherProcess(round.account), round.secret);
        EXPECT_EQ(readThroughKeychain("first"), "one");
        EXPECT_EQ(readThroughKeychain(round.account), round.secret);
        EXPECT_EQ(onKeychainThread([] { return Keychain::presence(service); }), Presence::found);
        // The dead connection was replaced once; the calls after the first used the new one.
        EXPECT_EQ(SecretServiceBackend::connectionsOpened() - opened, 1);
    }
    EXPECT_EQ(readThroughKeychain("second"), "two");
    EXPECT_TRUE(onKeychainThread([] { return Keychain::remove(service); }));
    EXPECT_EQ(readByAnotherProcess("first"), "");
    Keychain::setBackend(nullptr);
}

TEST(NoSecretService, EveryCallAnswersAtOnceWithoutOpeningAnotherConnection) {
    if (!std::getenv("VANTREL_NO_SECRET_SERVICE"))
        GTEST_SKIP() << "needs a D-Bus session without a Secret Service: run through scripts/with-keyring --session --none";
    Keychain::setBackend(std::make_shared<SecretServiceBackend>());
    const int opened = SecretServiceBackend::connectionsOpened();
    struct Case {
        const char* call;
        std::function<bool()> answersAsFailed;
    };
    const Case cases[] = {
        {"lookup", [] { return Keychain::lookup(service, "a").presence == Presence::unknown; }},
        {"presence", [] { return Keychain::presence(service) == Presence::unknown; }},
        {"load", [] { return !Keychain::load(service).has_value(); }},
        {"setPassword", [] { return !Keychain::setPassword(service, "a", "A", "1"); }},
        {"removePassword", [] { return !Keychain::removePassword(service, "a"); }},
        {"remove", [] { return !Keychain::remove(service); }},
    };
    // Every call answers so, the first and each later one.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.call);
            EXPECT_TRUE(onKeychainThread(c.answersAsFailed));
        }
    }
    // One connection, opened by the first call and kept: the bus's "no such service" is the answer, not a
    // dead connection to open again.
    EXPECT_LE(SecretServiceBackend::connectionsOpened() - opened, 1);
    Keychain::setBackend(nullptr);
}

}  // namespace
}  // namespace KeyringRestartTests
