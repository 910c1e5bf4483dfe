#pragma once
// Asks the user to confirm with Touch ID before a saved administrator password is used, unless the user
// turned this off, the machine cannot do it, or a confirmation succeeded less than 30 seconds ago.
// Main thread only.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "Platform/BiometricEvaluator.h"

namespace TouchIDGate {

using Clock = std::function<std::chrono::steady_clock::time_point()>;

inline constexpr std::chrono::seconds reuseDuration{30};
inline constexpr std::chrono::milliseconds waitStep{50};
inline constexpr const char* fallbackTitle = "Use Mac Password";

// The user default "requireTouchID" when it holds a Boolean; true otherwise.
bool enabled();
// Whether a biometric check can be made on this machine.
bool available();
// True when the saved password may be used. While the system's check is up, the event loop keeps
// running (in 50 ms steps), so the answer and other main-thread work are served meanwhile.
bool authorize(const std::string& reason);

// For tests: the evaluator (null brings back the platform's) and the clock (empty brings back the
// steady clock); forgetLastSuccess() clears the remembered confirmation.
void setEvaluator(std::shared_ptr<BiometricEvaluator> evaluator);
void setClock(Clock clock);
void forgetLastSuccess();

}  // namespace TouchIDGate
