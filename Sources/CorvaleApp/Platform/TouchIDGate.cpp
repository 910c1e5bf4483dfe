#include "Platform/TouchIDGate.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>

#include <optional>

#include "Platform/Defaults.h"

namespace TouchIDGate {
namespace {

using TimePoint = std::chrono::steady_clock::time_point;

struct GateState {
    std::shared_ptr<BiometricEvaluator> evaluator;
    Clock clock;
    std::optional<TimePoint> lastSuccess;  // never persisted: every launch starts without one
};

GateState& state() {
    static GateState s;
    return s;
}

std::shared_ptr<BiometricEvaluator> evaluator() {
    auto& s = state();
    if (!s.evaluator) s.evaluator = std::make_shared<NoBiometricsEvaluator>();
    return s.evaluator;
}

TimePoint now() {
    const auto& s = state();
    return s.clock ? s.clock() : std::chrono::steady_clock::now();
}

bool confirmedRecently() {
    const auto& last = state().lastSuccess;
    if (!last) return false;
    const auto age = now() - *last;
    return age >= TimePoint::duration::zero() && age < reuseDuration;
}

}  // namespace

bool enabled() { return Defaults::boolValue(QStringLiteral("requireTouchID")).value_or(true); }

bool available() { return evaluator()->canEvaluateBiometrics(); }

bool authorize(const std::string& reason) {
    if (!enabled()) return true;
    if (!available()) return true;  // a machine that cannot confirm uses the saved password as it is
    if (confirmedRecently()) return true;

    struct Answer {
        bool done = false;
        bool success = false;
        QEventLoop* waiting = nullptr;  // the wait step in progress, ended early by the answer
    };
    const auto answer = std::make_shared<Answer>();
    // Held until the answer arrives, even if the evaluator is swapped meanwhile.
    const std::shared_ptr<BiometricEvaluator> checking = evaluator();
    checking->evaluate({reason, fallbackTitle, reuseDuration}, [answer](bool success) {
        // The answer may come on any thread; it is recorded on the main thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [answer, success] {
                answer->success = success;
                answer->done = true;
                if (answer->waiting) answer->waiting->quit();
            },
            Qt::QueuedConnection);
    });
    while (!answer->done) {
        QEventLoop loop;
        QTimer::singleShot(waitStep, &loop, &QEventLoop::quit);
        answer->waiting = &loop;
        loop.exec();
        answer->waiting = nullptr;
    }
    if (answer->success) state().lastSuccess = now();
    return answer->success;
}

void setEvaluator(std::shared_ptr<BiometricEvaluator> newEvaluator) { state().evaluator = std::move(newEvaluator); }

void setClock(Clock clock) { state().clock = std::move(clock); }

void forgetLastSuccess() { state().lastSuccess.reset(); }

}  // namespace TouchIDGate
