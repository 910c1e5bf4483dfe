#pragma once
// What the power-controller tests share: timers the test moves by hand, clients aimed at the fakes, and
// the test certificates for the HTTPS controllers.
#include <QTemporaryDir>

#include <memory>
#include <optional>

#include "FakeHttpPdu.h"
#include "FakeTelnetPdu.h"
#include "Http/TestCertificates.h"
#include "Platform/DeviceSecret.h"
#include "Power/PowerClient.h"
#include "Support/ManualTimers.h"
#include "Support/ModelHarness.h"

class PowerTest : public ModelTest {
protected:
    using Ms = std::chrono::milliseconds;
    using Kind = PowerClient::Status::Kind;

    void TearDown() override {
        DeviceSecret::waitForPending();
        ModelTest::TearDown();
    }

    PowerClient::Options options() {
        PowerClient::Options options;
        options.timers = timers;
        return options;
    }

    std::unique_ptr<PowerClient> client(const QString& host, Power::Brand brand, const std::string& user = "admin",
                                        bool https = false) {
        return std::make_unique<PowerClient>(Power::Config{host.toStdString(), brand, user, https}, options());
    }

    void storePassword(const QString& host, const std::string& password) {
        keychain->store(DeviceSecret::power, host.toStdString(), DeviceSecret::label(host.toStdString()), password);
    }

    static bool soon(const std::function<bool()>& condition) { return eventually(condition); }

    std::shared_ptr<ManualTimers> timers = std::make_shared<ManualTimers>();
};
