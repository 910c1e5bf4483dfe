#pragma once
// What the Shure tests share: fakes on loopback addresses of their own, a hand-moved clock, and waits
// for what the fake received.
#include <gtest/gtest.h>

#include <QHostAddress>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <memory>

#include "Audio/ManualShureClock.h"
#include "Shure/FakeShureAudio.h"
#include "Shure/FakeShureReceiver.h"

// A fake receiver listening on `address` (port 0: an ephemeral one).
inline std::unique_ptr<FakeShureReceiver> startFake(const QString& model, const QString& address = "127.0.0.1",
                                                    quint16 port = 0) {
    auto fake = std::make_unique<FakeShureReceiver>(model);
    EXPECT_TRUE(fake->listen(QHostAddress(address), port)) << "cannot listen on " << address.toStdString() << ":" << port;
    return fake;
}

// A fake microphone or DSP listening on `address` (port 0: an ephemeral one).
inline std::unique_ptr<FakeShureAudio> startAudioFake(const QString& model, const QString& address = "127.0.0.1",
                                                      quint16 port = 0) {
    auto fake = std::make_unique<FakeShureAudio>(model);
    EXPECT_TRUE(fake->listen(QHostAddress(address), port)) << "cannot listen on " << address.toStdString() << ":" << port;
    return fake;
}

// Waits until the fake has received `count` commands that start with `prefix`.
inline bool waitForCommands(const FakeShureServer& fake, const QString& prefix, int count = 1) {
    return QTest::qWaitFor([&] {
        int seen = 0;
        for (const QString& command : fake.commands()) seen += command.startsWith(prefix) ? 1 : 0;
        return seen >= count;
    });
}

inline QStringList commandsStartingWith(const FakeShureServer& fake, const QString& prefix) {
    QStringList out;
    for (const QString& command : fake.commands())
        if (command.startsWith(prefix)) out << command;
    return out;
}

// A TCP port on 127.0.0.1 that nothing listens on.
inline quint16 closedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}
