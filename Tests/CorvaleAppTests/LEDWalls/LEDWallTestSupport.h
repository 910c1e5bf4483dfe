#pragma once
// What the LED wall tests share: timers the test moves by hand and clients aimed at the fake processors.
#include <memory>

#include "LEDWalls/LEDWallClient.h"
#include "NovaStar/FakeNovaStar.h"
#include "Support/ManualTimers.h"
#include "Support/ModelHarness.h"
#include "Tessera/FakeTessera.h"

class LEDWallTest : public ModelTest {
protected:
    using Ms = std::chrono::milliseconds;
    using Kind = LEDWallClient::Status::Kind;

    LEDWallClient::Options options() {
        LEDWallClient::Options options;
        options.timers = timers;
        options.now = [this] { return clock; };
        return options;
    }

    std::unique_ptr<LEDWallClient> client(const QString& host, LEDWall::Brand brand) {
        return std::make_unique<LEDWallClient>(LEDWall::Config{host.toStdString(), brand, 8}, options());
    }

    static bool soon(const std::function<bool()>& condition) { return eventually(condition); }

    std::shared_ptr<ManualTimers> timers = std::make_shared<ManualTimers>();
    QDateTime clock = QDateTime(QDate(2026, 3, 1), QTime(20, 15, 7));
};
