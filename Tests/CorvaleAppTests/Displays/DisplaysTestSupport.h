#pragma once
// What the display and projector tests share: timers the test moves by hand, clients aimed at the fakes,
// and loopback addresses of this test process's own (for fakes that must keep their port across a
// refusal).
#include <unistd.h>

#include "FakeDisplay.h"
#include "FakeProjector.h"
#include "Displays/DisplayClient.h"
#include "Displays/ProjectorClient.h"
#include "Platform/DeviceSecret.h"
#include "Support/ManualTimers.h"
#include "Support/ModelHarness.h"

class DisplaysTest : public ModelTest {
protected:
    using Ms = std::chrono::milliseconds;

    void TearDown() override {
        // Keychain calls still under way finish before the next test swaps the keychain.
        DeviceSecret::waitForPending();
        ModelTest::TearDown();
    }

    // 127.40.<process>.<n>: an address of this test process, so a fake can leave its port and take it
    // up again without meeting another test's.
    static QString ownAddress(int n) {
        return QStringLiteral("127.40.%1.%2").arg(::getpid() % 250 + 1).arg(n);
    }

    DisplayClient::Options displayOptions(const FakeDisplay& fake) {
        DisplayClient::Options options;
        options.timers = timers;
        options.port = [port = fake.port()](Displays::Brand) { return port; };
        return options;
    }

    ProjectorClient::Options projectorOptions(const FakeProjector& fake) {
        ProjectorClient::Options options;
        options.timers = timers;
        options.port = fake.port();
        return options;
    }

    std::shared_ptr<ManualTimers> timers = std::make_shared<ManualTimers>();
};
