#pragma once
// A console session's link, for tests: it records what it was asked (start, cancel, writes) and is driven
// by the test, which emits its signals (ready, received, unreachable, ...) as the device would.
#include <QPointer>

#include <vector>

#include "Console/ConsoleConnection.h"

class FakeConsoleConnection : public ConsoleConnection {
public:
    struct Written {
        QByteArray bytes;
        Frame frame;
    };

    explicit FakeConsoleConnection(Target target, int* cancels = nullptr)
        : m_target(std::move(target)), m_cancels(cancels) {}

    void start() override { ++m_starts; }
    void cancel() override {
        if (m_cancels) ++*m_cancels;
    }
    std::optional<QString> write(const QByteArray& bytes, Frame frame) override {
        m_written.push_back({bytes, frame});
        return m_writeFailure;
    }
    // Every later write is refused with this description.
    void failWrites(const QString& description) { m_writeFailure = description; }

    const Target& target() const { return m_target; }
    int starts() const { return m_starts; }
    const std::vector<Written>& written() const { return m_written; }

    // A factory whose links count their cancels in `cancels` and are listed in `made` (links the session
    // has dropped become null once deleted).
    static Factory factory(int* cancels = nullptr, std::vector<QPointer<FakeConsoleConnection>>* made = nullptr) {
        return [cancels, made](const Target& target) {
            auto link = std::make_unique<FakeConsoleConnection>(target, cancels);
            if (made) made->push_back(link.get());
            return std::unique_ptr<ConsoleConnection>(std::move(link));
        };
    }

private:
    Target m_target;
    int* m_cancels;
    int m_starts = 0;
    std::vector<Written> m_written;
    std::optional<QString> m_writeFailure;
};
