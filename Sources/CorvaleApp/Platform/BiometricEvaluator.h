#pragma once
// The platform's owner authentication (Touch ID, with the account password as the fallback), behind an
// interface so that the gate's rules can be tested with a fake.
#include <chrono>
#include <functional>
#include <string>

class BiometricEvaluator {
public:
    struct Request {
        std::string reason;         // shown by the system, names the change about to be made
        std::string fallbackTitle;  // the button that switches to the account password
        std::chrono::seconds reuseDuration{0};
    };

    virtual ~BiometricEvaluator() = default;
    // Whether a biometric check can be made at all (a sensor is there and a finger is enrolled).
    virtual bool canEvaluateBiometrics() = 0;
    // Starts the check; `reply` is called exactly once, from any thread, with whether it succeeded.
    virtual void evaluate(const Request& request, std::function<void(bool success)> reply) = 0;
};

// This platform has no biometric hardware: nothing can be evaluated.
class NoBiometricsEvaluator : public BiometricEvaluator {
public:
    bool canEvaluateBiometrics() override { return false; }
    void evaluate(const Request&, std::function<void(bool)> reply) override { reply(false); }
};
