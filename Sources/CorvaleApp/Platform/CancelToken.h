#pragma once
// A one-way switch another thread can flip to ask a running tool to stop. It is a descriptor that
// becomes readable when cancelled, so a wait on a child's pipes wakes at once instead of looking at a flag
// now and then.
#include <atomic>

class CancelToken {
public:
    CancelToken();
    ~CancelToken();
    CancelToken(const CancelToken&) = delete;
    CancelToken& operator=(const CancelToken&) = delete;

    // Safe from any thread, any number of times.
    void cancel();
    bool cancelled() const;
    // Readable once cancelled; -1 when no descriptor could be made (then only `cancelled()` tells).
    int descriptor() const { return m_fd; }

private:
    std::atomic<bool> m_cancelled{false};
    int m_fd = -1;
};
