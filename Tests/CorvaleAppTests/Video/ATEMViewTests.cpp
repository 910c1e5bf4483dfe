// The ATEM panel offscreen, with its client talking to the fake switcher over loopback: the header, the
// content for each status, the control surface, the recent hosts and the host requests of other tools.
#include "Support/ModelHarness.h"

#include <QAbstractButton>
#include <QDir>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

#include "ATEMTestSupport.h"
#include "ATEM/FakeATEMSwitcher.h"
#include "Net/DatagramLink.h"
#include "Support/FakeNetwork.h"
#include "Support/Screenshot.h"
#include "Ui/AdaptiveGrid.h"
#include "Ui/ElidedLabel.h"
#include "Video/ATEMSourceButton.h"
#include "Video/ATEMView.h"

namespace ATEMViewTests {

namespace {

using Status = ATEMClient::Status;

class ATEMViewTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        auto env = environment();
        network->setServices({});
        FakeNetwork::install(env, network);
        makeModel(std::move(env));
    }

    static FakeATEMSwitcher::Setup studio(int banks = 2) {
        FakeATEMSwitcher::Setup setup;
        setup.product = "ATEM 2 M/E Production Studio 4K";
        setup.mixEffects = banks;
        setup.macros = {{5, ""}, {0, "Opener"}};
        setup.inputs = {{1, "Camera 1", "CAM1", 0}, {2, "Camera 2", "", 0}, {3010, "Media Player 1", "MP1", 4},
                        {7001, "Clean Feed 1", "CFD1", 5}, {10010, "ME 1 Prog", "PGM", 128}};
        return setup;
    }
    // A fake switcher and the panel's client, which talks to it; the clocks of both are the test's.
    void startSwitcher(FakeATEMSwitcher::Setup setup = studio(), FakeATEMSwitcher::Knobs knobs = {}) {
        knobs.clock = [this] { return fakeNow; };
        fake = std::make_unique<FakeATEMSwitcher>(std::move(setup), std::move(knobs));
        ASSERT_TRUE(fake->listen(QHostAddress::LocalHost, 0));
        if (!client) {
            ATEMClient::Options options;
            options.port = fake->port();
            options.now = [this] { return now; };
            options.runTimer = false;
            client = std::make_unique<ATEMClient>(options);
        }
    }
    void makeView() {
        if (!client) {
            ATEMClient::Options options;
            options.runTimer = false;
            client = std::make_unique<ATEMClient>(options);
        }
        view = std::make_unique<ATEMView>(*model, *client);
        view->resize(900, 700);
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
    bool connected() { return until([this] { return client->status() == Status::connected(); }); }
    // The panel connected to a fake switcher with this setup, through its address field.
    void connectTo(FakeATEMSwitcher::Setup setup = studio()) {
        startSwitcher(std::move(setup));
        makeView();
        view->controller().setHostDraft(QStringLiteral("127.0.0.1"));
        view->controller().connect();
        ASSERT_TRUE(connected());
    }
    // The fake's transitions move on by this many frames.
    void frames(int count) {
        fakeNow += count * fake->knobs().frame;
        fake->tick();
    }

    template <class W = QWidget>
    W* find(const char* name) const {
        W* found = view->findChild<W*>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    QString title() const { return find<ElidedLabel>("title")->fullText(); }
    QString subtitle() const { return find<QLabel>("subtitle")->text(); }
    QWidget* page() const { return find<QStackedWidget>("content")->currentWidget(); }
    QString placeholder() const { return find<QLabel>("placeholderText")->text(); }
    QPushButton* source(const char* row, int id) const {
        return find<AdaptiveGrid>(row)->findChild<QPushButton*>(QStringLiteral("source-%1").arg(id));
    }
    // The labels of a bus row's buttons (top line), in order.
    QStringList rowTitles(const char* row) const {
        QStringList out;
        for (QWidget* cell : find<AdaptiveGrid>(row)->cells())
            out << static_cast<ATEMSourceButton*>(cell)->title();
        return out;
    }
    bool active(const char* row, int id) const { return source(row, id)->property("active").toBool(); }
    QString recentStored() const { return Defaults::stringValue(QStringLiteral("atem.recent")).value_or(QString()); }
    // The body of the last command the switcher received with this tag.
    QByteArray lastCommand(const std::string& tag) const {
        for (auto it = fake->commands().rbegin(); it != fake->commands().rend(); ++it)
            if (it->tag == tag) return it->body;
        return {};
    }
    std::size_t commandCount() const { return fake->commands().size(); }

    std::shared_ptr<FakeNetwork> network = std::make_shared<FakeNetwork>();
    ATEMClient::Clock::time_point now = ATEMClient::Clock::time_point{} + std::chrono::hours(1);
    FakeATEMSwitcher::Clock::time_point fakeNow = FakeATEMSwitcher::Clock::time_point{} + std::chrono::hours(1);
    std::unique_ptr<FakeATEMSwitcher> fake;
    std::unique_ptr<ATEMClient> client;
    std::unique_ptr<ATEMView> view;
};

TEST_F(ATEMViewTest, IdleShowsTheInvitationAndABlankAddressCannotConnect) {
    makeView();
    EXPECT_EQ(view->windowTitle(), "ATEM");
    EXPECT_EQ(title(), "ATEM Switcher");
    EXPECT_EQ(subtitle(), "Blackmagic ATEM");
    EXPECT_EQ(placeholder(), "Enter the switcher's IP address and connect.");
    EXPECT_EQ(find<QLabel>("footnote")->text(),
              "Uses the ATEM control protocol on UDP 9910 \u2014 the same one ATEM Software Control and Companion use.");
    auto* connect = find<QPushButton>("connect");
    EXPECT_EQ(connect->text(), "Connect");
    EXPECT_FALSE(connect->isEnabled());
    EXPECT_FALSE(find<QToolButton>("recent")->isVisible());  // no recent hosts
    EXPECT_EQ(find<QLineEdit>("address")->placeholderText(), "IP address");

    QTest::keyClicks(find<QLineEdit>("address"), " \t ");
    EXPECT_FALSE(connect->isEnabled());
    QTest::keyClick(find<QLineEdit>("address"), Qt::Key_Return);
    EXPECT_EQ(client->status(), Status::idle());
    EXPECT_FALSE(Defaults::contains(QStringLiteral("atem.recent")));
}

TEST_F(ATEMViewTest, ConnectsToTheTrimmedAddressAndShowsTheSwitcher) {
    startSwitcher();
    Defaults::set(QStringLiteral("atem.recent"), QStringLiteral(",10.0.0.7,,127.0.0.1,"));
    makeView();
    EXPECT_TRUE(find<QToolButton>("recent")->isVisible());
    EXPECT_EQ(find<QLineEdit>("address")->text(), "10.0.0.7");  // the latest host, not connected to
    EXPECT_EQ(client->status(), Status::idle());

    auto* field = find<QLineEdit>("address");
    field->clear();
    QTest::keyClicks(field, " 127.0.0.1 ");
    EXPECT_TRUE(find<QPushButton>("connect")->isEnabled());
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(recentStored(), "127.0.0.1,10.0.0.7");
    EXPECT_EQ(field->text(), " 127.0.0.1 ");
    EXPECT_EQ(client->host(), "127.0.0.1");
    view->flush();
    EXPECT_EQ(find<QLabel>("connectingText")->text(), "Connecting to 127.0.0.1\u2026");
    EXPECT_EQ(find<QPushButton>("connect")->text(), "Disconnect");
    EXPECT_EQ(title(), "ATEM Switcher");

    ASSERT_TRUE(connected());
    EXPECT_EQ(page()->objectName(), "surface");
    EXPECT_EQ(title(), "ATEM 2 M/E Production Studio 4K");
    EXPECT_EQ(subtitle(), "127.0.0.1");
    // Bus sources in id order; an empty short name shows the id; the tooltip names the source.
    EXPECT_EQ(rowTitles("program"), (QStringList{"CAM1", "2", "MP1"}));
    EXPECT_EQ(source("preview", 3010)->toolTip(), "<p style='white-space:pre'>Media Player 1 (source 3010)</p>");
    EXPECT_TRUE(active("program", 1));
    EXPECT_TRUE(active("preview", 2));

    // A click sends the command; the highlight moves only when the switcher reports it.
    source("program", 3010)->click();
    view->flush();
    EXPECT_FALSE(active("program", 3010));
    ASSERT_TRUE(until([this] { return active("program", 3010) && !active("program", 1); }));
    EXPECT_EQ(lastCommand("CPgI"), QByteArray::fromHex("00000bc2"));
    source("preview", 1)->click();
    ASSERT_TRUE(until([this] { return active("preview", 1); }));

    // Disconnect ends the session; a recent host connects at once and keeps its place at the front.
    find<QPushButton>("connect")->click();
    EXPECT_EQ(client->status(), Status::idle());
    view->flush();
    EXPECT_EQ(find<QPushButton>("connect")->text(), "Connect");
    QMenu* menu = find<QToolButton>("recent")->menu();
    emit menu->aboutToShow();
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), "127.0.0.1");
    EXPECT_EQ(menu->actions()[1]->text(), "10.0.0.7");
    menu->actions()[0]->trigger();
    EXPECT_EQ(field->text(), "127.0.0.1");
    EXPECT_EQ(recentStored(), "127.0.0.1,10.0.0.7");
    ASSERT_TRUE(connected());
}

TEST_F(ATEMViewTest, ThePickerChoosesTheBankAndABankBeyondASmallerSwitcherFallsBackToTheFirst) {
    ASSERT_NO_FATAL_FAILURE(connectTo(studio(4)));
    auto* picker = find("mePicker");
    EXPECT_TRUE(picker->isVisible());
    const auto segments = picker->findChildren<QToolButton*>();
    ASSERT_EQ(segments.size(), 4);
    EXPECT_EQ(segments[1]->text(), "M/E 2");
    EXPECT_TRUE(segments[0]->isChecked());
    segments[1]->click();
    EXPECT_EQ(view->controller().me(), 1);
    find<QPushButton>("cut")->click();
    ASSERT_TRUE(until([this] { return !lastCommand("DCut").isEmpty(); }));
    EXPECT_EQ(lastCommand("DCut"), QByteArray::fromHex("01000000"));

    // The last bank, then a switcher with two: the picker shows the first bank chosen, and the controls
    // address it, while the choice stays for a larger switcher.
    picker->findChildren<QToolButton*>()[3]->click();
    EXPECT_EQ(view->controller().me(), 3);
    auto smaller = std::make_unique<FakeATEMSwitcher>(studio(2));
    ASSERT_TRUE(smaller->listen(QHostAddress(QStringLiteral("127.0.0.2")), fake->port()));
    fake = std::move(smaller);
    view->controller().setHostDraft(QStringLiteral("127.0.0.2"));
    view->controller().connect();
    ASSERT_TRUE(connected());
    const auto two = find("mePicker")->findChildren<QToolButton*>();
    ASSERT_EQ(two.size(), 2);
    EXPECT_TRUE(two[0]->isChecked());
    EXPECT_EQ(view->controller().me(), 3);
    for (const char* control : {"cut", "auto", "ftb"}) find<QPushButton>(control)->click();
    source("program", 2)->click();
    ASSERT_TRUE(until([this] { return commandCount() == 4; }));
    EXPECT_EQ(lastCommand("DCut"), QByteArray::fromHex("00000000"));
    EXPECT_EQ(lastCommand("DAut"), QByteArray::fromHex("00000000"));
    EXPECT_EQ(lastCommand("FtbA"), QByteArray::fromHex("00000000"));
    EXPECT_EQ(lastCommand("CPgI"), QByteArray::fromHex("00000002"));
}

TEST_F(ATEMViewTest, OneBankHidesThePickerAndTheTogglesFollowTheReports) {
    auto setup = studio(1);
    setup.recordingStatus.reset();
    ASSERT_NO_FATAL_FAILURE(connectTo(setup));
    EXPECT_FALSE(find("mePicker")->isVisible());
    EXPECT_FALSE(find<QPushButton>("record")->isVisible());
    auto* stream = find<QPushButton>("stream");
    EXPECT_TRUE(stream->isVisible());
    EXPECT_FALSE(stream->isChecked());

    // A flip asks; the look stays until the switcher reports streaming.
    stream->click();
    view->flush();
    EXPECT_FALSE(stream->isChecked());
    ASSERT_TRUE(until([&] { return stream->isChecked(); }));
    EXPECT_EQ(lastCommand("StrR"), QByteArray::fromHex("01000000"));
    stream->click();
    ASSERT_TRUE(until([&] { return !stream->isChecked(); }));
    EXPECT_EQ(lastCommand("StrR"), QByteArray::fromHex("00000000"));

    // FTB turns red and says so once the switcher is black, when the fade's frames have passed.
    EXPECT_FALSE(find<QLabel>("faded")->isVisible());
    find<QPushButton>("ftb")->click();
    ASSERT_TRUE(until([this] { return fake->fadingToOrFromBlack(0); }));
    frames(setup.fadeToBlackRate);
    ASSERT_TRUE(until([this] { return find<QLabel>("faded")->isVisible(); }));
    EXPECT_TRUE(find<QPushButton>("ftb")->property("faded").toBool());
}

TEST_F(ATEMViewTest, MacrosAreListedByIndexWithNumberedLabelsAndTheRunningOneMarked) {
    ASSERT_NO_FATAL_FAILURE(connectTo());
    const auto cells = find<AdaptiveGrid>("macroGrid")->cells();
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0]->findChild<ElidedLabel*>("macroLabel")->fullText(), "Opener");
    EXPECT_EQ(cells[1]->findChild<ElidedLabel*>("macroLabel")->fullText(), "Macro 6");
    EXPECT_FALSE(find<QPushButton>("stopMacro")->isVisible());

    static_cast<QPushButton*>(cells[1])->click();
    ASSERT_TRUE(until([this] { return find<QPushButton>("stopMacro")->isVisible(); }));
    EXPECT_EQ(lastCommand("MAct"), QByteArray::fromHex("00050000"));
    EXPECT_TRUE(find<QPushButton>("macro-5")->property("running").toBool());
    EXPECT_FALSE(find<QPushButton>("macro-0")->property("running").toBool());
    find<QPushButton>("stopMacro")->click();
    ASSERT_TRUE(until([this] { return !find<QPushButton>("stopMacro")->isVisible(); }));
    EXPECT_EQ(lastCommand("MAct"), QByteArray::fromHex("ffff0100"));
}

TEST_F(ATEMViewTest, AHostRequestConnectsAtOnceAndGoesFirstInTheRecentList) {
    startSwitcher();
    Defaults::set(QStringLiteral("atem.recent"), QStringLiteral("10.0.0.9"));
    model->setHostRequest(SidebarItem::Kind::atem, std::string("127.0.0.1"));
    makeView();  // takes the request when it comes on screen
    EXPECT_EQ(client->host(), "127.0.0.1");
    EXPECT_FALSE(model->hostRequest(SidebarItem::Kind::atem));
    EXPECT_EQ(recentStored(), "127.0.0.1,10.0.0.9");
    ASSERT_TRUE(connected());

    // Another request while shown, during the running session: connects again at once.
    fake->knobs().silent = true;
    model->setHostRequest(SidebarItem::Kind::atem, std::string(" 127.0.0.1"));
    EXPECT_EQ(client->status(), Status::connecting());
    EXPECT_EQ(find<QLineEdit>("address")->text(), " 127.0.0.1");
    EXPECT_FALSE(model->hostRequest(SidebarItem::Kind::atem));
    EXPECT_EQ(recentStored(), "127.0.0.1,10.0.0.9");
    model->setHostRequest(SidebarItem::Kind::atem, std::nullopt);  // nothing to take
    EXPECT_EQ(client->status(), Status::connecting());

    // Disconnect ends the attempt.
    view->flush();
    EXPECT_EQ(find<QPushButton>("connect")->text(), "Disconnect");
    find<QPushButton>("connect")->click();
    EXPECT_EQ(client->status(), Status::idle());

    // Built again with an empty field: it shows the client's host and does not connect.
    view.reset();
    makeView();
    EXPECT_EQ(find<QLineEdit>("address")->text(), "127.0.0.1");
    EXPECT_EQ(client->status(), Status::idle());
}

TEST_F(ATEMViewTest, AFailureIsShownAndConnectIsOfferedAgain) {
    startSwitcher();
    const quint16 port = fake->port();
    fake->close();
    ATEMClient::Options options;
    options.port = port;
    options.now = [this] { return now; };
    options.runTimer = false;
    client = std::make_unique<ATEMClient>(options);
    makeView();
    view->controller().setHostDraft(QStringLiteral("127.0.0.1"));
    view->controller().connect();
    now += std::chrono::milliseconds(4001);
    client->tick(now);
    view->flush();
    EXPECT_EQ(placeholder(), "No answer from an ATEM at 127.0.0.1 (UDP 9910).");
    EXPECT_EQ(title(), "ATEM Switcher");
    EXPECT_EQ(find<QPushButton>("connect")->text(), "Connect");
    EXPECT_TRUE(find<QPushButton>("connect")->isEnabled());
}

TEST_F(ATEMViewTest, ManyChangesInOneTurnAreDrawnOnce) {
    ASSERT_NO_FATAL_FAILURE(connectTo());
    ASSERT_TRUE(until([this] { return fake->unacknowledged() == 0; }));
    const int before = view->redraws();
    // One datagram of 60 blocks, handed to the client's seam: 60 changes, one drawing.
    ATEM::Bytes payload;
    for (int i = 0; i < 60; ++i) {
        const auto block = ATEMTest::programBlock(i % 2 ? 1 : 2);
        payload.insert(payload.end(), block.begin(), block.end());
    }
    QSignalSpy changes(client.get(), &ATEMClient::stateChanged);
    client->handleDatagram(ATEMTest::datagram(ATEM::Flags::ackRequest, 0x8001, 0,
                                              static_cast<std::uint16_t>(client->lastRemote() + 1), payload));
    EXPECT_EQ(changes.size(), 60);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->redraws(), before + 1);
    EXPECT_TRUE(active("program", 1));
}

// A switcher's whole start in one burst: a large real one shows every source and bank; one that announces
// thousands of inputs and every bank shows what the state keeps. Either way the source buttons are made
// once, when the switcher is in.
TEST_F(ATEMViewTest, TheStartIsDrawnOnceAndShowsNoMoreThanTheStateKeeps) {
    const struct {
        const char* name;
        int banks;
        int inputs;
        int shownBanks;
        int shownSources;
    } cases[] = {
        {"a four-bank switcher with 300 sources", 4, 300, 4, 300},
        {"a switcher announcing every bank and 6000 inputs", 255, 6000, ATEM::State::mixEffectLimit,
         int(ATEM::State::inputLimit)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeATEMSwitcher::Setup setup = studio(c.banks);
        setup.inputs.clear();
        for (int id = 1; id <= c.inputs; ++id) {
            const std::string number = std::to_string(id);
            setup.inputs.push_back({std::uint16_t(id), "Input " + number, number, 0});
        }
        setup.blocksPerDatagram = 30;
        view.reset();
        client.reset();
        ASSERT_NO_FATAL_FAILURE(connectTo(std::move(setup)));
        EXPECT_EQ(view->sourceRebuilds(), 1);
        EXPECT_EQ(find<AdaptiveGrid>("program")->cells().size(), std::size_t(c.shownSources));
        EXPECT_EQ(find<AdaptiveGrid>("preview")->cells().size(), std::size_t(c.shownSources));
        EXPECT_EQ(rowTitles("program").back(), QString::number(c.shownSources));
        EXPECT_EQ(find<QWidget>("mePicker")->findChildren<QToolButton*>().size(), c.shownBanks);
    }
}

// Changes that come in a burst (a switcher announcing sixty new sources at once, more than one turn of
// the event loop takes) are drawn once, when the last is in.
TEST_F(ATEMViewTest, ABurstOfChangesIsDrawnOnce) {
    ASSERT_NO_FATAL_FAILURE(connectTo());
    ASSERT_TRUE(until([this] { return fake->unacknowledged() == 0; }));
    const int before = view->sourceRebuilds();
    const int burst = 60;
    static_assert(burst > DatagramLink::datagramsPerTurn);
    for (int i = 0; i < burst; ++i) {
        // An "InPr" body: the id, then the long name in its 20 bytes; no short name, port type 0.
        const int id = 100 + i;
        QByteArray body = QByteArray(1, char(id >> 8)) + char(id) + "Camera " + QByteArray::number(i);
        body.resize(36, '\0');
        fake->sendChange("InPr", body);
    }
    ASSERT_TRUE(until([this, burst] {
        return client->state().inputs.size() == std::size_t(5 + burst) && !client->receiving();
    }));
    view->flush();
    EXPECT_EQ(view->sourceRebuilds(), before + 1);
    EXPECT_EQ(find<AdaptiveGrid>("program")->cells().size(), std::size_t(3 + burst));
}

// An "InPr" body: the id, the long name in its 20 bytes, the short name in its 4, port type 0.
QByteArray inputProperties(std::uint16_t id, const QByteArray& longName, const QByteArray& shortName) {
    QByteArray body(36, '\0');
    body[0] = char(id >> 8);
    body[1] = char(id & 0xFF);
    body.replace(2, longName.size(), longName);
    body.replace(22, shortName.size(), shortName);
    return body;
}

// A row whose sources change keeps its buttons: each takes the source now in its place, with its label,
// tooltip and click, buttons are made only for a longer row and those past a shorter one go.
TEST_F(ATEMViewTest, ARowThatTakesOtherSourcesKeepsItsButtons) {
    ASSERT_NO_FATAL_FAILURE(connectTo());
    ASSERT_TRUE(until([this] { return fake->unacknowledged() == 0; }));
    const std::vector<QWidget*> before = find<AdaptiveGrid>("program")->cells();
    ASSERT_EQ(rowTitles("program"), (QStringList{"CAM1", "2", "MP1"}));

    // Source 3 comes in before 3010, and source 2 is renamed.
    fake->sendChange("InPr", inputProperties(3, "Camera 3", "CAM3"));
    fake->sendChange("InPr", inputProperties(2, "Jib", "JIB"));
    ASSERT_TRUE(until([this] { return rowTitles("program") == QStringList({"CAM1", "JIB", "CAM3", "MP1"}); }));
    const std::vector<QWidget*> after = find<AdaptiveGrid>("program")->cells();
    ASSERT_EQ(after.size(), 4u);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin())) << "the buttons there were are kept";
    EXPECT_EQ(after[2]->objectName(), "source-3");
    EXPECT_EQ(after[2]->toolTip(), "<p style='white-space:pre'>Camera 3 (source 3)</p>");
    EXPECT_EQ(static_cast<ATEMSourceButton*>(after[1])->subtitle(), "Jib");
    EXPECT_EQ(after[3]->objectName(), "source-3010");
    static_cast<QPushButton*>(after[2])->click();
    ASSERT_TRUE(until([this] { return active("program", 3); }));
    EXPECT_EQ(lastCommand("CPgI"), QByteArray::fromHex("00000003"));

    // A switcher with fewer sources: the row is as short as its sources.
    FakeATEMSwitcher::Setup smaller = studio();
    smaller.inputs = {{7, "Graphics", "GFX", 0}};
    auto other = std::make_unique<FakeATEMSwitcher>(smaller);
    ASSERT_TRUE(other->listen(QHostAddress(QStringLiteral("127.0.0.2")), fake->port()));
    fake = std::move(other);
    view->controller().setHostDraft(QStringLiteral("127.0.0.2"));
    view->controller().connect();
    ASSERT_TRUE(connected());
    EXPECT_EQ(rowTitles("program"), QStringList{"GFX"});
    EXPECT_EQ(find<AdaptiveGrid>("program")->findChildren<QPushButton*>().size(), 1);
}

// The buttons a row keeps take the tally of the source now in their place, not of the one they showed: with a
// source come in first, each button takes the source before it, and the highlight follows the sources on air.
TEST_F(ATEMViewTest, AKeptButtonShowsTheTallyOfTheSourceNowInItsPlace) {
    ASSERT_NO_FATAL_FAILURE(connectTo());
    ASSERT_TRUE(until([this] { return fake->unacknowledged() == 0; }));
    const auto tallies = [this](const char* row) {
        std::vector<bool> out;
        for (QWidget* cell : find<AdaptiveGrid>(row)->cells()) out.push_back(cell->property("active").toBool());
        return out;
    };
    ASSERT_EQ(tallies("program"), (std::vector<bool>{true, false, false}));  // CAM1
    ASSERT_EQ(tallies("preview"), (std::vector<bool>{false, true, false}));  // 2
    const std::vector<QWidget*> before = find<AdaptiveGrid>("program")->cells();

    fake->sendChange("InPr", inputProperties(0, "Black", "BLK"));
    ASSERT_TRUE(until([this] { return rowTitles("program") == QStringList({"BLK", "CAM1", "2", "MP1"}); }));
    ASSERT_TRUE(std::equal(before.begin(), before.end(), find<AdaptiveGrid>("program")->cells().begin()));
    EXPECT_EQ(tallies("program"), (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(tallies("preview"), (std::vector<bool>{false, false, true, false}));
    EXPECT_TRUE(active("program", 1));
    EXPECT_TRUE(active("preview", 2));
}

// A switcher that never stops announcing is drawn all the same: a redraw waits some turns for a burst to end,
// not for ever. Each turn the switcher sends twice what the client takes in one, so the burst outlasts the test.
TEST_F(ATEMViewTest, ASwitcherThatNeverStopsAnnouncingIsStillDrawn) {
    ASSERT_NO_FATAL_FAILURE(connectTo());
    ASSERT_TRUE(until([this] { return fake->unacknowledged() == 0; }));
    const int before = view->redraws();
    bool drawn = false;
    for (int turn = 0; turn < 200 && !drawn; ++turn) {
        for (int i = 0; i < 64; ++i) fake->sendChange("PrgI", QByteArray::fromHex(i % 2 ? "00000001" : "00000002"));
        QCoreApplication::processEvents();
        drawn = view->redraws() > before;
    }
    EXPECT_TRUE(drawn) << "still waiting for the announcement to end";
}

}  // namespace

// Pictures of the panel for people to look at, taken by scripts/screenshot-atem under a real X server.
// Not part of the suite (disabled); it saves PNGs into $VANTREL_SHOT_DIR.
class ATEMScreenshots : public ATEMViewTest {
protected:
    void save(const char* name) {
        view->flush();
        const QString dir = qEnvironmentVariable("VANTREL_SHOT_DIR", QDir::tempPath());
        EXPECT_TRUE(saveScreenshot(*view, dir + "/" + name));
    }
    static FakeATEMSwitcher::Setup showSetup() {
        FakeATEMSwitcher::Setup setup;
        setup.product = "ATEM 2 M/E Constellation HD";
        setup.mixEffects = 2;
        setup.inputs = {{1, "Stage Left Wide Shot", "SLW", 0}, {2, "Stage Right Wide", "SRW", 0},
                        {3, "Lectern Close-up", "LECT", 0},     {4, "Audience", "AUD", 0},
                        {5, "Jib", "JIB", 0},                   {6, "Steadicam", "STDY", 0},
                        {7, "Presenter Laptop", "LAP1", 0},     {8, "Playback", "", 0},
                        {0, "Black", "BLK", 1},                 {1000, "Color Bars", "BARS", 2},
                        {3010, "Media Player 1", "MP1", 4},     {3020, "Media Player 2", "MP2", 4},
                        {10010, "ME 1 Prog", "PGM", 128}};
        setup.macros = {{0, "Walk-in loop"}, {1, "Opening titles and sting"}, {2, ""}, {3, "Q&A lower thirds"},
                        {4, "Break slate"}, {7, "Credits"}};
        return setup;
    }
};

TEST_F(ATEMScreenshots, DISABLED_Panel) {
    Defaults::set(QStringLiteral("atem.recent"), QStringLiteral("10.20.0.40,10.20.0.41"));
    startSwitcher(showSetup());
    makeView();
    save("atem-idle.png");

    fake->knobs().silent = true;
    view->controller().setHostDraft(QStringLiteral("127.0.0.1"));
    view->controller().connect();
    save("atem-connecting.png");
    now += std::chrono::milliseconds(4001);
    client->tick(now);
    save("atem-failed.png");

    fake->knobs().silent = false;
    view->controller().connect();
    ASSERT_TRUE(connected());
    save("atem-connected.png");

    for (const auto& command : {ATEM::fadeToBlack(0), ATEM::recording(true), ATEM::streaming(true), ATEM::runMacro(1)})
        client->send(command);
    ASSERT_TRUE(until([this] { return fake->fadingToOrFromBlack(0); }));
    frames(fake->setup().fadeToBlackRate);
    ASSERT_TRUE(until([this] {
        const auto& state = client->state();
        return state.isRecording() && state.isStreaming() && state.macroRunning == 1 && state.fadeToBlack.at(0);
    }));
    save("atem-live.png");

    view->resize(520, 640);
    save("atem-narrow.png");
}

}  // namespace ATEMViewTests
