#pragma once
// Fake devices served from a thread of their own, so that their work is not counted as the main thread's.
#include <QObject>
#include <QSemaphore>
#include <QThread>

#include <functional>

// Builds the fakes on a thread of its own, serves them there until destroyed, then ends them there.
class FakeThread : public QThread {
public:
    FakeThread(std::function<void()> build, std::function<void()> end) : m_build(std::move(build)), m_end(std::move(end)) {
        start();
        m_ready.acquire();  // the fakes are built and listening
    }
    ~FakeThread() override {
        quit();
        wait();
    }
    // Runs `action` on the fakes' thread and waits for it.
    void onFakes(const std::function<void()>& action) {
        QObject context;
        context.moveToThread(this);
        QMetaObject::invokeMethod(&context, action, Qt::BlockingQueuedConnection);
    }

protected:
    void run() override {
        m_build();
        m_ready.release();
        exec();
        m_end();
    }

private:
    std::function<void()> m_build, m_end;
    QSemaphore m_ready;
};
