// The real Secret Service with its keyring locked and the unlock window up (scripts/with-locked-keyring,
// which CTest runs): quitting ends the read that waits for the window, as a failed read, and the keychain's
// thread is free again. libsecret's own handling of a dismissed window never ended such a call, so the
// process never quit.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTest>

#include <cstdlib>

#include "Platform/Keychain.h"
#include "Platform/KeychainQueue.h"
#include "Platform/SecretServiceBackend.h"
#include "Support/KeychainSupport.h"

namespace {

using Presence = KeychainBackend::Presence;

// Whether the keyring's prompter has a window on the virtual screen.
bool unlockWindowIsUp() {
    QProcess windows;
    windows.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
    if (!windows.waitForFinished()) return false;
    return windows.readAllStandardOutput().contains("\"gcr-prompter\" \"Gcr-prompter\")  ");
}

TEST(LockedKeyring, QuittingEndsTheWaitForTheUnlockWindow) {
    if (!std::getenv("VANTREL_LOCKED_KEYRING"))
        GTEST_SKIP() << "needs a locked keyring of its own: run through scripts/with-locked-keyring";
    Keychain::setBackend(std::make_shared<SecretServiceBackend>());
    QObject context;
    std::optional<Presence> answer;
    KeychainQueue::call(&context, [] { return Keychain::lookup("app.example.locked", "item").presence; },
                        [&](Presence presence) { answer = presence; });
    // The read waits for the window, as long as nobody answers it.
    ASSERT_TRUE(QTest::qWaitFor(unlockWindowIsUp, 120'000));
    EXPECT_FALSE(answer.has_value());
    EXPECT_TRUE(KeychainQueue::finish(std::chrono::seconds(2)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }));
    // A keyring left locked is no answer, not "no item".
    EXPECT_EQ(answer, Presence::unknown);
    EXPECT_TRUE(QTest::qWaitFor([] { return !unlockWindowIsUp(); }, 120'000));
    // The keychain's thread takes calls again.
    EXPECT_EQ(onKeychainThread([] { return Keychain::lookup("app.example.none", "item").presence; }),
              Presence::notFound);
    Keychain::setBackend(nullptr);
}

}  // namespace
