#pragma once
// What the Q-SYS tests share: a fake Core on 127.0.0.1, clients aimed at it on timers the test moves, and
// waits for what the fake received.
#include <gtest/gtest.h>

#include <QHostAddress>
#include <QTest>

#include <memory>
#include <string>

#include "Audio/QSYSClient.h"
#include "FakeQSYSCore.h"
#include "Support/ManualTimers.h"

// A fake Core listening on 127.0.0.1, on an ephemeral port.
inline std::unique_ptr<FakeQSYSCore> startCore() {
    auto core = std::make_unique<FakeQSYSCore>();
    EXPECT_TRUE(core->listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
    return core;
}

inline std::unique_ptr<QSYSClient> qsysClient(const FakeQSYSCore& core, std::shared_ptr<ManualTimers> timers) {
    QSYSClient::Options options;
    options.port = core.port();
    options.timers = std::move(timers);
    return std::make_unique<QSYSClient>(options);
}

// How many requests of that method the fake has received.
inline int requestCount(const FakeQSYSCore& core, const std::string& method) {
    int count = 0;
    for (const auto& request : core.requests()) count += request.method == method ? 1 : 0;
    return count;
}

// Waits until the fake has received `count` requests of that method.
inline bool waitForRequests(const FakeQSYSCore& core, const std::string& method, int count = 1) {
    return QTest::qWaitFor([&] { return requestCount(core, method) >= count; });
}

// The last request of that method; null params when there was none.
inline FakeQSYSCore::Request lastRequest(const FakeQSYSCore& core, const std::string& method) {
    for (auto it = core.requests().rbegin(); it != core.requests().rend(); ++it)
        if (it->method == method) return *it;
    return {};
}

// Connects and waits until the components are listed.
inline bool connectAndList(QSYSClient& client, const FakeQSYSCore& core) {
    client.connectTo(core.host());
    return QTest::qWaitFor([&] {
        return client.status() == QSYSClient::Status::connected() && client.components().size() == core.design().size();
    });
}

// Selects a component and waits until its controls have come.
inline bool selectAndLoad(QSYSClient& client, const std::string& component) {
    client.select(component);
    return QTest::qWaitFor([&] { return !client.controls().empty(); });
}

// A control as the panel hands it over, only its name and type known.
inline QSYS::Control namedControl(const std::string& name, const std::string& type) {
    QSYS::Control control;
    control.name = name;
    control.type = type;
    return control;
}

inline const QSYS::Control* findControl(const QSYSClient& client, const std::string& name) {
    for (const auto& control : client.controls())
        if (control.name == name) return &control;
    return nullptr;
}
