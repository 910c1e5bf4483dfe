#pragma once
// What the matrix tests share: timers the test moves by hand, a client on them, set-ups aimed at the fake
// switchers, and the keychain's matrix passwords.
#include <memory>
#include <string>

#include "Matrix/FakeMatrix.h"
#include "Matrix/MatrixClient.h"
#include "Platform/DeviceSecret.h"
#include "Support/ManualTimers.h"
#include "Support/ModelHarness.h"

class MatrixTest : public ModelTest {
protected:
    using Ms = std::chrono::milliseconds;
    using Kind = MatrixClient::Status::Kind;
    using Maker = FakeMatrix::Maker;
    using Brand = Matrix::Brand;

    void TearDown() override {
        DeviceSecret::waitForPending();
        ModelTest::TearDown();
    }

    std::unique_ptr<MatrixClient> client() {
        MatrixClient::Options options;
        options.timers = timers;
        return std::make_unique<MatrixClient>(options);
    }

    static Matrix::Config config(const QString& host, Brand brand, const std::string& user = "admin") {
        Matrix::Config config;
        config.host = host.toStdString();
        config.brand = brand;
        config.user = user;
        return config;
    }

    void storePassword(const QString& host, const std::string& password) {
        keychain->store(DeviceSecret::matrix, host.toStdString(), DeviceSecret::label(host.toStdString()), password);
    }

    static bool soon(const std::function<bool()>& condition) { return eventually(condition); }

    // Connects to a fake that asks for no login and lets the quiet time after connecting pass.
    void connectPlain(MatrixClient& mx, FakeMatrix& fake, Brand brand) {
        mx.connectTo(config(fake.host(), brand));
        ASSERT_TRUE(soon([&] { return mx.linkReady() && fake.openConnections() == 1; }));
        timers->advance(Ms(1200));
        ASSERT_EQ(mx.status().kind, Kind::connected);
    }

    std::shared_ptr<ManualTimers> timers = std::make_shared<ManualTimers>();
};
