// The VISCA camera panel offscreen for both brands, its client talking to the fake camera over loopback on
// hand-moved timers: the brand's texts and keys, the pad and rockers, switches, presets, the save
// confirmation and other tools' connect requests.
#include "Support/ModelHarness.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>

#include "Cameras/CameraPad.h"
#include "Cameras/CameraPanelWidgets.h"
#include "Cameras/Rocker.h"
#include "Cameras/ViscaCameraClient.h"
#include "Cameras/ViscaCameraView.h"
#include "Support/FakeNetwork.h"
#include "Support/ManualTimers.h"
#include "Support/Screenshot.h"
#include "Ui/ConnectBar.h"
#include "Ui/ElidedLabel.h"
#include "Visca/FakeViscaCamera.h"

namespace {

using ViscaBrand = ViscaCamera::Brand;

QByteArray viscaWire(const ViscaPTZ::Message& message) {
    return QByteArray(reinterpret_cast<const char*>(message.data()), qsizetype(message.size()));
}

class ViscaCameraViewTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        auto env = environment();
        network->setServices({});
        FakeNetwork::install(env, network);
        makeModel(std::move(env));
    }
    void TearDown() override {
        view.reset();
        client.reset();
        camera.reset();
        ModelTest::TearDown();
    }

    void makeView(ViscaBrand brand) {
        view.reset();
        client.reset();
        camera = std::make_unique<FakeViscaCamera>();
        ASSERT_TRUE(camera->listen());
        timers = std::make_shared<ManualTimers>();
        ViscaCameraClient::Options options;
        options.port = camera->port();
        options.webPort = 9;  // no BirdDog web page: the panel keeps the brand's title
        options.timers = timers;
        client = std::make_unique<ViscaCameraClient>(brand, options);
        view = std::make_unique<ViscaCameraView>(*model, *client);
        view->resize(980, 760);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->flush();
    }
    // Connects through the bar and waits until the camera has answered and has every opening inquiry
    // (power on, focus mode not read before the first poll).
    void connectCamera() {
        view->bar()->setHost(QStringLiteral("127.0.0.1"));
        view->bar()->go();
        ASSERT_TRUE(QTest::qWaitFor([&] { return client->status() == LineStatus::connected() && client->power(); }, 10000));
        ASSERT_TRUE(QTest::qWaitFor([&] {
            const auto next = timers->nextIn();
            if (next >= std::chrono::milliseconds(0) && next <= CameraTimings::viscaInquiryGap) timers->advance(next);
            const auto got = camera->received();
            const auto after = timers->nextIn();
            return (after < std::chrono::milliseconds(0) || after > CameraTimings::viscaInquiryGap) && !got.isEmpty() &&
                   got.last().sequence == client->sequence();
        }, 10000));
        view->flush();
        camera->clearReceived();
    }
    // The VISCA commands (not inquiries) the camera received, in order.
    QList<QByteArray> commands() const {
        QList<QByteArray> out;
        for (const auto& datagram : camera->received())
            if (datagram.type == 0x0100) out.append(datagram.message);
        return out;
    }
    // Lets the pauses between datagrams pass until the condition holds.
    bool paced(const std::function<bool()>& condition) {
        return QTest::qWaitFor([&] {
            const auto next = timers->nextIn();
            if (next >= std::chrono::milliseconds(0) && next <= CameraTimings::viscaInquiryGap) timers->advance(next);
            return condition();
        }, 10000);
    }
    // Until the camera has received `message`.
    bool sent(const ViscaPTZ::Message& message) {
        const QByteArray wanted = viscaWire(message);
        return paced([&] {
            for (const auto& datagram : camera->received())
                if (datagram.message == wanted) return true;
            return false;
        });
    }
    // Until `message` is the last command the camera received.
    bool sentLast(const ViscaPTZ::Message& message) {
        const QByteArray wanted = viscaWire(message);
        return paced([&] { return !commands().isEmpty() && commands().last() == wanted; });
    }

    template <class W = QWidget>
    W* find(const char* name) const {
        W* found = view->findChild<W*>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    QString text(const char* name) const { return find<QLabel>(name)->text(); }
    QPushButton* preset(int n) const { return find<QPushButton>(QStringLiteral("preset%1").arg(n).toLatin1().constData()); }
    QString page() const { return find<QStackedWidget>("content")->currentWidget()->objectName(); }

    std::shared_ptr<FakeNetwork> network = std::make_shared<FakeNetwork>();
    std::shared_ptr<ManualTimers> timers;
    std::unique_ptr<FakeViscaCamera> camera;
    std::unique_ptr<ViscaCameraClient> client;
    std::unique_ptr<ViscaCameraView> view;
};

TEST_F(ViscaCameraViewTest, EachBrandShowsItsTextsAndKeepsItsOwnKeys) {
    struct Case {
        ViscaBrand brand;
        const char* title;
        const char* subtitle;
        const char* hint;
        const char* tallyHelp;
        const char* countKey;
        const char* recentKey;
        const char* otherCountKey;
    };
    const Case cases[] = {
        {ViscaBrand::birddog, "BirdDog PTZ", "BirdDog P / X / MAX series \u00B7 VISCA over IP (UDP 52381)",
         "Enter the camera's IP address and connect.", "", "birddog.presetCount", "birddog.recent",
         "sonyptz.presetCount"},
        {ViscaBrand::sony, "Sony PTZ", "Sony SRG, BRC and FR series \u00B7 VISCA over IP (UDP 52381)",
         "Enter the camera's IP address and connect. VISCA over IP must be enabled on the camera (Sony: Network "
         "\u25B8 VISCA over IP).",
         "Sony cameras turn tally off after 15 s unless it's sent again \u2014 Vantrel keeps it on while connected.",
         "sonyptz.presetCount", "sonyptz.recent", "birddog.presetCount"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        Defaults::remove(QStringLiteral("birddog.presetCount"));
        Defaults::remove(QStringLiteral("sonyptz.presetCount"));
        ASSERT_NO_FATAL_FAILURE(makeView(c.brand));
        EXPECT_EQ(view->windowTitle(), c.title);
        EXPECT_EQ(find<ElidedLabel>("barTitle")->fullText(), c.title);
        EXPECT_EQ(text("barSubtitle"), c.subtitle);
        EXPECT_EQ(page(), "placeholder");
        EXPECT_EQ(text("placeholderText"), c.hint);
        EXPECT_EQ(find<QPushButton>("tally")->toolTip(), c.tallyHelp);

        // No stored count: 16 buttons, 1 to 16.
        ASSERT_EQ(view->presets()->buttons().size(), 16u);
        EXPECT_EQ(preset(1)->text(), "1");
        EXPECT_EQ(preset(16)->text(), "16");
        auto* show = find<QComboBox>("show");
        EXPECT_EQ(show->currentText(), "16");
        show->setCurrentIndex(2);
        emit show->activated(2);
        view->flush();
        EXPECT_EQ(view->presets()->buttons().size(), 64u);
        EXPECT_EQ(Defaults::numberValue(QString::fromLatin1(c.countKey)), 64.0);
        EXPECT_FALSE(Defaults::contains(QString::fromLatin1(c.otherCountKey)));

        ASSERT_NO_FATAL_FAILURE(connectCamera());
        EXPECT_EQ(page(), "camera");
        EXPECT_EQ(text("barSubtitle"), "127.0.0.1 \u00B7 VISCA over IP");
        EXPECT_TRUE(Defaults::contains(QString::fromLatin1(c.recentKey)));
        EXPECT_EQ(view->windowTitle(), c.title);
    }
    // The Sony camera is named from its version reply; the bar shows the name, the window keeps the brand.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !client->name().isEmpty(); }, 10000));
    view->flush();
    EXPECT_EQ(find<ElidedLabel>("barTitle")->fullText(), "Sony camera");
    EXPECT_EQ(view->windowTitle(), "Sony PTZ");
}

TEST_F(ViscaCameraViewTest, ThePadSendsMovesWithinItsSquareAndStopsOnRelease) {
    for (const auto brand : {ViscaBrand::birddog, ViscaBrand::sony}) {
        ASSERT_NO_FATAL_FAILURE(makeView(brand));
        ASSERT_NO_FATAL_FAILURE(connectCamera());
        const int maxPan = brand == ViscaBrand::sony ? 24 : 23;
        CameraPad* pad = view->controls()->pad();

        // A press on the centre already moves, both axes stopped (the same bytes as the stop); the release stops.
        QTest::mousePress(pad, Qt::LeftButton, {}, QPoint(100, 100));
        QTest::mouseRelease(pad, Qt::LeftButton, {}, QPoint(100, 100));
        ASSERT_TRUE(paced([&] { return commands().size() >= 2; }));
        EXPECT_EQ(commands(), (QList<QByteArray>{viscaWire(ViscaPTZ::panTilt(0, 0, maxPan, 23)), viscaWire(ViscaPTZ::stop())}));

        // Far beyond the upper right corner the knob holds at (83, -83): full pan right and tilt up at the
        // maximum speed (0.6: speed 14 on both brands).
        camera->clearReceived();
        QTest::mousePress(pad, Qt::LeftButton, {}, QPoint(100, 100));
        QTest::mouseMove(pad, QPoint(600, -400));
        EXPECT_EQ(pad->knobOffset(), QPointF(83, -83));
        const auto corner = ViscaPTZ::panTilt(0.6, 0.6, maxPan, 23);
        ASSERT_TRUE(sent(corner));
        EXPECT_EQ(static_cast<int>(corner[4]), 14);
        EXPECT_EQ(static_cast<int>(corner[5]), 14);
        QTest::mouseRelease(pad, Qt::LeftButton, {}, QPoint(600, -400));
        ASSERT_TRUE(sentLast(ViscaPTZ::stop()));

        // At full speed the right edge gives the brand's top pan speed; tilt never passes 23.
        view->setMaxSpeed(1.0);
        camera->clearReceived();
        QTest::mousePress(pad, Qt::LeftButton, {}, QPoint(200, 0));
        const auto full = ViscaPTZ::panTilt(1.0, 1.0, maxPan, 23);
        ASSERT_TRUE(sent(full));
        EXPECT_EQ(static_cast<int>(full[4]), maxPan);
        EXPECT_EQ(static_cast<int>(full[5]), 23);
        QTest::mouseRelease(pad, Qt::LeftButton, {}, QPoint(200, 0));
        ASSERT_TRUE(sentLast(ViscaPTZ::stop()));
    }
}

TEST_F(ViscaCameraViewTest, RockersStopOnReleaseAndTheFocusRockerWaitsForManualFocus) {
    ASSERT_NO_FATAL_FAILURE(makeView(ViscaBrand::birddog));
    ASSERT_NO_FATAL_FAILURE(connectCamera());
    RockerTrack* zoom = view->controls()->zoomRocker()->track();
    QTest::mousePress(zoom, Qt::LeftButton, {}, QPoint(zoom->width() - 1, 15));
    ASSERT_TRUE(sent(ViscaPTZ::zoom(0.6)));  // full tele at the default maximum speed
    QTest::mouseRelease(zoom, Qt::LeftButton, {}, QPoint(zoom->width() - 1, 15));
    ASSERT_TRUE(sent(ViscaPTZ::zoom(0)));

    // The focus mode is not reported yet: "Auto focus" shows on and the focus rocker is hidden.
    auto* autoFocus = find<QPushButton>("autoFocus");
    EXPECT_FALSE(client->autoFocus().has_value());
    EXPECT_TRUE(autoFocus->isChecked());
    EXPECT_FALSE(view->controls()->focusRocker()->isVisible());
    autoFocus->click();
    view->flush();
    EXPECT_EQ(client->autoFocus(), false);
    EXPECT_FALSE(autoFocus->isChecked());
    ASSERT_TRUE(view->controls()->focusRocker()->isVisible());
    ASSERT_TRUE(sent(ViscaPTZ::autoFocus(false)));

    // Focus is not scaled by the maximum speed; its release stops it.
    RockerTrack* focus = view->controls()->focusRocker()->track();
    QTest::mousePress(focus, Qt::LeftButton, {}, QPoint(0, 15));
    ASSERT_TRUE(sent(ViscaPTZ::focus(-1)));
    QTest::mouseRelease(focus, Qt::LeftButton, {}, QPoint(0, 15));
    ASSERT_TRUE(sent(ViscaPTZ::focus(0)));
}

TEST_F(ViscaCameraViewTest, SwitchesAndPresetsShowTheirValueAtOnceAndSavingAsksFirst) {
    ASSERT_NO_FATAL_FAILURE(makeView(ViscaBrand::sony));
    // Not connected: the command is dropped, the field still written.
    find<QPushButton>("power")->click();
    EXPECT_EQ(client->power(), true);
    ASSERT_NO_FATAL_FAILURE(connectCamera());

    // Power off: the standby warning shows at once.
    auto* power = find<QPushButton>("power");
    EXPECT_TRUE(power->isChecked());
    EXPECT_FALSE(find<QLabel>("standby")->isVisible());
    power->click();
    view->flush();
    EXPECT_FALSE(power->isChecked());
    EXPECT_TRUE(find<QLabel>("standby")->isVisible());
    EXPECT_EQ(text("standby"), "Camera is in standby \u2014 turn it on to move it.");
    ASSERT_TRUE(sent(ViscaPTZ::power(false)));

    // Button 5 recalls camera memory 4 and turns red, and stays red through a save.
    preset(5)->click();
    view->flush();
    ASSERT_TRUE(sent(ViscaPTZ::recall(5)));
    EXPECT_EQ(viscaWire(ViscaPTZ::recall(5)), QByteArray::fromHex("8101043f0204ff"));
    EXPECT_EQ(preset(5)->property("tint").toString(), "red");
    EXPECT_EQ(preset(4)->property("tint").toString(), "secondary");

    // Right-click 12, "Save Current Position…": the confirmation names 12; Cancel sends nothing.
    QMenu* menu = view->presetMenu(12);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), "Save Current Position\u2026");
    menu->actions()[0]->trigger();
    EXPECT_EQ(view->saving(), 12);
    ASSERT_TRUE(view->saveAlert());
    EXPECT_EQ(view->saveAlert()->text(), "Save current position as preset 12?");
    view->saveAlert()->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
    EXPECT_FALSE(view->saving().has_value());
    find<QPushButton>("home")->click();
    ASSERT_TRUE(sent(ViscaPTZ::home()));
    EXPECT_FALSE(commands().contains(viscaWire(ViscaPTZ::save(12))));

    view->presetMenu(12)->actions()[0]->trigger();
    view->saveAlert()->findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
    EXPECT_FALSE(view->saving().has_value());
    ASSERT_TRUE(sent(ViscaPTZ::save(12)));
    view->flush();
    EXPECT_EQ(client->lastPreset(), 5);
    EXPECT_EQ(preset(5)->property("tint").toString(), "red");
    EXPECT_EQ(preset(12)->property("tint").toString(), "secondary");

    // A camera error shows under the controls.
    camera->nextError = 0x41;
    preset(2)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->lastError().has_value(); }, 10000));
    view->flush();
    EXPECT_TRUE(find<QLabel>("lastError")->isVisible());
    EXPECT_EQ(text("lastError"), *client->lastError());
}

TEST_F(ViscaCameraViewTest, TakesConnectRequestsOfItsOwnBrand) {
    model->setHostRequest(SidebarItem::Kind::birddog, std::string("127.0.0.1"));
    ASSERT_NO_FATAL_FAILURE(makeView(ViscaBrand::birddog));  // a request already waiting is taken when the panel shows
    EXPECT_EQ(view->bar()->host(), "127.0.0.1");
    EXPECT_FALSE(model->hostRequest(SidebarItem::Kind::birddog).has_value());
    EXPECT_EQ(client->host(), "127.0.0.1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->status() == LineStatus::connected(); }, 10000));

    // Another brand's request stays for its own panel; this brand's is taken while shown, untrimmed.
    model->setHostRequest(SidebarItem::Kind::sonyPTZ, std::string("127.0.0.9"));
    EXPECT_TRUE(model->hostRequest(SidebarItem::Kind::sonyPTZ).has_value());
    model->setHostRequest(SidebarItem::Kind::birddog, std::string("127.0.0.1 "));
    EXPECT_FALSE(model->hostRequest(SidebarItem::Kind::birddog).has_value());
    EXPECT_EQ(view->bar()->host(), "127.0.0.1 ");
    EXPECT_EQ(client->host(), "127.0.0.1 ");
}

TEST_F(ViscaCameraViewTest, StoredPresetCountsOutsideOneToSixtyFourShowSixteen) {
    const std::pair<int, std::size_t> cases[] = {{0, 16}, {-4, 16}, {65, 16}, {1, 1}, {20, 20}, {64, 64}};
    for (const auto& [stored, shown] : cases) {
        Defaults::set(QStringLiteral("sonyptz.presetCount"), stored);
        ASSERT_NO_FATAL_FAILURE(makeView(ViscaBrand::sony));
        EXPECT_EQ(view->presets()->buttons().size(), shown) << stored;
        EXPECT_EQ(static_cast<int>(view->presets()->buttons().size()), view->presetCount());
    }
}

class ViscaCameraScreenshots : public ViscaCameraViewTest {};

TEST_F(ViscaCameraScreenshots, DISABLED_Panels) {
    const QString dir = qEnvironmentVariable("VANTREL_SHOT_DIR", QStringLiteral("."));
    ASSERT_NO_FATAL_FAILURE(makeView(ViscaBrand::birddog));
    EXPECT_TRUE(saveScreenshot(*view, dir + "/birddog-idle.png"));
    camera->power = false;
    camera->autoFocus = false;
    ASSERT_NO_FATAL_FAILURE(connectCamera());
    timers->advance(CameraTimings::viscaFirstAnswer + CameraTimings::viscaPoll);  // the first poll reads the focus mode
    ASSERT_TRUE(sent(ViscaPTZ::focusModeInquiry()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->autoFocus() == false; }, 10000));
    preset(5)->click();
    view->flush();
    EXPECT_TRUE(saveScreenshot(*view, dir + "/birddog-standby-manual-focus.png"));

    ASSERT_NO_FATAL_FAILURE(makeView(ViscaBrand::sony));
    ASSERT_NO_FATAL_FAILURE(connectCamera());
    find<QPushButton>("tally")->click();
    view->flush();
    EXPECT_TRUE(saveScreenshot(*view, dir + "/sony-connected.png"));
    QTest::mouseMove(find<QPushButton>("tally"));
    EXPECT_EQ(find<QPushButton>("tally")->toolTip().left(12), "Sony cameras");

    ASSERT_NO_FATAL_FAILURE(makeView(ViscaBrand::sony));
    camera->silent = true;
    view->bar()->setHost(QStringLiteral("127.0.0.1"));
    view->bar()->go();
    timers->advance(CameraTimings::viscaFirstAnswer);
    view->flush();
    EXPECT_TRUE(saveScreenshot(*view, dir + "/sony-failed.png"));
}

}  // namespace
