// The real Secret Service with its keyring locked and the unlock window up (scripts/with-locked-keyring,
// which CTest runs). Quitting leaves the window up rather than dismissing it, and does not wait for it; and a
// keyring that goes away while its window is up ends the call that waits for it, as a failed read. libsecret's
// own handling of that never ended such a call: every later keychain call, and quitting, waited for ever.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTest>

#include <csignal>
#include <cstdlib>

#include <signal.h>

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

// Asks the session's bus.
QString bus(const QString& method, const QString& argument) {
    QProcess gdbus;
    gdbus.start(QStringLiteral("gdbus"), {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                                          QStringLiteral("org.freedesktop.DBus"), QStringLiteral("--object-path"),
                                          QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("--method"),
                                          QStringLiteral("org.freedesktop.DBus.") + method, argument});
    if (!gdbus.waitForFinished()) return {};
    return QString::fromUtf8(gdbus.readAllStandardOutput()).trimmed();
}

bool keyringRuns() { return bus(QStringLiteral("NameHasOwner"), QStringLiteral("org.freedesktop.secrets")) == "(true,)"; }

TEST(LockedKeyring, QuittingLeavesTheWindowAndAKeyringThatGoesAwayEndsTheWait) {
    if (!std::getenv("VANTREL_LOCKED_KEYRING"))
        GTEST_SKIP() << "needs a locked keyring of its own: run through scripts/with-locked-keyring";
    Keychain::setBackend(std::make_shared<SecretServiceBackend>());
    QObject context;
    std::optional<Presence> answer;
    KeychainQueue::call(&context, [] { return Keychain::lookup("app.example.locked", "item").presence; },
                        [&](Presence presence) { answer = presence; });
    // The read waits for the window, as long as nobody answers it.
    ASSERT_TRUE(QTest::qWaitFor(unlockWindowIsUp, 120'000));
    // Quitting gives it its grace and goes: the window stays up, and the keyring with it.
    EXPECT_FALSE(KeychainQueue::finish(std::chrono::milliseconds(200)));
    EXPECT_FALSE(answer.has_value());
    EXPECT_TRUE(unlockWindowIsUp());
    ASSERT_TRUE(keyringRuns());

    // The keyring ends (or crashes) with its window up: the read ends, as failed, not as "no item".
    const QString owner = bus(QStringLiteral("GetConnectionUnixProcessID"), QStringLiteral("org.freedesktop.secrets"));
    const qint64 pid = owner.section(QLatin1Char(' '), 1).section(QLatin1Char(','), 0, 0).toLongLong();
    ASSERT_GT(pid, 0) << owner.toStdString();
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGTERM), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 120'000));
    EXPECT_EQ(answer, Presence::unknown);
    // The keychain's thread takes calls again (the bus starts the keyring anew).
    EXPECT_EQ(onKeychainThread([] { return Keychain::lookup("app.example.none", "item").presence; }),
              Presence::notFound);
    Keychain::setBackend(nullptr);
}

}  // namespace
