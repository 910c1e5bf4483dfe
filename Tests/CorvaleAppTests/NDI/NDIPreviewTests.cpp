// The preview against the fake runtime: what the worker asks for, the frames it turns into pictures (and
// those it frees without), the eight-a-second limit on a hand-moved clock, and stopping.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

#include "NDI/FakeNDIRuntime.h"
#include "NDI/NDIPreview.h"
#include "NDI/NDIRouter.h"
#include "NDI/NDIRuntimeTable.h"
#include "Platform/Defaults.h"
#include "Support/ManualTimers.h"

namespace {

using Capture = FakeNDIRuntime::Capture;

class NDIPreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        Defaults::setFolder(dir.path());
    }
    void TearDown() override {
        if (m_preview) m_preview->stop();
        fake.release();
        // Every worker has ended before the fake runtime goes.
        ASSERT_TRUE(QTest::qWaitFor([] { return NDIPreview::liveWorkers() == 0; }));
    }

    NDIPreview& preview(bool withRuntime = true) {
        NDIRouter::Environment env;
        env.timers = std::make_shared<ManualTimers>();
        if (withRuntime)
            env.loadRuntime = [this] { return NDIRuntimeLoad{fake.table(), QStringLiteral("NDI"), std::nullopt}; };
        else
            env.loadRuntime = [] {
                return NDIRuntimeLoad{nullptr, std::nullopt, QStringLiteral("NDI runtime not found \u2014 test")};
            };
        m_router = std::make_unique<NDIRouter>(env);
        m_preview = std::make_unique<NDIPreview>(
            NDIPreview::Environment{[this] { return m_router.get(); }, [this] { return clock.load(); }});
        return *m_preview;
    }

    // Waits for the worker to free `count` frames in all, without handling events meanwhile, so that the
    // updates it posted are still waiting.
    void freedWithoutEvents(int count) {
        while (fake.framesFreed() < count) std::this_thread::yield();
    }

    QTemporaryDir dir;
    FakeNDIRuntime fake;
    std::atomic<double> clock{100.0};
    std::unique_ptr<NDIRouter> m_router;
    std::unique_ptr<NDIPreview> m_preview;
};

Capture filled(Capture c, std::uint8_t fill) {
    c.fill = fill;
    return c;
}

std::uint8_t firstByte(const QImage& image) { return image.constBits()[0]; }


TEST_F(NDIPreviewTest, WithoutARuntimeTheStatusIsTheProblem) {
    auto& p = preview(false);
    p.show(QStringLiteral("STUDIO-PC (Cam 1)"));
    EXPECT_EQ(p.source(), QStringLiteral("STUDIO-PC (Cam 1)"));
    EXPECT_EQ(p.status(), QStringLiteral("NDI runtime not found \u2014 test"));
    EXPECT_FALSE(p.image());
    EXPECT_TRUE(fake.receivers().empty());

    NDIPreview noRouter(NDIPreview::Environment{[] { return static_cast<NDIRouter*>(nullptr); }, {}});
    noRouter.show(QStringLiteral("A (B)"));
    EXPECT_EQ(noRouter.status(), QStringLiteral("The NDI runtime isn't available."));
}

TEST_F(NDIPreviewTest, OpensALowBandwidthReceiverAndShowsTheFirstFrame) {
    auto& p = preview();
    p.show(QStringLiteral("STUDIO-PC (Cam 1)"));
    EXPECT_EQ(p.status(), QStringLiteral("Connecting\u2026"));
    fake.script({Capture::frame(4, 2)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.image().has_value(); }));
    ASSERT_EQ(fake.receivers().size(), 1u);
    const auto receiver = fake.receivers()[0];
    EXPECT_EQ(receiver.source, "STUDIO-PC (Cam 1)");
    EXPECT_TRUE(receiver.urlNull);
    EXPECT_EQ(receiver.colourFormat, 0);
    EXPECT_EQ(receiver.bandwidth, 0);
    EXPECT_FALSE(receiver.allowVideoFields);
    EXPECT_EQ(receiver.name, "Vantrel Preview");
    EXPECT_EQ(p.size(), (NDIPreview::Size{4, 2}));
    ASSERT_TRUE(p.fps());
    EXPECT_DOUBLE_EQ(*p.fps(), 30000.0 / 1001.0);
    EXPECT_FALSE(p.status());
    EXPECT_EQ(p.image()->format(), QImage::Format_ARGB32_Premultiplied);
    // The same source again changes nothing: no second receiver.
    p.show(QStringLiteral("STUDIO-PC (Cam 1)"));
    EXPECT_EQ(fake.receivers().size(), 1u);
    EXPECT_TRUE(p.image());
}

TEST_F(NDIPreviewTest, AtMostEightPicturesASecond) {
    auto& p = preview();
    p.show(QStringLiteral("A (B)"));
    fake.script({filled(Capture::frame(4, 2), 10), filled(Capture::frame(4, 2), 20), filled(Capture::frame(4, 2), 30)});
    freedWithoutEvents(3);
    QCoreApplication::processEvents();
    ASSERT_TRUE(p.image());
    EXPECT_EQ(firstByte(*p.image()), 10);  // the two frames within 0.125 s were freed, not copied
    EXPECT_EQ(fake.framesOutstanding(), 0);
    clock.store(100.124);
    fake.script({filled(Capture::frame(4, 2), 40)});
    freedWithoutEvents(4);
    QCoreApplication::processEvents();
    EXPECT_EQ(firstByte(*p.image()), 10);
    clock.store(100.125);
    fake.script({filled(Capture::frame(4, 2), 50)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstByte(*p.image()) == 50; }));
}

TEST_F(NDIPreviewTest, EightEmptyCapturesSayWaitingOnce) {
    auto& p = preview();
    QSignalSpy changed(&p, &NDIPreview::changed);
    p.show(QStringLiteral("A (B)"));
    fake.script(std::vector<Capture>(8, Capture::empty()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.status() == QStringLiteral("Connected \u2014 waiting for video\u2026"); }));
    const int before = changed.count();
    fake.script(std::vector<Capture>(9, Capture::empty()));
    while (fake.capturesTaken() < 18) std::this_thread::yield();
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.count(), before);  // not repeated while no video comes
}

TEST_F(NDIPreviewTest, WhenVideoStopsTheLastPictureStays) {
    auto& p = preview();
    p.show(QStringLiteral("A (B)"));
    Capture noRate = Capture::frame(4, 2, NDIRuntime::fourCCBGRX);
    noRate.frameRateD = 0;
    fake.script({noRate});
    fake.script(std::vector<Capture>(8, Capture::empty()));
    while (fake.capturesTaken() < 10) std::this_thread::yield();
    QCoreApplication::processEvents();
    ASSERT_TRUE(p.image());
    EXPECT_EQ(p.image()->format(), QImage::Format_RGB32);
    EXPECT_FALSE(p.fps());
    EXPECT_FALSE(p.status());
}

TEST_F(NDIPreviewTest, FramesThatCannotBeShownAreFreedAndCountAsVideo) {
    // Scripted before the worker starts, and held after, so that no capture comes back empty on its time-out.
    fake.holdWhenIdle();
    auto& p = preview();
    Capture nullData = Capture::frame(4, 2);
    nullData.nullData = true;
    std::vector<Capture> odd = {Capture::frame(4, 2, NDIRuntime::fourCCUYVY), nullData, Capture::frame(0, 2),
                                Capture::frame(4, 0), Capture::frame(4, 2, NDIRuntime::fourCCBGRA, 8)};
    std::vector<Capture> script;
    for (const auto& c : odd) {
        script.push_back(c);
        for (int i = 0; i < 4; ++i) script.push_back(Capture::empty());
    }
    fake.script(script);
    p.show(QStringLiteral("A (B)"));
    freedWithoutEvents(5);
    while (!fake.scriptUsedUp()) std::this_thread::yield();
    QCoreApplication::processEvents();
    EXPECT_EQ(p.status(), QStringLiteral("Connecting\u2026"));
    EXPECT_FALSE(p.image());
    EXPECT_EQ(fake.framesOutstanding(), 0);
}

TEST_F(NDIPreviewTest, StopReturnsAtOnceAndTheWorkerEndsAfterItsCapture) {
    auto& p = preview();
    p.show(QStringLiteral("A (B)"));
    fake.script({Capture::frame(4, 2)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.image().has_value(); }));
    // The worker now waits in a capture for more frames; stop() does not wait for it.
    p.stop();
    EXPECT_FALSE(p.source());
    EXPECT_FALSE(p.image());
    EXPECT_FALSE(p.size());
    EXPECT_FALSE(p.fps());
    EXPECT_FALSE(p.status());
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.receiversDestroyed() == 1; }));
}

TEST_F(NDIPreviewTest, ALateUpdateIsDroppedUnlessTheSameSourceIsShownAgain) {
    auto& p = preview();
    p.show(QStringLiteral("A (B)"));
    fake.script({Capture::frame(4, 2)});
    freedWithoutEvents(1);
    p.stop();
    QCoreApplication::processEvents();
    EXPECT_FALSE(p.image());
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.receiversDestroyed() == 1; }));

    p.show(QStringLiteral("A (B)"));
    fake.script({Capture::frame(2, 2)});
    freedWithoutEvents(2);
    p.stop();
    p.show(QStringLiteral("A (B)"));
    QCoreApplication::processEvents();
    ASSERT_TRUE(p.size());
    EXPECT_EQ(*p.size(), (NDIPreview::Size{2, 2}));  // only the source name is compared
    p.show(QStringLiteral("Other (C)"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.receiversDestroyed() == 3; }));
}

TEST_F(NDIPreviewTest, AFailedReceiverLeavesTheStatusConnecting) {
    fake.setReceiverCreateFails(true);
    auto& p = preview();
    p.show(QStringLiteral("A (B)"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.receivers().size() == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(p.status(), QStringLiteral("Connecting\u2026"));
    EXPECT_EQ(fake.capturesTaken(), 0);
}

TEST(NDIPreviewConvert, TheStrideGuardAndThePixelFormats) {
    std::vector<std::uint8_t> pixels(64 * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i);
    auto frame = [&](int w, int h, std::uint32_t fourCC, int stride) {
        NDIRuntime::VideoFrame f{};
        f.width = w;
        f.height = h;
        f.fourCC = fourCC;
        f.lineStride = stride;
        f.data = pixels.data();
        return f;
    };
    // Stride 0 is width × 4: the second row starts at byte 16.
    auto packed = NDIPreview::convert(frame(4, 2, NDIRuntime::fourCCBGRA, 0));
    ASSERT_TRUE(packed);
    EXPECT_EQ(packed->size(), QSize(4, 2));
    EXPECT_EQ(packed->format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(packed->constScanLine(1)[0], 16);
    // A wider stride skips the padding: the second row starts at byte 32.
    auto padded = NDIPreview::convert(frame(4, 2, NDIRuntime::fourCCBGRA, 32));
    ASSERT_TRUE(padded);
    EXPECT_EQ(padded->constScanLine(1)[0], 32);
    // The copy is the image's own.
    EXPECT_NE(padded->constBits(), pixels.data());
    auto bgrx = NDIPreview::convert(frame(4, 2, NDIRuntime::fourCCBGRX, -4));
    ASSERT_TRUE(bgrx);
    EXPECT_EQ(bgrx->format(), QImage::Format_RGB32);

    struct Refused {
        const char* what;
        NDIRuntime::VideoFrame f;
    };
    NDIRuntime::VideoFrame noData = frame(4, 2, NDIRuntime::fourCCBGRA, 0);
    noData.data = nullptr;
    const Refused refused[] = {
        {"a stride shorter than a row", frame(4, 2, NDIRuntime::fourCCBGRA, 15)},
        {"UYVY", frame(4, 2, NDIRuntime::fourCCUYVY, 0)},
        {"no data", noData},
        {"no width", frame(0, 2, NDIRuntime::fourCCBGRA, 0)},
        {"no height", frame(4, 0, NDIRuntime::fourCCBGRA, 0)},
        {"negative size", frame(-4, 2, NDIRuntime::fourCCBGRA, 0)},
        {"stride × height beyond 32 bits", frame(65536, 65536, NDIRuntime::fourCCBGRA, 0)},
    };
    for (const auto& row : refused) {
        SCOPED_TRACE(row.what);
        EXPECT_FALSE(NDIPreview::convert(row.f));
    }
}

}  // namespace
