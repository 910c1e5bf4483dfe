#pragma once
// A console session's live link, for tests: it only counts how often it was cancelled.
#include "Console/ConsoleManager.h"

class FakeConsoleConnection : public ConsoleConnection {
public:
    explicit FakeConsoleConnection(int* cancels) : m_cancels(cancels) {}
    void cancel() override { ++*m_cancels; }

private:
    int* m_cancels;
};
