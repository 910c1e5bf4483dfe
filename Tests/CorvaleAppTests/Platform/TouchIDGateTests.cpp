#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTimer>

#include <thread>

#include "Platform/Defaults.h"
#include "Platform/TouchIDGate.h"

namespace {

using namespace std::chrono_literals;

// Answers every check with `nextAnswer`, in the way `delivery` says.
class FakeEvaluator : public BiometricEvaluator {
public:
    enum class Delivery { immediately, fromAnotherThread, fromTheEventLoop };

    bool canEvaluateBiometrics() override { return hardware; }
    void evaluate(const Request& request, std::function<void(bool)> reply) override {
        requests.push_back(request);
        const bool answer = nextAnswer;
        switch (delivery) {
        case Delivery::immediately:
            reply(answer);
            break;
        case Delivery::fromAnotherThread:
            workers.emplace_back([reply, answer] { reply(answer); });
            break;
        case Delivery::fromTheEventLoop:
            // Arrives only if the gate keeps the main event loop running while it waits.
            QTimer::singleShot(120ms, [reply, answer] { reply(answer); });
            break;
        }
    }
    ~FakeEvaluator() override {
        for (auto& w : workers) w.join();
    }

    bool hardware = true;
    bool nextAnswer = true;
    Delivery delivery = Delivery::immediately;
    std::vector<Request> requests;
    std::vector<std::thread> workers;
};

class TouchIDGateTest : public ::testing::Test {
protected:
    void SetUp() override {
        Defaults::setFolder(dir.path());
        TouchIDGate::setEvaluator(fake);
        TouchIDGate::setClock([this] { return clock; });
        TouchIDGate::forgetLastSuccess();
    }
    void TearDown() override {
        TouchIDGate::setEvaluator(nullptr);
        TouchIDGate::setClock({});
        TouchIDGate::forgetLastSuccess();
    }
    bool authorizeAt(std::chrono::milliseconds at) {
        clock = start + at;
        return TouchIDGate::authorize("apply “Office” to Wi-Fi");
    }

    QTemporaryDir dir;
    std::shared_ptr<FakeEvaluator> fake = std::make_shared<FakeEvaluator>();
    const std::chrono::steady_clock::time_point start{std::chrono::hours(1000)};
    std::chrono::steady_clock::time_point clock = start;
};

TEST_F(TouchIDGateTest, EnabledUnlessTheDefaultHoldsTheBooleanFalse) {
    EXPECT_TRUE(TouchIDGate::enabled());  // absent
    const std::pair<QVariant, bool> cases[] = {
        {QVariant(false), false}, {QVariant(true), true},   {QVariant(QStringLiteral("false")), true},
        {QVariant(0), true},      {QVariant(QStringList{}), true},
    };
    for (const auto& [stored, expected] : cases) {
        SCOPED_TRACE(stored.toString().toStdString());
        Defaults::set("requireTouchID", stored);
        EXPECT_EQ(TouchIDGate::enabled(), expected);
    }
}

TEST_F(TouchIDGateTest, TurnedOffMeansNoCheck) {
    Defaults::set("requireTouchID", false);
    EXPECT_TRUE(authorizeAt(0s));
    fake->nextAnswer = false;
    EXPECT_TRUE(authorizeAt(1s));
    EXPECT_TRUE(fake->requests.empty());
}

TEST_F(TouchIDGateTest, WithoutBiometricsTheSavedPasswordIsUsedAtOnce) {
    fake->hardware = false;
    fake->nextAnswer = false;
    EXPECT_FALSE(TouchIDGate::available());
    EXPECT_TRUE(authorizeAt(0s));
    EXPECT_TRUE(fake->requests.empty());
}

TEST_F(TouchIDGateTest, ThisPlatformHasNoBiometrics) {
    TouchIDGate::setEvaluator(nullptr);
    Defaults::set("requireTouchID", true);
    EXPECT_FALSE(TouchIDGate::available());
    EXPECT_TRUE(TouchIDGate::authorize("change the network service order"));
}

TEST_F(TouchIDGateTest, ASuccessIsReusedForThirtySeconds) {
    EXPECT_TRUE(authorizeAt(0s));
    ASSERT_EQ(fake->requests.size(), 1u);
    EXPECT_EQ(fake->requests[0].reason, "apply “Office” to Wi-Fi");
    EXPECT_EQ(fake->requests[0].fallbackTitle, "Use Mac Password");
    EXPECT_EQ(fake->requests[0].reuseDuration, 30s);

    EXPECT_TRUE(authorizeAt(10s));
    EXPECT_TRUE(authorizeAt(29999ms));
    EXPECT_EQ(fake->requests.size(), 1u);
    EXPECT_TRUE(authorizeAt(30s));  // not less than 30 s ago any more
    EXPECT_EQ(fake->requests.size(), 2u);
    EXPECT_TRUE(authorizeAt(61s));  // 31 s after the last success
    EXPECT_EQ(fake->requests.size(), 3u);
}

TEST_F(TouchIDGateTest, ARefusedCheckGivesFalseAndChangesNothing) {
    fake->nextAnswer = false;
    EXPECT_FALSE(authorizeAt(0s));
    EXPECT_FALSE(authorizeAt(5s));  // nothing remembered: asked again
    EXPECT_EQ(fake->requests.size(), 2u);

    fake->nextAnswer = true;
    EXPECT_TRUE(authorizeAt(10s));
    fake->nextAnswer = false;
    EXPECT_FALSE(authorizeAt(45s));
    EXPECT_FALSE(authorizeAt(46s));  // the last success is still the one at 10 s
    EXPECT_EQ(fake->requests.size(), 5u);
}

TEST_F(TouchIDGateTest, TheAnswerMayComeFromAnotherThread) {
    fake->delivery = FakeEvaluator::Delivery::fromAnotherThread;
    EXPECT_TRUE(authorizeAt(0s));
    fake->nextAnswer = false;
    EXPECT_FALSE(authorizeAt(40s));
}

TEST_F(TouchIDGateTest, TheEventLoopKeepsRunningWhileTheCheckIsUp) {
    fake->delivery = FakeEvaluator::Delivery::fromTheEventLoop;
    bool otherWorkRan = false;
    QTimer::singleShot(0, [&] { otherWorkRan = true; });
    EXPECT_TRUE(authorizeAt(0s));
    EXPECT_TRUE(otherWorkRan);
}

}  // namespace
