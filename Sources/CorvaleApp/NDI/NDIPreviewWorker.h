#pragma once
// The capture loop of one preview, on its own thread. The thread keeps the worker alive until it ends;
// stop() only lowers the running flag, which the loop reads after every capture.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "NDI/NDIPreview.h"

class NDIPreview::Worker : public std::enable_shared_from_this<NDIPreview::Worker> {
public:
    static constexpr unsigned captureTimeoutMs = 250;
    static constexpr double minimumInterval = 0.125;  // at most eight pictures a second
    static constexpr int emptyCapturesBeforeNotice = 8;

    Worker(const NDIRuntime::Table* api, std::string name, std::function<void(const Update&)> publish,
           std::function<double()> now);

    void start();
    void stop() { m_running.store(false); }
    void run();

private:
    const NDIRuntime::Table* m_api;
    const std::string m_name;
    const std::function<void(const Update&)> m_publish;
    const std::function<double()> m_now;
    std::atomic<bool> m_running{true};
};
