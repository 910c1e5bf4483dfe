#include "FakeNDIRuntime.h"

#include <algorithm>
#include <chrono>

FakeNDIRuntime* FakeNDIRuntime::s_current = nullptr;

FakeNDIRuntime::FakeNDIRuntime() {
    m_table.routingCreate = &routingCreate;
    m_table.routingDestroy = &routingDestroy;
    m_table.routingChange = &routingChange;
    m_table.routingClear = &routingClear;
    m_table.routingGetNoConnections = &routingConnections;
    m_table.recvCreateV3 = &receiverCreate;
    m_table.recvDestroy = &receiverDestroy;
    m_table.recvCaptureV2 = &capture;
    m_table.recvFreeVideoV2 = &freeVideo;
    s_current = this;
}

FakeNDIRuntime::~FakeNDIRuntime() {
    if (s_current == this) s_current = nullptr;
}

std::vector<std::string> FakeNDIRuntime::routingCalls() const {
    std::lock_guard lock(m_lock);
    return m_routingCalls;
}

void FakeNDIRuntime::clearRoutingCalls() {
    std::lock_guard lock(m_lock);
    m_routingCalls.clear();
}

void FakeNDIRuntime::setConnections(const std::string& outputName, int count) {
    std::lock_guard lock(m_lock);
    m_connections[outputName] = count;
}

void FakeNDIRuntime::setRoutingCreateFails(bool fails) {
    std::lock_guard lock(m_lock);
    m_routingCreateFails = fails;
}

int FakeNDIRuntime::liveRoutings() const {
    std::lock_guard lock(m_lock);
    return static_cast<int>(m_routings.size());
}

void FakeNDIRuntime::setReceiverCreateFails(bool fails) {
    std::lock_guard lock(m_lock);
    m_receiverCreateFails = fails;
}

void FakeNDIRuntime::script(std::vector<Capture> captures) {
    {
        std::lock_guard lock(m_lock);
        m_script.insert(m_script.end(), captures.begin(), captures.end());
    }
    m_scripted.notify_all();
}

void FakeNDIRuntime::holdWhenIdle() {
    std::lock_guard lock(m_lock);
    m_hold = true;
}

void FakeNDIRuntime::release() {
    {
        std::lock_guard lock(m_lock);
        m_hold = false;
    }
    m_scripted.notify_all();
}

std::vector<FakeNDIRuntime::ReceiverRecord> FakeNDIRuntime::receivers() const {
    std::lock_guard lock(m_lock);
    return m_receivers;
}

int FakeNDIRuntime::receiversDestroyed() const {
    std::lock_guard lock(m_lock);
    return m_receiversDestroyed;
}

int FakeNDIRuntime::capturesTaken() const {
    std::lock_guard lock(m_lock);
    return m_captures;
}

int FakeNDIRuntime::framesFreed() const {
    std::lock_guard lock(m_lock);
    return m_freed;
}

int FakeNDIRuntime::framesOutstanding() const {
    std::lock_guard lock(m_lock);
    return static_cast<int>(m_outstanding.size());
}

bool FakeNDIRuntime::scriptUsedUp() const {
    std::lock_guard lock(m_lock);
    return m_script.empty();
}

NDIRuntime::Instance FakeNDIRuntime::routingCreate(const NDIRuntime::RoutingCreate* settings) {
    FakeNDIRuntime* self = s_current;
    std::lock_guard lock(self->m_lock);
    const std::string name = settings && settings->name ? settings->name : "";
    self->m_routingCalls.push_back("create " + name + (settings && settings->groups ? " groups" : ""));
    if (self->m_routingCreateFails) return nullptr;
    const auto handle = self->m_nextHandle++;
    self->m_routings[handle] = name;
    return reinterpret_cast<NDIRuntime::Instance>(handle);
}

void FakeNDIRuntime::routingDestroy(NDIRuntime::Instance routing) {
    FakeNDIRuntime* self = s_current;
    std::lock_guard lock(self->m_lock);
    const auto it = self->m_routings.find(reinterpret_cast<std::uintptr_t>(routing));
    self->m_routingCalls.push_back("destroy " + (it == self->m_routings.end() ? std::string("?") : it->second));
    if (it != self->m_routings.end()) self->m_routings.erase(it);
}

bool FakeNDIRuntime::routingChange(NDIRuntime::Instance routing, const NDIRuntime::Source* source) {
    FakeNDIRuntime* self = s_current;
    std::lock_guard lock(self->m_lock);
    const auto it = self->m_routings.find(reinterpret_cast<std::uintptr_t>(routing));
    std::string line = "change " + (it == self->m_routings.end() ? std::string("?") : it->second) + " <- " +
                       (source && source->name ? source->name : "(null)");
    if (source && source->urlAddress) line += " url";
    self->m_routingCalls.push_back(line);
    return true;
}

bool FakeNDIRuntime::routingClear(NDIRuntime::Instance routing) {
    FakeNDIRuntime* self = s_current;
    std::lock_guard lock(self->m_lock);
    const auto it = self->m_routings.find(reinterpret_cast<std::uintptr_t>(routing));
    self->m_routingCalls.push_back("clear " + (it == self->m_routings.end() ? std::string("?") : it->second));
    return true;
}

int FakeNDIRuntime::routingConnections(NDIRuntime::Instance routing, std::uint32_t timeoutMs) {
    FakeNDIRuntime* self = s_current;
    std::lock_guard lock(self->m_lock);
    if (timeoutMs != 0) self->m_routingCalls.push_back("count with a wait");
    const auto it = self->m_routings.find(reinterpret_cast<std::uintptr_t>(routing));
    if (it == self->m_routings.end()) return 0;
    const auto count = self->m_connections.find(it->second);
    return count == self->m_connections.end() ? 0 : count->second;
}

NDIRuntime::Instance FakeNDIRuntime::receiverCreate(const NDIRuntime::ReceiverCreate* settings) {
    FakeNDIRuntime* self = s_current;
    std::lock_guard lock(self->m_lock);
    ReceiverRecord record;
    if (settings) {
        record.source = settings->source.name ? settings->source.name : "";
        record.urlNull = settings->source.urlAddress == nullptr;
        record.colourFormat = settings->colourFormat;
        record.bandwidth = settings->bandwidth;
        record.allowVideoFields = settings->allowVideoFields;
        record.name = settings->name ? settings->name : "";
    }
    self->m_receivers.push_back(record);
    if (self->m_receiverCreateFails) return nullptr;
    return reinterpret_cast<NDIRuntime::Instance>(self->m_nextHandle++);
}

void FakeNDIRuntime::receiverDestroy(NDIRuntime::Instance) {
    FakeNDIRuntime* self = s_current;
    std::lock_guard lock(self->m_lock);
    ++self->m_receiversDestroyed;
}

int FakeNDIRuntime::capture(NDIRuntime::Instance, NDIRuntime::VideoFrame* video, void*, void*, std::uint32_t timeoutMs) {
    FakeNDIRuntime* self = s_current;
    std::unique_lock lock(self->m_lock);
    ++self->m_captures;
    if (self->m_script.empty() && self->m_hold)
        self->m_scripted.wait(lock, [self] { return !self->m_script.empty() || !self->m_hold; });
    if (self->m_script.empty())
        self->m_scripted.wait_for(lock, std::chrono::milliseconds(timeoutMs), [self] { return !self->m_script.empty(); });
    if (self->m_script.empty()) return 0;
    const Capture next = self->m_script.front();
    self->m_script.erase(self->m_script.begin());
    if (!next.video || !video) return 0;
    *video = NDIRuntime::VideoFrame{};
    video->width = next.width;
    video->height = next.height;
    video->fourCC = next.fourCC;
    video->frameRateN = next.frameRateN;
    video->frameRateD = next.frameRateD;
    video->lineStride = next.lineStride;
    if (!next.nullData) {
        const long long rowBytes = next.lineStride > 0 ? next.lineStride : static_cast<long long>(next.width) * 4;
        const long long size = std::max(0LL, rowBytes) * std::max(0, next.height);
        std::vector<std::uint8_t> pixels(static_cast<size_t>(std::max(1LL, size)));
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(next.fill + i);
        video->data = pixels.data();
        self->m_outstanding.emplace(video->data, std::move(pixels));
    } else {
        self->m_outstanding.emplace(nullptr, std::vector<std::uint8_t>());
    }
    return NDIRuntime::frameTypeVideo;
}

void FakeNDIRuntime::freeVideo(NDIRuntime::Instance, const NDIRuntime::VideoFrame* frame) {
    FakeNDIRuntime* self = s_current;
    std::lock_guard lock(self->m_lock);
    ++self->m_freed;
    if (frame) self->m_outstanding.erase(frame->data);
}
