#include "NDI/NDIPreview.h"

#include <QCoreApplication>
#include <QPointer>

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "NDI/NDIPreviewWorker.h"
#include "NDI/NDIRouter.h"
#include "NDI/NDIRuntimeTable.h"

namespace {

std::atomic<int> liveCaptureThreads{0};

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

NDIPreview::NDIPreview(Environment environment, QObject* parent) : QObject(parent), m_env(std::move(environment)) {
    if (!m_env.now) m_env.now = steadySeconds;
}

NDIPreview::~NDIPreview() {
    if (m_worker) m_worker->stop();
}

void NDIPreview::show(const QString& name) {
    if (m_source == name) return;
    stop();
    NDIRouter* router = m_env.router ? m_env.router() : nullptr;
    const NDIRuntime::Table* api = router ? router->api() : nullptr;
    m_source = name;
    if (!api) {
        const std::optional<QString> problem = router ? router->runtimeProblem() : std::nullopt;
        m_status = problem.value_or(QStringLiteral("The NDI runtime isn't available."));
        emit changed();
        return;
    }
    m_status = QString::fromUtf8(connectingText);
    // Updates come from the worker's thread; each crosses to the main thread as a task of its own and is
    // dropped there when the preview has gone or moved on.
    QPointer<NDIPreview> self(this);
    auto publish = [self, name](const Update& update) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, name, update] {
                if (self) self->take(name, update);
            },
            Qt::QueuedConnection);
    };
    m_worker = std::make_shared<Worker>(api, name.toStdString(), std::move(publish), m_env.now);
    m_worker->start();
    emit changed();
}

void NDIPreview::stop() {
    if (m_worker) m_worker->stop();
    m_worker.reset();
    const bool wasShowing = m_source || m_image || m_size || m_fps || m_status;
    m_source.reset();
    m_image.reset();
    m_size.reset();
    m_fps.reset();
    m_status.reset();
    if (wasShowing) emit changed();
}

void NDIPreview::take(const QString& name, const Update& update) {
    // Only the name is compared: after stop() and show() of the same source, a late picture is welcome.
    if (m_source != name) return;
    if (update.kind == Update::Kind::frame) {
        m_image = update.image;
        m_size = Size{update.width, update.height};
        m_fps = update.fps;
        m_status.reset();
    } else {
        if (m_image) return;  // the last picture stays
        m_status = QStringLiteral("Connected \u2014 waiting for video\u2026");
    }
    emit changed();
}

std::optional<QImage> NDIPreview::convert(const NDIRuntime::VideoFrame& frame) {
    if (!frame.data || frame.width <= 0 || frame.height <= 0) return std::nullopt;
    QImage::Format format;
    if (frame.fourCC == NDIRuntime::fourCCBGRA)
        format = QImage::Format_ARGB32_Premultiplied;
    else if (frame.fourCC == NDIRuntime::fourCCBGRX)
        format = QImage::Format_RGB32;
    else
        return std::nullopt;
    // A stride shorter than a row of pixels would read past each row, and past the end of the buffer.
    const std::int64_t rowBytes = static_cast<std::int64_t>(frame.width) * 4;
    const std::int64_t stride = frame.lineStride > 0 ? frame.lineStride : rowBytes;
    if (stride < rowBytes) return std::nullopt;
    const std::int64_t total = stride * frame.height;
    if (total > std::int64_t(INT32_MAX)) return std::nullopt;
    const QImage wrapped(frame.data, frame.width, frame.height, static_cast<qsizetype>(stride), format);
    QImage copy = wrapped.copy();  // the one copy, so the runtime's frame can be freed at once
    if (copy.isNull()) return std::nullopt;
    return copy;
}

NDIPreview::Worker::Worker(const NDIRuntime::Table* api, std::string name, std::function<void(const Update&)> publish,
                           std::function<double()> now)
    : m_api(api), m_name(std::move(name)), m_publish(std::move(publish)), m_now(std::move(now)) {}

int NDIPreview::liveWorkers() { return liveCaptureThreads.load(); }

void NDIPreview::Worker::start() {
    ++liveCaptureThreads;
    std::thread([self = shared_from_this()]() mutable {
        pthread_setname_np(pthread_self(), "NDI preview");
        self->run();
        self.reset();
        --liveCaptureThreads;
    }).detach();
}

void NDIPreview::Worker::run() {
    const auto create = m_api->recvCreateV3;
    const auto capture = m_api->recvCaptureV2;
    const auto freeVideo = m_api->recvFreeVideoV2;
    const auto destroy = m_api->recvDestroy;
    if (!create || !capture || !freeVideo || !destroy) return;
    NDIRuntime::ReceiverCreate settings;
    settings.source = {m_name.c_str(), nullptr};
    settings.colourFormat = NDIRuntime::colourFormatBGRXBGRA;
    settings.bandwidth = NDIRuntime::bandwidthLowest;
    settings.allowVideoFields = false;
    settings.name = "Vantrel Preview";
    NDIRuntime::Instance receiver = create(&settings);
    if (!receiver) return;

    double lastPublish = 0;
    int empty = 0;
    while (m_running.load()) {
        NDIRuntime::VideoFrame frame{};
        if (capture(receiver, &frame, nullptr, nullptr, captureTimeoutMs) != NDIRuntime::frameTypeVideo) {
            if (++empty == emptyCapturesBeforeNotice) m_publish(Update{});
            continue;
        }
        const double now = m_now();
        if (now - lastPublish >= minimumInterval) {
            if (auto image = convert(frame)) {
                Update update;
                update.kind = Update::Kind::frame;
                update.image = std::move(*image);
                update.width = frame.width;
                update.height = frame.height;
                if (frame.frameRateD > 0) update.fps = double(frame.frameRateN) / double(frame.frameRateD);
                m_publish(update);
                lastPublish = now;
            }
        }
        freeVideo(receiver, &frame);
        empty = 0;
    }
    destroy(receiver);
}
