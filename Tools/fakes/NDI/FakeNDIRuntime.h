#pragma once
// A fake NDI runtime in the test's own process: a function table in our declared layout whose routing
// calls are recorded and whose receivers play a script of captures. One fake is current at a time (the
// table's entries are plain functions); capture runs on the caller's thread, everything else on any.
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "NDI/NDIRuntimeTable.h"

class FakeNDIRuntime {
public:
    // One scripted capture: nothing (an empty capture), or a video frame.
    struct Capture {
        bool video = false;
        int width = 0;
        int height = 0;
        std::uint32_t fourCC = NDIRuntime::fourCCBGRA;
        int lineStride = 0;
        int frameRateN = 30000;
        int frameRateD = 1001;
        bool nullData = false;
        std::uint8_t fill = 0;  // the pixels' first byte; each following byte counts up from it

        static Capture empty() { return {}; }
        static Capture frame(int width, int height, std::uint32_t fourCC = NDIRuntime::fourCCBGRA, int stride = 0) {
            Capture c;
            c.video = true;
            c.width = width;
            c.height = height;
            c.fourCC = fourCC;
            c.lineStride = stride;
            return c;
        }
    };

    struct ReceiverRecord {
        std::string source;
        bool urlNull = true;
        int colourFormat = -1;
        int bandwidth = -1;
        bool allowVideoFields = true;
        std::string name;
    };

    FakeNDIRuntime();
    ~FakeNDIRuntime();
    FakeNDIRuntime(const FakeNDIRuntime&) = delete;
    FakeNDIRuntime& operator=(const FakeNDIRuntime&) = delete;

    const NDIRuntime::Table* table() const { return &m_table; }
    NDIRuntime::Table& mutableTable() { return m_table; }

    // Routing: what was asked, as lines ("create Vantrel Router 1", "change Vantrel Router 1 <- SRC (A)",
    // "clear …", "destroy …"), and the count each output's name reports.
    std::vector<std::string> routingCalls() const;
    void clearRoutingCalls();
    void setConnections(const std::string& outputName, int count);
    void setRoutingCreateFails(bool fails);
    int liveRoutings() const;

    // Receivers.
    void setReceiverCreateFails(bool fails);
    void script(std::vector<Capture> captures);  // appended to what is left
    // Once the script is used up, a capture waits for more, up to its time-out, then comes back empty; while
    // held, it waits for more without a time-out, until release().
    void holdWhenIdle();
    void release();
    std::vector<ReceiverRecord> receivers() const;
    int receiversDestroyed() const;
    int capturesTaken() const;
    int framesFreed() const;
    int framesOutstanding() const;  // captured video not yet freed
    bool scriptUsedUp() const;

private:
    static FakeNDIRuntime* s_current;
    static NDIRuntime::Instance routingCreate(const NDIRuntime::RoutingCreate* settings);
    static void routingDestroy(NDIRuntime::Instance routing);
    static bool routingChange(NDIRuntime::Instance routing, const NDIRuntime::Source* source);
    static bool routingClear(NDIRuntime::Instance routing);
    static int routingConnections(NDIRuntime::Instance routing, std::uint32_t timeoutMs);
    static NDIRuntime::Instance receiverCreate(const NDIRuntime::ReceiverCreate* settings);
    static void receiverDestroy(NDIRuntime::Instance receiver);
    static int capture(NDIRuntime::Instance receiver, NDIRuntime::VideoFrame* video, void* audio, void* metadata,
                       std::uint32_t timeoutMs);
    static void freeVideo(NDIRuntime::Instance receiver, const NDIRuntime::VideoFrame* frame);

    NDIRuntime::Table m_table{};
    mutable std::mutex m_lock;
    std::condition_variable m_scripted;
    std::vector<std::string> m_routingCalls;
    std::map<std::uintptr_t, std::string> m_routings;  // handle → published name
    std::map<std::string, int> m_connections;
    std::uintptr_t m_nextHandle = 0x1000;
    bool m_routingCreateFails = false;
    bool m_receiverCreateFails = false;
    bool m_hold = false;
    std::vector<Capture> m_script;
    std::vector<ReceiverRecord> m_receivers;
    int m_receiversDestroyed = 0;
    int m_captures = 0;
    int m_freed = 0;
    std::map<const std::uint8_t*, std::vector<std::uint8_t>> m_outstanding;  // pixel buffers handed out
};
