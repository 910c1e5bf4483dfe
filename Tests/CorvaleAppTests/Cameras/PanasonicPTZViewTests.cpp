// The Panasonic camera panel offscreen, its client talking to the fake AW camera over loopback on hand-moved
// timers: the bar, the pad and rockers, switches that follow the camera, stored and recalled presets,
// saving and deleting, the login box and the stored preset count.
#include "Support/ModelHarness.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>

#include "Cameras/CameraPad.h"
#include "Cameras/CameraPanelWidgets.h"
#include "Cameras/PanasonicPTZClient.h"
#include "Cameras/PanasonicPTZView.h"
#include "Cameras/Rocker.h"
#include "PanasonicAW/FakePanasonicCamera.h"
#include "Support/FakeNetwork.h"
#include "Support/ManualTimers.h"
#include "Support/Screenshot.h"
#include "Ui/ConnectBar.h"
#include "Ui/ElidedLabel.h"

namespace {

class PanasonicPTZViewTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        auto env = environment();
        network->setServices({});
        FakeNetwork::install(env, network);
        makeModel(std::move(env));
        ASSERT_TRUE(camera.listen());
        address = QStringLiteral("127.0.0.1:") + QString::number(camera.port());
        PanasonicPTZClient::Options options;
        options.timers = timers;
        client = std::make_unique<PanasonicPTZClient>(options);
    }
    void TearDown() override {
        view.reset();
        client.reset();
        ModelTest::TearDown();
    }

    void makeView() {
        view.reset();
        view = std::make_unique<PanasonicPTZView>(*model, *client);
        view->resize(980, 760);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->flush();
    }
    // Connects through the bar and waits until the state queries have been answered.
    void connectCamera() {
        view->bar()->setHost(address);
        view->bar()->go();
        ASSERT_TRUE(QTest::qWaitFor([&] { return client->status().is(PanasonicPTZClient::Status::Kind::connected); }, 10000));
        ASSERT_TRUE(sent(PanasonicPTZ::presetEntries(2)));
        ASSERT_TRUE(QTest::qWaitFor([&] {
            passGaps();
            return client->queuedPaths().empty() && client->state().storedPresets.size() == camera.stored.size();
        }, 10000));
        view->flush();
        camera.server().clearLog();
    }
    void passGaps() {
        if (timers->nextIn() == CameraTimings::panasonicGap) timers->advance(CameraTimings::panasonicGap);
    }
    QList<QByteArray> targets() const {
        QList<QByteArray> list;
        for (const auto& request : camera.server().requests()) list.append(request.target);
        return list;
    }
    // Lets the pauses after answers pass until the camera has received `path`.
    bool sent(const std::string& path) {
        const QByteArray wanted = QByteArray::fromStdString(path);
        return QTest::qWaitFor([&] {
            passGaps();
            return targets().contains(wanted);
        }, 10000);
    }

    template <class W = QWidget>
    W* find(const char* name) const {
        W* found = view->findChild<W*>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    QString text(const char* name) const { return find<QLabel>(name)->text(); }
    QPushButton* preset(int n) const { return find<QPushButton>(QStringLiteral("preset%1").arg(n).toLatin1().constData()); }
    QString tint(int n) const { return preset(n)->property("tint").toString(); }
    QString page() const { return find<QStackedWidget>("content")->currentWidget()->objectName(); }

    std::shared_ptr<FakeNetwork> network = std::make_shared<FakeNetwork>();
    std::shared_ptr<ManualTimers> timers = std::make_shared<ManualTimers>();
    FakePanasonicCamera camera;
    QString address;
    std::unique_ptr<PanasonicPTZClient> client;
    std::unique_ptr<PanasonicPTZView> view;
};

TEST_F(PanasonicPTZViewTest, TheBarNamesTheSeriesUntilConnectedThenTheAddress) {
    ASSERT_NO_FATAL_FAILURE(makeView());
    EXPECT_EQ(view->windowTitle(), "Panasonic PTZ");
    EXPECT_EQ(find<ElidedLabel>("barTitle")->fullText(), "Panasonic PTZ");
    EXPECT_EQ(text("barSubtitle"), "AW-UE / HE / UN series \u00B7 HTTP");
    EXPECT_EQ(page(), "placeholder");
    EXPECT_EQ(text("placeholderText"), "Enter the camera's IP address and connect.");
    ASSERT_NO_FATAL_FAILURE(connectCamera());
    EXPECT_EQ(page(), "camera");
    EXPECT_EQ(text("barSubtitle"), address);
    EXPECT_TRUE(Defaults::contains(QStringLiteral("ptz.recent")));
    EXPECT_EQ(find<QPushButton>("connect")->text(), "Disconnect");
}

TEST_F(PanasonicPTZViewTest, PadAndRockersSendScaledMovesAndStops) {
    ASSERT_NO_FATAL_FAILURE(makeView());
    ASSERT_NO_FATAL_FAILURE(connectCamera());
    CameraPad* pad = view->controls()->pad();
    QTest::mousePress(pad, Qt::LeftButton, {}, QPoint(100, 100));
    ASSERT_TRUE(sent(PanasonicPTZ::panTilt(0, 0)));
    EXPECT_EQ(PanasonicPTZ::panTilt(0, 0), "/cgi-bin/aw_ptz?cmd=%23PTS5050&res=1");
    QTest::mouseMove(pad, QPoint(700, -500));
    ASSERT_TRUE(sent("/cgi-bin/aw_ptz?cmd=%23PTS7979&res=1"));
    QTest::mouseRelease(pad, Qt::LeftButton, {}, QPoint(700, -500));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        passGaps();
        return targets().size() >= 3 && targets().last() == QByteArray::fromStdString(PanasonicPTZ::stop());
    }, 10000));

    // At the lowest maximum speed a full rocker deflection is Z55 (tele) or Z45 (wide); release stops.
    view->setMaxSpeed(0.1);
    RockerTrack* zoom = view->controls()->zoomRocker()->track();
    QTest::mousePress(zoom, Qt::LeftButton, {}, QPoint(zoom->width() - 1, 15));
    ASSERT_TRUE(sent("/cgi-bin/aw_ptz?cmd=%23Z55&res=1"));
    QTest::mouseMove(zoom, QPoint(0, 15));
    ASSERT_TRUE(sent("/cgi-bin/aw_ptz?cmd=%23Z45&res=1"));
    QTest::mouseRelease(zoom, Qt::LeftButton, {}, QPoint(0, 15));
    ASSERT_TRUE(sent("/cgi-bin/aw_ptz?cmd=%23Z50&res=1"));
}

TEST_F(PanasonicPTZViewTest, SwitchesFollowTheCameraAndTheFocusRockerNeedsManualFocus) {
    ASSERT_NO_FATAL_FAILURE(makeView());
    ASSERT_NO_FATAL_FAILURE(connectCamera());
    auto* tally = find<QPushButton>("tally");
    EXPECT_FALSE(tally->isChecked());
    tally->click();
    view->flush();
    EXPECT_FALSE(tally->isChecked());  // not before the camera says so
    ASSERT_TRUE(sent(PanasonicPTZ::tally(true)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->state().tally == true; }, 10000));
    view->flush();
    EXPECT_TRUE(tally->isChecked());

    EXPECT_TRUE(find<QPushButton>("autoFocus")->isChecked());
    EXPECT_FALSE(view->controls()->focusRocker()->isVisible());
    find<QPushButton>("autoFocus")->click();
    ASSERT_TRUE(sent(PanasonicPTZ::autoFocus(false)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->state().autoFocus == false; }, 10000));
    view->flush();
    EXPECT_TRUE(view->controls()->focusRocker()->isVisible());

    find<QPushButton>("power")->click();
    ASSERT_TRUE(sent(PanasonicPTZ::power(false)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->state().power == false; }, 10000));
    view->flush();
    EXPECT_TRUE(find<QLabel>("standby")->isVisible());
}

TEST_F(PanasonicPTZViewTest, PresetsShowStoredAndLastAndSaveOrDeleteAtOnce) {
    camera.stored = {0, 4};  // presets 1 and 5
    camera.lastPreset = 0;
    ASSERT_NO_FATAL_FAILURE(makeView());
    ASSERT_NO_FATAL_FAILURE(connectCamera());
    EXPECT_EQ(tint(1), "red");  // stored and recalled last
    EXPECT_EQ(tint(5), "accent");
    EXPECT_EQ(tint(2), "secondary");

    preset(2)->click();
    view->flush();
    EXPECT_EQ(client->state().lastPreset, 2);
    EXPECT_EQ(tint(2), "red");
    EXPECT_EQ(tint(1), "accent");
    ASSERT_TRUE(sent(PanasonicPTZ::recall(2)));

    // "Delete Preset" only for a stored preset; it goes at once.
    QMenu* empty = view->presetMenu(3);
    ASSERT_EQ(empty->actions().size(), 1);
    EXPECT_EQ(empty->actions()[0]->text(), "Save Current Position\u2026");
    QMenu* stored = view->presetMenu(5);
    ASSERT_EQ(stored->actions().size(), 2);
    EXPECT_EQ(stored->actions()[1]->text(), "Delete Preset");
    stored->actions()[1]->trigger();
    view->flush();
    EXPECT_FALSE(client->state().storedPresets.contains(5));
    EXPECT_EQ(tint(5), "secondary");
    ASSERT_TRUE(sent(PanasonicPTZ::deletePreset(5)));

    // Saving onto a stored preset warns; onto an empty one it does not. Save fills the button in.
    view->presetMenu(1)->actions()[0]->trigger();
    ASSERT_TRUE(view->saveAlert());
    EXPECT_EQ(view->saveAlert()->text(), "Save current position as preset 1?");
    EXPECT_EQ(view->saveAlert()->informativeText(), "This replaces what's stored there.");
    view->saveAlert()->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
    EXPECT_FALSE(view->saving().has_value());
    view->presetMenu(7)->actions()[0]->trigger();
    EXPECT_EQ(view->saving(), 7);
    EXPECT_EQ(view->saveAlert()->informativeText(), "");
    view->saveAlert()->findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
    view->flush();
    EXPECT_TRUE(client->state().storedPresets.contains(7));
    EXPECT_EQ(tint(7), "accent");
    ASSERT_TRUE(sent(PanasonicPTZ::save(7)));
    EXPECT_FALSE(targets().contains(QByteArray::fromStdString(PanasonicPTZ::save(1))));
}

TEST_F(PanasonicPTZViewTest, ALoginBoxReconnectsWithTheTypedLogin) {
    camera.login = std::pair<QByteArray, QByteArray>{"admin", "secret"};
    model->setHostRequest(SidebarItem::Kind::panasonicPTZ, address.toStdString());
    ASSERT_NO_FATAL_FAILURE(makeView());
    EXPECT_EQ(view->bar()->host(), address);
    EXPECT_FALSE(model->hostRequest(SidebarItem::Kind::panasonicPTZ).has_value());
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->status().is(PanasonicPTZClient::Status::Kind::needsLogin); }, 10000));
    view->flush();
    EXPECT_EQ(page(), "login");
    find<QLineEdit>("user")->setText(QStringLiteral("admin"));
    find<QLineEdit>("password")->setText(QStringLiteral("secret"));
    EXPECT_EQ(find<QLineEdit>("password")->echoMode(), QLineEdit::Password);
    find<QPushButton>("logIn")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->status().is(PanasonicPTZClient::Status::Kind::connected); }, 10000));
    view->flush();
    EXPECT_EQ(page(), "camera");
}

TEST_F(PanasonicPTZViewTest, TheShownCountIsKeptAndOddStoredCountsShowSixteen) {
    ASSERT_NO_FATAL_FAILURE(makeView());
    auto* show = find<QComboBox>("show");
    ASSERT_EQ(show->count(), 4);
    show->setCurrentIndex(3);
    emit show->activated(3);
    view->flush();
    ASSERT_EQ(view->presets()->buttons().size(), 100u);
    EXPECT_EQ(preset(100)->text(), "100");
    ASSERT_NO_FATAL_FAILURE(makeView());  // a restart reads it again
    EXPECT_EQ(view->presets()->buttons().size(), 100u);

    const std::pair<int, std::size_t> cases[] = {{0, 16}, {-1, 16}, {101, 16}, {40, 40}};
    for (const auto& [stored, shown] : cases) {
        Defaults::set(QStringLiteral("ptz.presetCount"), stored);
        ASSERT_NO_FATAL_FAILURE(makeView());
        EXPECT_EQ(view->presets()->buttons().size(), shown) << stored;
    }
}

class PanasonicPTZScreenshots : public PanasonicPTZViewTest {};

TEST_F(PanasonicPTZScreenshots, DISABLED_Panel) {
    const QString dir = qEnvironmentVariable("VANTREL_SHOT_DIR", QStringLiteral("."));
    camera.stored = {0, 2, 4, 9};
    camera.lastPreset = 2;
    camera.autoFocus = false;
    ASSERT_NO_FATAL_FAILURE(makeView());
    ASSERT_NO_FATAL_FAILURE(connectCamera());
    EXPECT_TRUE(saveScreenshot(*view, dir + "/panasonic-connected.png"));
    view->presetMenu(5)->actions()[0]->trigger();
    ASSERT_TRUE(view->saveAlert());
    EXPECT_TRUE(saveScreenshot(*view->saveAlert(), dir + "/panasonic-save.png"));
    view->saveAlert()->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();

    camera.login = std::pair<QByteArray, QByteArray>{"admin", "secret"};
    client->connect(address);
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->status().is(PanasonicPTZClient::Status::Kind::needsLogin); }, 10000));
    view->flush();
    EXPECT_TRUE(saveScreenshot(*view, dir + "/panasonic-login.png"));
}

}  // namespace
