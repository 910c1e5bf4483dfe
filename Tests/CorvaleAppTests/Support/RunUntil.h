#pragma once
// Runs the event loop without pause until a condition holds: QTest::qWaitFor sleeps between its turns, so a
// wait through thousands of turns (a flood handed on a turn's worth at a time) would take minutes.
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

// Until `done` holds, looked at every few milliseconds, or until the time limit (a guard against a hang, not a
// measure): whether it holds.
inline bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    if (done()) return true;
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    look.start(5);
    QTimer::singleShot(limit, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}
