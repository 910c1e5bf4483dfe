#pragma once
// Where keychain calls run: on a thread of their own, never on the main thread. The desktop's keyring may
// answer only once its own window (choose a password for a new keyring, unlock a keyring) has been dealt
// with, which takes as long as the user leaves it open; meanwhile the windows keep drawing and taking
// clicks. Calls run one at a time in the order they were queued, so a later store or removal never
// overtakes an earlier one; an answer comes back on the main thread.
#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>
#include <utility>

namespace KeychainQueue {

// Queues a call whose answer nobody waits for.
void post(std::function<void()> job);

// Queues `job`; `done` then receives its result on the main thread, unless `context` is gone by then.
template <class Job, class Done>
void call(QObject* context, Job job, Done done) {
    QPointer<QObject> guard(context);
    post([guard, job = std::move(job), done = std::move(done)]() mutable {
        auto result = std::make_shared<decltype(job())>(job());
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) return;
        QMetaObject::invokeMethod(
            app, [guard, done = std::move(done), result]() mutable { if (guard) done(std::move(*result)); },
            Qt::QueuedConnection);
    });
}

// For quitting: gives the queued calls `grace` to end. True when every queued call has run; false when one
// still waits for the keyring (its window up, unanswered), which the caller leaves behind.
bool finish(std::chrono::milliseconds grace);
// Returns once every queued call has run (for tests, before they swap the keychain).
void waitUntilIdle();
// Whether no call is queued or running.
bool idle();

}  // namespace KeychainQueue
