// The Projectors screen offscreen: the add row, requests, the search row and hint, and the cards by
// status and state, against fake projectors.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include "Ui/CardGrid.h"
#include "Displays/DisplaysTestSupport.h"
#include "Displays/ProjectorCard.h"
#include "Displays/ProjectorsManager.h"
#include "Displays/ProjectorsView.h"
#include "Platform/CancelToken.h"
#include "Platform/DevicePassword.h"
#include "Support/WheelSupport.h"
#include "Support/WidgetChecks.h"
#include "Ui/ElidedLabel.h"
#include "Ui/HeaderBar.h"
#include "Ui/WheelGuard.h"

namespace ProjectorsViewTests {

namespace {

using Kind = ProjectorClient::Status::Kind;

class ProjectorsViewTest : public DisplaysTest {
protected:
    void SetUp() override {
        DisplaysTest::SetUp();
        makeModel();
        ProjectorsManager::Options options;
        options.client.timers = timers;
        options.client.port = projector.port();
        // The search never touches a network here: it hands back what the test set, once released.
        options.search = [this](const std::vector<std::string>& broadcasts, std::chrono::milliseconds,
                                const CancelToken& cancel) {
            std::unique_lock guard(lock);
            searchedWith = broadcasts;
            released.wait(guard, [&] { return release || cancel.cancelled(); });
            return answers;
        };
        manager = std::make_unique<ProjectorsManager>(options);
        view = std::make_unique<ProjectorsView>(*model, *manager);
        view->resize(900, 700);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    void TearDown() override {
        open();
        if (manager) {
            ASSERT_TRUE(eventually([&] { return !manager->searching(); }));
        }
        DisplaysTest::TearDown();
    }

    void open() {
        {
            std::lock_guard guard(lock);
            release = true;
        }
        released.notify_all();
    }

    void search(std::vector<std::string> found) {
        {
            std::lock_guard guard(lock);
            answers = std::move(found);
            release = false;
        }
        QTest::mouseClick(view->findChild<QPushButton*>("find"), Qt::LeftButton);
    }

    void finishSearch() {
        open();
        ASSERT_TRUE(eventually([&] { return !manager->searching(); }));
    }

    QStringList offeredButtons() const {
        QStringList out;
        if (auto* row = view->findChild<QWidget*>("found"))
            for (auto* button : row->findChildren<QPushButton*>("offered")) out << button->text();
        return out;
    }

    ProjectorCard* connectedCard() {
        manager->add("127.0.0.1");
        ProjectorCard* card = view->card(QStringLiteral("127.0.0.1"));
        EXPECT_TRUE(card);
        if (!card) return nullptr;
        EXPECT_TRUE(eventually([&] { return projector.commands().size() >= 9 && card->client()->queue().empty() && !card->client()->awaitingReply(); }));
        return card;
    }

    template <class W = QWidget>
    static W* part(const QWidget* card, const char* name) {
        W* found = card->findChild<W*>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }

    // A Projectors screen of its own, of that size, whose clients reach their projectors at `port`.
    struct Screen {
        ProjectorsManager manager;
        ProjectorsView view;
        Screen(AppModel& model, const ProjectorsManager::Options& options) : manager(options), view(model, manager) {}
    };
    std::unique_ptr<Screen> screen(quint16 port, int width, int height) {
        ProjectorsManager::Options options;
        options.client.timers = timers;
        options.client.port = port;
        auto made = std::make_unique<Screen>(*model, options);
        made->view.resize(width, height);
        made->view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&made->view));
        return made;
    }

    // Projectors at the addresses 20, 21, … of this process, on one port, with their screen: the first serves
    // one command a connection, so that it connects again every few seconds; the others are on.
    struct Halls {
        std::vector<std::unique_ptr<FakeProjector>> fakes;
        std::unique_ptr<Screen> screen;
        FakeProjector& flaky() const { return *fakes.front(); }
    };
    Halls halls(int count, int width, int height) {
        Halls made;
        made.fakes.push_back(std::make_unique<FakeProjector>(ownAddress(20)));
        made.flaky().knobs.answersPerConnection = 1;
        for (int n = 1; n < count; ++n) {
            made.fakes.push_back(std::make_unique<FakeProjector>(ownAddress(20 + n), made.flaky().port()));
            made.fakes.back()->power = 1;
        }
        for (const auto& fake : made.fakes) EXPECT_TRUE(fake->listening());
        made.screen = screen(made.flaky().port(), width, height);
        for (int n = 0; n < count; ++n) made.screen->manager.add(ownAddress(20 + n).toStdString());
        return made;
    }

    // Lets reconnect delays pass until the projector is connected to again.
    bool connectedAgain(const FakeProjector& fake) {
        const int connections = fake.connections();
        return eventually([&] {
            timers->advance(Ms(4000));
            return fake.connections() > connections;
        });
    }

    FakeProjector projector;
    std::mutex lock;
    std::condition_variable released;
    bool release = true;
    std::vector<std::string> answers;
    std::vector<std::string> searchedWith;
    std::unique_ptr<ProjectorsManager> manager;
    std::unique_ptr<ProjectorsView> view;
};

TEST_F(ProjectorsViewTest, TheAddRowTakesATrimmedAddressOnly) {
    auto* host = view->findChild<QLineEdit*>("host");
    auto* add = view->findChild<QPushButton*>("add");
    for (const char* text : {"192.168.10", "projector.local", ""}) {
        host->setText(QString::fromUtf8(text));
        EXPECT_FALSE(add->isEnabled()) << text;
        QTest::keyClick(host, Qt::Key_Return);
    }
    EXPECT_TRUE(manager->clients().empty());
    EXPECT_EQ(host->text(), QString());
    host->setText(QStringLiteral(" 127.0.0.57 "));
    QTest::keyClick(host, Qt::Key_Return);
    EXPECT_EQ(manager->hosts(), std::vector<std::string>{"127.0.0.57"});
    EXPECT_TRUE(host->text().isEmpty());
    host->setText(QStringLiteral("127.0.0.57"));
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_EQ(manager->hosts().size(), 1u);
    EXPECT_TRUE(host->text().isEmpty());
    EXPECT_EQ(Defaults::stringList(ProjectorsManager::key), QStringList{"127.0.0.57"});
}

TEST_F(ProjectorsViewTest, TheHintTheSearchAndTheOfferedHosts) {
    EXPECT_TRUE(view->findChild<QLabel*>("hint"));
    search({"127.0.0.9", "127.0.0.10"});
    EXPECT_TRUE(manager->searching());
    EXPECT_FALSE(view->findChild<QPushButton*>("find")->isEnabled());
    EXPECT_FALSE(view->findChild<QLabel*>("hint"));
    EXPECT_TRUE(offeredButtons().isEmpty());
    manager->add("127.0.0.10");
    finishSearch();
    EXPECT_TRUE(view->findChild<QPushButton*>("find")->isEnabled());
    {
        std::lock_guard guard(lock);
        EXPECT_EQ(searchedWith, view->broadcasts());
    }
    EXPECT_EQ(offeredButtons(), QStringList{"127.0.0.9"});
    // Adding an offered host takes it out of the row; the hint does not come back while one is saved.
    view->findChild<QWidget*>("found")->findChild<QPushButton*>("offered")->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(manager->hosts(), (std::vector<std::string>{"127.0.0.10", "127.0.0.9"}));
    EXPECT_FALSE(view->findChild<QWidget*>("found"));
    EXPECT_FALSE(view->findChild<QLabel*>("hint"));
    // Removing a found projector offers it again.
    manager->remove(manager->clients()[0]);
    EXPECT_EQ(offeredButtons(), QStringList{"127.0.0.10"});
}

TEST_F(ProjectorsViewTest, ProjectorRequestsAreTakenWhenShownAndWhileShown) {
    view->hide();
    model->setHostRequest(SidebarItem::Kind::projectors, "127.0.0.31");
    EXPECT_TRUE(manager->clients().empty());
    view->show();
    EXPECT_EQ(manager->hosts(), std::vector<std::string>{"127.0.0.31"});
    EXPECT_EQ(model->hostRequest(SidebarItem::Kind::projectors), std::nullopt);
    model->setHostRequest(SidebarItem::Kind::projectors, " 127.0.0.32");
    EXPECT_EQ(manager->hosts(), (std::vector<std::string>{"127.0.0.31", "127.0.0.32"}));
    EXPECT_EQ(model->hostRequest(SidebarItem::Kind::projectors), std::nullopt);
}

TEST_F(ProjectorsViewTest, ACardShowsTheProjectorByStatus) {
    projector.name.clear();
    projector.product.clear();
    manager->add("127.0.0.1");
    ProjectorCard* card = view->card(QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->client()->started());
    EXPECT_EQ(part<ElidedLabel>(card, "title")->fullText(), QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(eventually([&] { return card->client()->state().manufacturer == "Alpha"; }));
    EXPECT_EQ(part<ElidedLabel>(card, "title")->fullText(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(part<ElidedLabel>(card, "subtitle")->fullText(), QStringLiteral("Alpha \u00B7 127.0.0.1"));
    EXPECT_TRUE(part(card, "controls")->isVisible());
    EXPECT_FALSE(part(card, "connecting")->isVisible());
    EXPECT_FALSE(part(card, "passwordBox")->isVisible());
}

TEST_F(ProjectorsViewTest, PowerDecidesWhatCanBeUsed) {
    ProjectorCard* card = connectedCard();
    ASSERT_TRUE(card);
    ASSERT_TRUE(eventually([&] { return card->client()->state().power == PJLink::Power::off; }));
    EXPECT_EQ(part<QLabel>(card, "power")->text(), QStringLiteral("Standby"));
    EXPECT_TRUE(part(card, "on")->isEnabled());
    EXPECT_FALSE(part(card, "off")->isEnabled());
    EXPECT_FALSE(part(card, "input")->isEnabled());
    EXPECT_FALSE(part(card, "pictureMute")->isEnabled());
    card->client()->handleBytes("%1POWR=3\r");
    EXPECT_EQ(part<QLabel>(card, "power")->text(), QStringLiteral("Warming up"));
    EXPECT_FALSE(part(card, "on")->isEnabled());
    EXPECT_TRUE(part(card, "off")->isEnabled());
    EXPECT_FALSE(part(card, "soundMute")->isEnabled());

    // "On" sends POWR 1 and reads power, mutes and input back.
    const int before = projector.commands().size();
    part<QPushButton>(card, "on")->click();  // disabled: nothing
    card->client()->handleBytes("%1POWR=0\r");
    part<QPushButton>(card, "on")->click();
    ASSERT_TRUE(eventually([&] { return projector.commands().size() >= before + 4; }));
    EXPECT_EQ(projector.commands().mid(before, 4), (QStringList{"POWR 1", "POWR ?", "AVMT ?", "INPT ?"}));
    ASSERT_TRUE(eventually([&] { return part<QLabel>(card, "power")->text() == QStringLiteral("On"); }));
    EXPECT_FALSE(part(card, "on")->isEnabled());
    EXPECT_TRUE(part(card, "input")->isEnabled());
    EXPECT_TRUE(part(card, "pictureMute")->isEnabled());
}

TEST_F(ProjectorsViewTest, TheInputPickerMutesLampsAndErrors) {
    projector.power = 1;
    projector.lamps = QStringLiteral("1200 1 310 0");
    projector.errors = QStringLiteral("020010");
    ProjectorCard* card = connectedCard();
    ASSERT_TRUE(card);
    ASSERT_TRUE(eventually([&] { return card->client()->state().lampHours.size() == 2; }));
    auto* input = part<QComboBox>(card, "input");
    EXPECT_EQ(input->count(), 3);
    EXPECT_EQ(input->itemText(0), QStringLiteral("RGB 1"));
    EXPECT_EQ(input->currentText(), QStringLiteral("Digital 1"));
    EXPECT_EQ(part<QLabel>(card, "lampText")->text(), QStringLiteral("1200 h / 310 h"));
    QStringList errors;
    for (auto* label : part(card, "errors")->findChildren<QLabel*>())
        if (!label->text().isEmpty()) errors << label->text();
    EXPECT_EQ(errors, (QStringList{"Lamp", "Filter"}));

    const int before = projector.commands().size();
    card->chooseInput("32");
    part<QPushButton>(card, "pictureMute")->click();
    EXPECT_FALSE(part<QPushButton>(card, "pictureMute")->isChecked());  // until the projector reports it
    // The mute's read-back was already queued behind the input command, so the next poll reads it.
    ASSERT_TRUE(eventually([&] {
        return projector.commands().contains(QStringLiteral("AVMT 11")) && card->client()->queue().empty() &&
               !card->client()->awaitingReply();
    }));
    timers->advance(Ms(5000));
    ASSERT_TRUE(eventually([&] { return card->client()->state().videoMuted == true; }));
    EXPECT_TRUE(part<QPushButton>(card, "pictureMute")->isChecked());
    const QStringList sent = projector.commands().mid(before);
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent.front(), QStringLiteral("INPT 32"));
    EXPECT_TRUE(sent.contains(QStringLiteral("AVMT 11")));
    ASSERT_TRUE(eventually([&] { return input->currentText() == QStringLiteral("Digital 2"); }));
    card->client()->handleBytes("%1INPT=ERR2\r");
    EXPECT_EQ(part<QLabel>(card, "lastError")->text(), QStringLiteral("INPT: out of range"));
    EXPECT_TRUE(part(card, "lastError")->isVisible());
}

TEST_F(ProjectorsViewTest, LogInSendsThePasswordAsTypedEvenWhenEmpty) {
    projector.knobs.password = QStringLiteral("pw");
    keychain->store(DeviceSecret::projectors, "127.0.0.1", DeviceSecret::label("127.0.0.1"), "stale");
    manager->add("127.0.0.1");
    ProjectorCard* card = view->card(QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(card);
    ASSERT_TRUE(eventually([&] { return card->client()->status().kind == Kind::needsPassword; }));
    EXPECT_TRUE(part(card, "passwordBox")->isVisible());
    part<QPushButton>(card, "logIn")->click();
    ASSERT_TRUE(eventually([&] { return card->client()->status().kind == Kind::needsPassword && keychain->items().empty(); }));
    part<QLineEdit>(card, "password")->setText(QStringLiteral("pw"));
    part<QPushButton>(card, "logIn")->click();
    ASSERT_TRUE(eventually([&] { return card->client()->status().kind == Kind::connected; }));
    EXPECT_TRUE(part(card, "controls")->isVisible());
}

TEST_F(ProjectorsViewTest, ThePasswordTheKeychainWouldNotKeepIsSaidOnTheCardUntilOneIsKept) {
    projector.knobs.password = QStringLiteral("pw");
    keychain->setUnreachable(true);
    manager->add("127.0.0.1");
    ProjectorCard* card = view->card(QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(card);
    ASSERT_TRUE(eventually([&] { return card->client()->status().kind == Kind::needsPassword; }));
    const auto shown = [&] {
        QStringList texts;
        for (auto* label : view->findChildren<QLabel*>())
            if (label->isVisible() && label->text().contains(QStringLiteral("Keychain"))) texts << label->text();
        return texts;
    };
    EXPECT_EQ(shown(), QStringList{QStringLiteral("This projector has a PJLink password. It's saved in your Keychain.")});

    part<QLineEdit>(card, "password")->setText(QStringLiteral("pw"));
    part<QPushButton>(card, "logIn")->click();
    ASSERT_TRUE(eventually([&] { return card->client()->status().kind == Kind::connected && card->client()->passwordNotKept(); }));
    EXPECT_TRUE(part(card, "controls")->isVisible());
    // Once, and nothing claims the password is in the Keychain.
    EXPECT_EQ(shown(), QStringList{DevicePassword::passwordNotKeptText});

    keychain->setUnreachable(false);
    card->logIn();
    ASSERT_TRUE(eventually([&] { return keychain->stored(DeviceSecret::projectors, "127.0.0.1") == "pw"; }));
    ASSERT_TRUE(eventually([&] { return !card->client()->passwordNotKept() && card->client()->status().kind == Kind::connected; }));
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(ProjectorsViewTest, AFailureIsShownAndRemoveTakesOnlyThatCard) {
    FakeProjector refusing(ownAddress(3));
    refusing.refuse();
    ProjectorsManager::Options options;
    options.client.timers = timers;
    options.client.port = refusing.port();
    ProjectorsManager other(options);
    ProjectorsView otherView(*model, other);
    otherView.resize(900, 700);
    otherView.show();
    other.add(ownAddress(3).toStdString());
    other.add(ownAddress(4).toStdString());
    ProjectorCard* card = otherView.card(ownAddress(3));
    ASSERT_TRUE(card);
    ASSERT_TRUE(eventually([&] { return card->client()->status().kind == Kind::failed; }));
    auto* failure = part<LinesLabel>(card, "failure");
    EXPECT_TRUE(failure->isVisible());
    EXPECT_FALSE(failure->fullText().isEmpty());
    card->chooseRemove();
    ASSERT_TRUE(eventually([&] { return otherView.card(ownAddress(3)) == nullptr; }));
    EXPECT_TRUE(otherView.card(ownAddress(4)));
    EXPECT_EQ(other.hosts(), std::vector<std::string>{ownAddress(4).toStdString()});
}

// Where the pane is narrow (the ping panel open beside it), the address field, "Add" and "Find on Network"
// go under the titles, whole; where it is wide they are beside them.
TEST_F(ProjectorsViewTest, TheAddBarsFieldsGoUnderTheTitlesWhereThePaneIsNarrow) {
    WidgetChecks::Holder holder(view.get(), QSize(900, 700));
    ASSERT_TRUE(holder.exposed());
    auto* bar = view->findChild<HeaderBar*>("addBar");
    ASSERT_TRUE(bar);
    auto* host = view->findChild<QLineEdit*>("host");
    auto* find = view->findChild<QWidget*>("find");
    for (const int width : {340, 900}) {
        holder.give(width, 700);
        EXPECT_EQ(WidgetChecks::cutAtTheRight(bar).join(" | ").toStdString(), "") << width;
        EXPECT_EQ(WidgetChecks::cutTexts(bar).join(" | ").toStdString(), "") << width;
        EXPECT_FALSE(host->geometry().intersects(view->addButton()->geometry())) << width;
        EXPECT_GE(find->width(), find->sizeHint().width()) << width;
        EXPECT_EQ(qobject_cast<HeaderBar*>(bar)->fieldsUnder(), width == 340) << width;
    }
}

// A projector that serves one command a connection goes to "connecting" and back every few seconds, its card
// losing its controls and getting them back; the list scrolled to its end stays at its end meanwhile. It
// went back by the height the card lost (to its top where that was more than it had scrolled), and to the
// next card when the focus was on a control the card hid.
TEST_F(ProjectorsViewTest, AListScrolledToItsEndStaysThereWhileACardReconnects) {
    const Halls five = halls(5, 420, 420);  // one column, much taller than the area
    FakeProjector& oneAnswer = five.flaky();
    ProjectorsView& list = five.screen->view;
    ProjectorCard* top = list.card(ownAddress(20));
    ASSERT_TRUE(top);
    ProjectorClient* flaky = top->client();
    const auto connected = [](const ProjectorClient* client) { return client->status().kind == Kind::connected; };
    ASSERT_TRUE(eventually([&] { return connected(flaky) && oneAnswer.connections() >= 1; }));
    // The user last pressed a button on that card, so the focus is on one of the controls it hides.
    list.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    auto* on = top->findChild<QPushButton*>("on");
    ASSERT_TRUE(eventually([&] { return on->isEnabled(); }));
    on->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(on->hasFocus());
    QScrollBar* bar = list.grid()->verticalScrollBar();
    // Down to the end, the lower cards made as they come into view and connected there.
    ASSERT_TRUE(eventually([&] {
        bar->setValue(bar->maximum());
        ProjectorCard* b = list.card(ownAddress(21));
        ProjectorCard* c = list.card(ownAddress(24));
        return b && c && connected(b->client()) && connected(c->client()) && c->client()->queue().empty() &&
               !c->client()->awaitingReply() && bar->value() == bar->maximum() && bar->maximum() > 0;
    }));

    // Each reconnect: the delay passes, the card says "connecting", then shows its controls again.
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(connectedAgain(oneAnswer)) << round;
        ASSERT_TRUE(eventually([&] { return connected(flaky) && top->findChild<QWidget*>("controls")->isVisible(); }))
            << round;
        QCoreApplication::processEvents();
        EXPECT_EQ(bar->value(), bar->maximum()) << round;
    }
}

// The user scrolls the list with the pointer over a card: the wheel passes the Input box on its way and must
// not switch the projector's input.
TEST_F(ProjectorsViewTest, TheWheelOverACardsInputBoxScrollsTheListAndSendsNothing) {
    const WheelGuard guard;  // as the application makes it at start-up, before any window
    projector.power = 1;
    const auto made = screen(projector.port(), 420, 420);
    ProjectorsManager& projectors = made->manager;
    ProjectorsView& list = made->view;
    // Nothing answers at the other addresses: their cards make the list taller than the area.
    for (const QString& host : {QStringLiteral("127.0.0.1"), ownAddress(30), ownAddress(31), ownAddress(32)})
        projectors.add(host.toStdString());
    ProjectorCard* card = list.card(QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(card);
    ASSERT_TRUE(eventually([&] {
        return projector.commands().size() >= 9 && card->client()->queue().empty() && !card->client()->awaitingReply();
    }));
    auto* input = part<QComboBox>(card, "input");
    ASSERT_TRUE(eventually([&] { return input->isEnabled() && input->count() == 3; }));
    ASSERT_EQ(input->currentText(), QStringLiteral("Digital 1"));
    QScrollBar* bar = list.grid()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    ASSERT_EQ(bar->value(), 0);
    const qsizetype sent = projector.commands().size();

    WheelSupport::turn(input);
    EXPECT_GT(bar->value(), 0);
    EXPECT_EQ(input->currentText(), QStringLiteral("Digital 1"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(card->client()->queue().empty());
    EXPECT_FALSE(card->client()->awaitingReply());
    EXPECT_EQ(projector.commands().size(), sent);
}

enum class Scrolled { top, partWay, end };

class ProjectorListPlaceTest : public ProjectorsViewTest, public ::testing::WithParamInterface<Scrolled> {};

// Three projectors, the first serving one command a connection so that it connects again and again, its card
// shrinking while it connects: the list a little taller than the area keeps the user's place through each
// reconnect, wherever it was scrolled.
TEST_P(ProjectorListPlaceTest, TheListKeepsItsPlaceWhileTheCardAboveReconnects) {
    const Halls three = halls(3, 420, 900);
    FakeProjector& oneAnswer = three.flaky();
    ProjectorsView& list = three.screen->view;
    // Connected with its controls shown; the others have also had all their first answers.
    const auto connected = [](const ProjectorCard* card) {
        return card && card->client()->status().kind == Kind::connected && card->findChild<QWidget*>("controls")->isVisible();
    };
    const auto settled = [&](const ProjectorCard* card) {
        return connected(card) && card->client()->queue().empty() && !card->client()->awaitingReply();
    };
    ProjectorCard* flaky = list.card(ownAddress(20));
    ProjectorCard* held = list.card(ownAddress(21));
    ASSERT_TRUE(eventually([&] { return connected(flaky) && settled(held) && settled(list.card(ownAddress(22))); }));
    QCoreApplication::processEvents();

    // The area a little shorter than the list: scrolled part-way, the first card is partly out of sight and
    // the second wholly in view.
    CardGrid* grid = list.grid();
    const int content = grid->widget()->height();
    list.resize(list.width(), list.height() - (grid->viewport()->height() - (content - 40)));
    QCoreApplication::processEvents();
    QScrollBar* bar = grid->verticalScrollBar();
    ASSERT_EQ(bar->maximum(), 40);
    bar->setValue(GetParam() == Scrolled::top ? 0 : GetParam() == Scrolled::end ? 40 : 20);
    QCoreApplication::processEvents();
    const int onScreen = held->y() - bar->value();
    ASSERT_GE(onScreen, 0);

    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(connectedAgain(oneAnswer)) << round;
        ASSERT_TRUE(eventually([&] { return connected(flaky); })) << round;
        QCoreApplication::processEvents();
        switch (GetParam()) {
        case Scrolled::top: EXPECT_EQ(bar->value(), 0) << round; break;
        case Scrolled::end: EXPECT_EQ(bar->value(), bar->maximum()) << round; break;
        case Scrolled::partWay: EXPECT_EQ(held->y() - bar->value(), onScreen) << round; break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scrolled, ProjectorListPlaceTest,
                         ::testing::Values(Scrolled::top, Scrolled::partWay, Scrolled::end),
                         [](const ::testing::TestParamInfo<Scrolled>& info) {
                             return std::string(info.param == Scrolled::top       ? "atTheTop"
                                                : info.param == Scrolled::partWay ? "partWay"
                                                                                  : "atTheEnd");
                         });

}  // namespace

}  // namespace ProjectorsViewTests
