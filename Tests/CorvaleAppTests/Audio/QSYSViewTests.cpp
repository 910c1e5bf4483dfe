// The Q-SYS panel offscreen, its client talking to the fake Core over loopback on timers the test moves.
#include "Support/ModelHarness.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStackedWidget>

#include "Audio/QSYSControlRows.h"
#include "Audio/QSYSTestSupport.h"
#include "Audio/QSYSView.h"
#include "Platform/Defaults.h"
#include "Platform/DevicePassword.h"
#include "Platform/DeviceSecret.h"
#include "Support/FakeNetwork.h"
#include "Support/Screenshot.h"
#include "Support/WheelSupport.h"
#include "Ui/ConnectBar.h"
#include "Ui/ElidedLabel.h"
#include "Ui/WheelGuard.h"

namespace QSYSViewTests {

namespace {

using Json = nlohmann::json;
using QStatus = QSYSClient::Status;

class QSYSViewTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        auto env = environment();
        network->setServices({});
        FakeNetwork::install(env, network);
        makeModel(std::move(env));
        core = startCore();
        core->knobs().autoPollTimer = false;
        client = qsysClient(*core, timers);
    }
    void TearDown() override {
        view.reset();
        client.reset();
        DeviceSecret::waitForPending();
        ModelTest::TearDown();
    }
    void makeView() {
        view = std::make_unique<QSYSView>(*model, *client);
        view->resize(1000, 640);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->flush();
    }
    bool until(const std::function<bool()>& condition) {
        return QTest::qWaitFor([&] {
            view->flush();
            return condition();
        }, 10000);
    }
    bool listed() {
        return until([this] { return client->components().size() == core->design().size(); });
    }
    void connectFromBar() {
        view->bar()->setHost(core->host());
        view->bar()->go();
    }
    bool selectRow(const QString& name) {
        auto* list = find<QListWidget>("componentList");
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(Qt::UserRole).toString() == name) {
                list->setCurrentRow(i);
                return until([this] { return !client->controls().empty(); });
            }
        return false;
    }
    QSYSControlRow* row(const std::string& name) const {
        for (std::size_t i = 0; i < view->rows()->count(); ++i)
            if (auto* r = view->rows()->built(i); r && r->control().name == name) return r;
        return nullptr;
    }

    template <class W = QWidget>
    W* find(const char* name) const {
        W* found = view->findChild<W*>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    // What a label says, whole where it is cut with "…".
    QString text(const char* name) const {
        auto* label = find<QLabel>(name);
        const auto* elided = qobject_cast<ElidedLabel*>(label);
        return elided ? elided->fullText() : label->text();
    }
    QString page() const { return find<QStackedWidget>("content")->currentWidget()->objectName(); }
    QStringList listedNames() const {
        QStringList out;
        auto* list = find<QListWidget>("componentList");
        for (int i = 0; i < list->count(); ++i) out << list->item(i)->data(Qt::UserRole).toString();
        return out;
    }

    std::shared_ptr<FakeNetwork> network = std::make_shared<FakeNetwork>();
    std::shared_ptr<ManualTimers> timers = std::make_shared<ManualTimers>();
    std::unique_ptr<FakeQSYSCore> core;
    std::unique_ptr<QSYSClient> client;
    std::unique_ptr<QSYSView> view;
};

}  // namespace

TEST_F(QSYSViewTest, FromIdleThroughConnectingToTheComponents) {
    makeView();
    EXPECT_EQ(view->windowTitle(), "Q-SYS");
    EXPECT_EQ(page(), "placeholder");
    EXPECT_EQ(text("placeholderText"), QSYSPanelController::idleText);
    EXPECT_EQ(find<ElidedLabel>("barTitle")->fullText(), "Q-SYS Core");
    EXPECT_EQ(text("barSubtitle"), "Q-SYS Remote Control (QRC) \u00B7 TCP 1710");
    EXPECT_EQ(find<QPushButton>("connect")->text(), "Connect");

    core->engineStatus() = {{"Platform", "Core 110f"}, {"State", ""}, {"DesignName", "Ballroom <b>"}, {"IsEmulator", true}};
    connectFromBar();
    view->flush();
    EXPECT_EQ(text("placeholderConnecting"), "Connecting\u2026");
    EXPECT_EQ(find<QStackedWidget>("content")->currentWidget()->objectName(), "placeholder");
    EXPECT_EQ(find<QPushButton>("connect")->text(), "Disconnect");
    ASSERT_TRUE(listed());
    EXPECT_EQ(page(), "components");
    // Device texts are plain, and an empty state leaves no doubled separator.
    EXPECT_EQ(find<ElidedLabel>("barTitle")->fullText(), "Ballroom <b>");
    EXPECT_EQ(text("barSubtitle"), "Core 110f \u00B7 Emulator \u00B7 " + core->host());
    EXPECT_EQ(Defaults::stringValue("qsys.recent"), core->host());
    EXPECT_EQ(find<QStackedWidget>("controlsPages")->currentWidget()->objectName(), "selectNote");

    // Search narrows the list; the header still counts every component.
    EXPECT_EQ(text("listHeader"), "Named Components (5)");
    EXPECT_EQ(listedNames(), (QStringList{"auditorium gain", "Core Status", "Lobby Mixer", "Main Gain", "Snapshots"}));
    find<QLineEdit>("search")->setText("GAIN");
    view->flush();
    EXPECT_EQ(listedNames(), (QStringList{"auditorium gain", "Main Gain"}));
    find<QLineEdit>("search")->setText("mixer");
    view->flush();
    EXPECT_EQ(listedNames(), (QStringList{"Lobby Mixer"}));  // by its type
    EXPECT_EQ(text("listHeader"), "Named Components (5)");
    find<QLineEdit>("search")->clear();

    // The Core goes away: its message, and Connect again.
    core->closeConnections();
    ASSERT_TRUE(until([this] { return client->status().kind == QStatus::Kind::failed; }));
    EXPECT_EQ(page(), "placeholder");
    EXPECT_EQ(text("placeholderText"), QSYSClient::closedText);
    EXPECT_EQ(find<QPushButton>("connect")->text(), "Connect");
    EXPECT_EQ(text("barSubtitle"), "Q-SYS Remote Control (QRC) \u00B7 TCP 1710");
}

TEST_F(QSYSViewTest, ControlRowsDriveTheirControls) {
    makeView();
    connectFromBar();
    ASSERT_TRUE(listed());
    ASSERT_TRUE(selectRow("Main Gain"));
    EXPECT_EQ(client->selected(), "Main Gain");
    EXPECT_EQ(find<QStackedWidget>("controlsPages")->currentWidget()->objectName(), "controlsPane");
    EXPECT_EQ(text("selectedName"), "Main Gain");
    EXPECT_TRUE(find<QProgressBar>("loading")->isHidden());

    // A slider over the gain's range, a switch for the mute, nothing but "read-only" for the bypass.
    QSYSControlRow* gain = row("gain");
    ASSERT_TRUE(gain && gain->slider());
    EXPECT_EQ(gain->slider()->maximum(), 1000);
    EXPECT_EQ(gain->slider()->value(), 750);  // -10 dB on -100…20
    EXPECT_EQ(gain->valueText()->text(), "-10.0dB");
    EXPECT_FALSE(gain->readOnly());
    QSYSControlRow* bypass = row("bypass");
    ASSERT_TRUE(bypass);
    EXPECT_FALSE(bypass->slider() || bypass->toggle() || bypass->triggerButton());
    ASSERT_TRUE(bypass->readOnly());
    EXPECT_EQ(bypass->readOnly()->text(), "read-only");
    QSYSControlRow* mute = row("mute");
    ASSERT_TRUE(mute && mute->toggle());
    EXPECT_FALSE(mute->toggle()->isChecked());

    // Moving the handle writes at once, unrounded, and the row follows the kept value.
    gain->slider()->setValue(500);
    ASSERT_TRUE(waitForRequests(*core, "Component.Set"));
    EXPECT_EQ(lastRequest(*core, "Component.Set").params,
              (Json{{"Name", "Main Gain"}, {"Controls", {{{"Name", "gain"}, {"Value", -40.0}}}}}));
    EXPECT_EQ(findControl(*client, "gain")->value, -40.0);
    mute->toggle()->click();
    ASSERT_TRUE(waitForRequests(*core, "Component.Set", 2));
    EXPECT_EQ(lastRequest(*core, "Component.Set").params["Controls"][0]["Value"], Json(true));
    view->flush();
    EXPECT_TRUE(row("mute")->toggle()->isChecked());

    // A change reported by the Core moves the widgets.
    timers->advance(QSYSClient::groupDelay);
    ASSERT_TRUE(waitForRequests(*core, "ChangeGroup.AutoPoll"));
    core->change("Main Gain", "gain", 20.0);
    core->pollNow();
    ASSERT_TRUE(until([&] { return row("gain")->slider()->value() == 1000; }));
    EXPECT_EQ(row("gain")->valueText()->text(), "20.0dB");

    // A trigger fires with 1.
    ASSERT_TRUE(selectRow("Snapshots"));
    QSYSControlRow* load = row("load.1");
    ASSERT_TRUE(load && load->triggerButton());
    EXPECT_EQ(load->triggerButton()->text(), "Trigger");
    const int sets = requestCount(*core, "Component.Set");
    load->triggerButton()->click();
    ASSERT_TRUE(waitForRequests(*core, "Component.Set", sets + 1));
    EXPECT_EQ(lastRequest(*core, "Component.Set").params,
              (Json{{"Name", "Snapshots"}, {"Controls", {{{"Name", "load.1"}, {"Value", 1}}}}}));

    // A refusal shows in the header, in plain text.
    core->sendMessage({{"jsonrpc", "2.0"}, {"id", 77777}, {"error", {{"code", 2}, {"message", "<i>Bad</i>"}}}});
    ASSERT_TRUE(until([this] { return find<QLabel>("lastError")->isVisible(); }));
    EXPECT_EQ(text("lastError"), "Request: <i>Bad</i>");
    EXPECT_EQ(find<QLabel>("lastError")->textFormat(), Qt::PlainText);

    // Clearing the selection shows the note again.
    find<QListWidget>("componentList")->clearSelection();
    ASSERT_TRUE(until([this] { return !client->selected(); }));
    EXPECT_EQ(find<QStackedWidget>("controlsPages")->currentWidget()->objectName(), "selectNote");
}

// As narrow as the main window gives a tool, the mixer's inputs still read apart: each name whole (above its
// slider where the row has no room for it beside), the level never over the slider. A gain turned down and
// back to where it was, which the Core then reports as "-0.0dB", reads "0.0dB".
TEST_F(QSYSViewTest, InTheNarrowestPaneEachControlReadsWholeAndZeroHasNoSign) {
    makeView();
    view->resize(480, 460);
    connectFromBar();
    ASSERT_TRUE(listed());
    ASSERT_TRUE(selectRow("Lobby Mixer"));
    timers->advance(QSYSClient::groupDelay);
    ASSERT_TRUE(waitForRequests(*core, "ChangeGroup.AutoPoll"));
    ASSERT_TRUE(until([&] { return row("input.1.gain") && row("input.2.gain") && row("input.10.gain"); }));
    QCoreApplication::processEvents();
    for (const char* name : {"input.1.gain", "input.2.gain", "input.10.gain"}) {
        QSYSControlRow* input = row(name);
        ASSERT_TRUE(input->slider()) << name;
        EXPECT_EQ(input->name()->text().toStdString(), name);
        EXPECT_TRUE(input->name()->isVisible()) << name;
        const QRect slider(input->slider()->mapTo(input, QPoint(0, 0)), input->slider()->size());
        const QRect level(input->valueText()->mapTo(input, QPoint(0, 0)), input->valueText()->size());
        EXPECT_FALSE(slider.intersects(level)) << name;
        EXPECT_EQ(input->valueText()->text().toStdString(), "0.0dB") << name;
    }

    QSlider* slider = row("input.1.gain")->slider();
    const int was = slider->value();
    slider->setValue(was - 100);
    slider->setValue(was);
    ASSERT_TRUE(waitForRequests(*core, "Component.Set", 2));
    core->pollNow();
    ASSERT_TRUE(until([&] {
        const QSYS::Control* kept = findControl(*client, "input.1.gain");
        return kept && kept->string == "-0.0dB";
    }));
    EXPECT_EQ(row("input.1.gain")->valueText()->text().toStdString(), "0.0dB");
}

TEST_F(QSYSViewTest, RowsAreBuiltAsTheyScrollIntoView) {
    FakeQSYSCore::Component big{"Big Mixer", "mixer", {}};
    for (int i = 1; i <= 300; ++i)
        big.controls.push_back({"input." + std::to_string(i) + ".gain", "Float", 0.0, "", -100.0, 10.0, "Read/Write"});
    core->design().push_back(big);
    makeView();
    connectFromBar();
    ASSERT_TRUE(listed());
    ASSERT_TRUE(selectRow("Big Mixer"));
    ASSERT_EQ(view->rows()->count(), 300u);
    EXPECT_GT(view->rows()->builtCount(), 0u);
    EXPECT_LT(view->rows()->builtCount(), 60u);
    EXPECT_EQ(view->rows()->built(0)->control().name, "input.1.gain");
    EXPECT_FALSE(view->rows()->built(299));

    QScrollBar* bar = find<QScrollArea>("controlsScroll")->verticalScrollBar();
    bar->setValue(bar->maximum());
    ASSERT_TRUE(view->rows()->built(299));
    EXPECT_EQ(view->rows()->built(299)->control().name, "input.300.gain");
    EXPECT_LT(view->rows()->builtCount(), 120u);
}

// Scrolling a long component's controls passes the pointer over their sliders: the wheel scrolls the list and
// never moves a live gain.
TEST_F(QSYSViewTest, TheWheelOverAGainSliderScrollsTheControlsAndSetsNothing) {
    const WheelGuard guard;  // as the application makes it at start-up, before any window
    FakeQSYSCore::Component big{"Big Mixer", "mixer", {}};
    for (int i = 1; i <= 40; ++i)
        big.controls.push_back({"input." + std::to_string(i) + ".gain", "Float", -10.0, "", -100.0, 20.0, "Read/Write"});
    core->design().push_back(big);
    makeView();
    connectFromBar();
    ASSERT_TRUE(listed());
    ASSERT_TRUE(selectRow("Big Mixer"));
    QSYSControlRow* gain = row("input.2.gain");
    ASSERT_TRUE(gain && gain->slider());
    const int position = gain->slider()->value();
    QScrollBar* bar = find<QScrollArea>("controlsScroll")->verticalScrollBar();
    ASSERT_EQ(bar->value(), 0);
    const int sets = requestCount(*core, "Component.Set");

    WheelSupport::turn(gain->slider());
    EXPECT_GT(bar->value(), 0);
    EXPECT_EQ(gain->slider()->value(), position);
    // The client keeps what it sets at once, before the Core hears of it.
    EXPECT_EQ(findControl(*client, "input.2.gain")->value, -10.0);
    view->flush();
    EXPECT_EQ(requestCount(*core, "Component.Set"), sets);
}

TEST_F(QSYSViewTest, TheLoginFormSendsWhatWasTyped) {
    core->knobs().accessControl = true;
    makeView();
    connectFromBar();
    ASSERT_TRUE(until([this] { return client->status() == QStatus::needsLogin(); }));
    EXPECT_EQ(page(), "login");
    EXPECT_EQ(find<QPushButton>("connect")->text(), "Connect");
    EXPECT_EQ(find<QLineEdit>("password")->echoMode(), QLineEdit::Password);

    // Return in a field does nothing; empty fields are sent as they are.
    QTest::keyClick(find<QLineEdit>("user"), Qt::Key_Return);
    EXPECT_EQ(Defaults::value(QSYSClient::userKey(core->host())), QVariant());
    find<QPushButton>("logIn")->click();
    EXPECT_EQ(Defaults::stringValue(QSYSClient::userKey(core->host())), QString(""));
    ASSERT_TRUE(until([this] { return client->status() == QStatus::needsLogin(); }));
    EXPECT_EQ(requestCount(*core, "Logon"), 0);  // no password stored: no logon

    find<QLineEdit>("user")->setText("operator");
    find<QLineEdit>("password")->setText("1234");
    find<QPushButton>("logIn")->click();
    ASSERT_TRUE(listed());
    EXPECT_EQ(page(), "components");
    EXPECT_EQ(lastRequest(*core, "Logon").params, (Json{{"User", "operator"}, {"Password", "1234"}}));
    // The typed fields stay.
    EXPECT_EQ(find<QLineEdit>("user")->text(), "operator");
}

TEST_F(QSYSViewTest, ALoginTheKeychainWouldNotKeepIsSaidOnceUntilOneIsKept) {
    core->knobs().accessControl = true;
    keychain->setUnreachable(true);
    makeView();
    connectFromBar();
    ASSERT_TRUE(until([this] { return client->status() == QStatus::needsLogin(); }));
    const auto notes = [&] {
        QStringList texts;
        for (auto* label : view->findChildren<QLabel*>())
            if (label->isVisible() && label->text() == DevicePassword::loginNotKeptText) texts << label->text();
        return texts;
    };
    EXPECT_TRUE(notes().isEmpty());

    find<QLineEdit>("user")->setText("operator");
    find<QLineEdit>("password")->setText("1234");
    find<QPushButton>("logIn")->click();
    ASSERT_TRUE(listed());
    ASSERT_TRUE(until([&] { return notes().size() == 1; }));
    EXPECT_EQ(page(), "components");

    // Shown whatever the page, until a login is kept.
    client->disconnect();
    view->flush();
    EXPECT_EQ(notes().size(), 1);
    keychain->setUnreachable(false);
    view->controller().logIn();
    ASSERT_TRUE(until([&] { return keychain->stored(DeviceSecret::qsys, core->host().toStdString()) == "1234"; }));
    ASSERT_TRUE(until([&] { return notes().isEmpty(); }));
    ASSERT_TRUE(listed());
}

TEST_F(QSYSViewTest, ARequestedCoreIsOpenedAndNotRemembered) {
    makeView();
    connectFromBar();
    ASSERT_TRUE(listed());
    Defaults::remove("qsys.recent");
    // The client's port is the fake's: a request names an address only.
    const QString address = "127.0.0.1";
    model->setHostRequest(SidebarItem::Kind::qsys, address.toStdString());
    EXPECT_FALSE(model->hostRequest(SidebarItem::Kind::qsys));
    EXPECT_EQ(client->host(), address);
    EXPECT_EQ(client->status(), QStatus::connecting());
    EXPECT_EQ(view->bar()->host(), address);
    ASSERT_TRUE(listed());
    EXPECT_FALSE(Defaults::contains("qsys.recent"));

    // While the panel is hidden, the request waits for it to be shown.
    view->hide();
    client->disconnect();
    model->setHostRequest(SidebarItem::Kind::qsys, address.toStdString());
    EXPECT_TRUE(model->hostRequest(SidebarItem::Kind::qsys));
    EXPECT_EQ(client->status(), QStatus::idle());
    view->show();
    EXPECT_FALSE(model->hostRequest(SidebarItem::Kind::qsys));
    EXPECT_EQ(client->status(), QStatus::connecting());
}

// Pictures for people to look at, not part of the suite (disabled): PNGs into $VANTREL_SHOT_DIR.
TEST_F(QSYSViewTest, DISABLED_Screenshots) {
    const QString dir = qEnvironmentVariable("VANTREL_SHOT_DIR", QDir::tempPath());
    core->design().push_back({"Stage Mix", "mixer",
                              {{"recall", "Trigger", 0.0, "", 0.0, 1.0, "Read/Write"},
                               {"mute", "Boolean", true, "", 0.0, 1.0, "Read/Write"},
                               {"gain", "Float", -6.5, "", -100.0, 20.0, "Read/Write"},
                               {"peak", "Float", -18.2, "-18.2 dBFS", -120.0, 0.0, "Read Only"}}});
    core->engineStatus()["IsEmulator"] = true;
    makeView();
    connectFromBar();
    ASSERT_TRUE(listed());
    ASSERT_TRUE(selectRow("Stage Mix"));
    view->flush();
    EXPECT_TRUE(saveScreenshot(*view, dir + "/qsys-component.png"));

    core->knobs().accessControl = true;
    client->connectTo(core->host());
    ASSERT_TRUE(until([this] { return client->status() == QStatus::needsLogin(); }));
    find<QLineEdit>("user")->setText("operator");
    EXPECT_TRUE(saveScreenshot(*view, dir + "/qsys-login.png"));

    // A login the keychain would not keep, said above the components, also in a narrow window.
    keychain->setStoresFail(true);
    find<QLineEdit>("password")->setText("1234");
    find<QPushButton>("logIn")->click();
    ASSERT_TRUE(listed());
    ASSERT_TRUE(until([this] { return client->passwordNotKept(); }));
    ASSERT_TRUE(selectRow("Stage Mix"));
    view->flush();
    EXPECT_TRUE(saveScreenshot(*view, dir + "/qsys-login-not-kept.png"));
    view->resize(560, view->height());
    view->flush();
    EXPECT_TRUE(saveScreenshot(*view, dir + "/qsys-login-not-kept-narrow.png"));
}

}  // namespace QSYSViewTests
