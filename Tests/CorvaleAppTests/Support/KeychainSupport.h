#pragma once
// Keychain calls run on the keychain's own thread; tests that look at the keychain, or at what its answers
// change, first let the calls queued so far finish.
#include <QCoreApplication>

#include "Platform/KeychainQueue.h"

// Returns once the keychain calls queued so far, and those their answers queued in turn, have been answered
// and the answers handled on this (the main) thread.
inline void settleKeychain() {
    do {
        KeychainQueue::waitUntilIdle();
        QCoreApplication::sendPostedEvents();
    } while (!KeychainQueue::idle());
}
