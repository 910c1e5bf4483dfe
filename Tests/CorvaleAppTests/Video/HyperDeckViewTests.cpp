// The HyperDeck panel offscreen, its client talking to the fake recorder over loopback; the click timer
// and the client's timers move by hand.
#include "Support/ModelHarness.h"

#include <QCheckBox>
#include <QLabel>
#include <QListView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

#include "HyperDeck/FakeHyperDeck.h"
#include "Support/FakeNetwork.h"
#include "Support/ManualTimers.h"
#include "Support/Screenshot.h"
#include "Support/WidgetChecks.h"
#include "Ui/ConnectBar.h"
#include "Ui/ElidedLabel.h"
#include "Video/HyperDeckClient.h"
#include "Video/HyperDeckClipList.h"
#include "Video/HyperDeckView.h"

namespace HyperDeckViewTests {

namespace {

using namespace std::chrono_literals;

class HyperDeckViewTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        auto env = environment();
        network->setServices({});
        FakeNetwork::install(env, network);
        makeModel(std::move(env));
        LineConnection::Options options;
        options.timers = timers;
        client = std::make_unique<HyperDeckClient>(options);
    }
    void startDeck(FakeHyperDeck::Setup setup = {}) {
        fake = std::make_unique<FakeHyperDeck>(std::move(setup));
        ASSERT_TRUE(fake->listen());
    }
    void makeView() {
        view = std::make_unique<HyperDeckView>(*model, *client, HyperDeckPanelController::Options{clicks, 400ms});
        view->resize(960, 640);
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
    bool ready(std::size_t clips = 3) {
        return until([this, clips] {
            return client->status().is(LineStatus::Kind::connected) && client->state().clips.size() == clips &&
                   client->state().remoteEnabled.has_value();
        });
    }
    void connectToFake() {
        view->bar()->setHost(QStringLiteral("127.0.0.1"));
        client->line().connectTo(QStringLiteral("127.0.0.1"), fake->port());
    }
    // Waits until the deck has received every command sent so far, using a marker command.
    bool settled() {
        const QString marker = QStringLiteral("ping %1").arg(++m_markers);
        client->send(marker.toStdString());
        return until([&] { return fake->commands().contains(marker); });
    }
    int m_markers = 0;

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
    QWidget* page() const { return find<QStackedWidget>("content")->currentWidget(); }
    QStringList infoTexts() const {
        QStringList out;
        for (QLabel* label : find("info")->findChildren<QLabel*>()) out << label->text();
        return out;
    }

    std::shared_ptr<FakeNetwork> network = std::make_shared<FakeNetwork>();
    std::shared_ptr<ManualTimers> timers = std::make_shared<ManualTimers>();
    std::shared_ptr<ManualTimers> clicks = std::make_shared<ManualTimers>();
    std::unique_ptr<FakeHyperDeck> fake;
    std::unique_ptr<HyperDeckClient> client;
    std::unique_ptr<HyperDeckView> view;
};

TEST_F(HyperDeckViewTest, ShowsThePlaceholderUntilConnected) {
    makeView();
    EXPECT_EQ(view->windowTitle(), "HyperDeck");
    EXPECT_EQ(find<ElidedLabel>("barTitle")->fullText(), "HyperDeck");
    EXPECT_EQ(text("barSubtitle"), "Blackmagic HyperDeck \u00B7 TCP 9993");
    EXPECT_EQ(text("placeholderText"), "Enter the HyperDeck's IP address and connect.");
    EXPECT_EQ(find<QLabel>("placeholderIcon")->property("symbolName").toString(), "play.rectangle");

    startDeck();
    connectToFake();
    view->flush();
    EXPECT_EQ(text("barSubtitle"), "Blackmagic HyperDeck \u00B7 TCP 9993");
    EXPECT_EQ(find<QPushButton>("connect")->text(), "Disconnect");
    ASSERT_TRUE(ready());
    EXPECT_EQ(page()->objectName(), "deck");
    EXPECT_EQ(find<ElidedLabel>("barTitle")->fullText(), "Deck A");
    EXPECT_EQ(text("barSubtitle"), "127.0.0.1 \u00B7 HyperDeck Studio HD Plus");

    find<QPushButton>("connect")->click();  // Disconnect
    EXPECT_EQ(client->status(), LineStatus::idle());
    view->flush();
    EXPECT_EQ(text("placeholderText"), "Enter the HyperDeck's IP address and connect.");
}

TEST_F(HyperDeckViewTest, TransportFollowsTheDecksReports) {
    startDeck();
    makeView();
    connectToFake();
    ASSERT_TRUE(ready());
    EXPECT_EQ(text("timecode"), "00:00:11:00");
    EXPECT_EQ(text("badge"), "STOPPED");
    EXPECT_EQ(find("badge")->property("tone").toString(), "secondary");
    EXPECT_EQ(text("clipText"), "Clip 1: Intro.mov");
    EXPECT_EQ(find<QPushButton>("preview")->text(), "Show Input");
    EXPECT_TRUE(find("remoteWarning")->isHidden());

    find<QPushButton>("record")->click();
    ASSERT_TRUE(until([&] { return text("badge") == "RECORD"; }));
    EXPECT_EQ(find("badge")->property("tone").toString(), "red");
    EXPECT_TRUE(find("record")->property("filled").toBool());

    // Loop: the box only sends; it shows on once the deck reports it.
    auto* loop = find<QCheckBox>("loop");
    loop->click();
    EXPECT_FALSE(loop->isChecked());
    ASSERT_TRUE(until([&] { return client->state().loop; }));
    view->flush();
    EXPECT_TRUE(loop->isChecked());
    EXPECT_TRUE(fake->commands().contains("play: loop: true"));

    // Slots in text order, the selected one marked, minutes rounded toward zero.
    for (const char* line : {"202 slot info:", "slot id: 10", "recording time: -90", ""})
        client->handleLine(QString::fromLatin1(line));
    view->flush();
    EXPECT_EQ(infoTexts(), (QStringList{"Format", "1080p30", "Slot 1 \u25CF", "mounted \u00B7 Media 1 \u00B7 121 min free",
                                        "Slot 10", "-1 min free", "Slot 2", "mounted \u00B7 Media 2 \u00B7 2 min free"}));
}

TEST_F(HyperDeckViewTest, ASingleClickCuesAfterTheDoubleClickIntervalAndADoubleClickOnlyPlays) {
    startDeck();
    makeView();
    connectToFake();
    ASSERT_TRUE(ready());
    auto* clips = find<QListView>("clips");
    QAbstractItemModel* rows = clips->model();
    ASSERT_EQ(rows->rowCount(), 3);
    EXPECT_EQ(text("clipsTitle"), "Clips (3)");
    EXPECT_EQ(rows->index(1, 0).data(Qt::ToolTipRole).toString(), "Click to cue, double-click to play");
    EXPECT_TRUE(rows->index(0, 0).data(HyperDeckClipListModel::currentRole).toBool());

    const QPoint second = clips->visualRect(rows->index(1, 0)).center();
    QTest::mouseClick(clips->viewport(), Qt::LeftButton, {}, second);
    ASSERT_TRUE(settled());
    EXPECT_FALSE(fake->commands().contains("goto: clip id: 2"));  // not before the interval
    clicks->advance(400ms);
    ASSERT_TRUE(until([&] { return client->state().clipID == 2; }));
    EXPECT_EQ(fake->commands().count("goto: clip id: 2"), 1);
    EXPECT_EQ(text("clipText"), "Clip 2: Interview.mov");

    // A double click arrives as a click, the double click, and the click of the second release.
    const QModelIndex third = rows->index(2, 0);
    QTest::mouseClick(clips->viewport(), Qt::LeftButton, {}, clips->visualRect(third).center());
    emit clips->doubleClicked(third);
    emit clips->clicked(third);
    clicks->advance(1s);
    ASSERT_TRUE(settled());
    EXPECT_FALSE(fake->commands().contains("goto: clip id: 3"));
    EXPECT_EQ(fake->commands().count("play: clip id: 3"), 1);
}

// The clip list is drawn from a model: a transport answer that changes nothing in it leaves every row, the
// selection and the scroll position alone; a change of the current clip redraws its two rows; a new list
// from the deck is shown.
TEST_F(HyperDeckViewTest, ATransportAnswerLeavesTheClipListAloneAndAChangedListIsShown) {
    FakeHyperDeck::Setup setup;
    for (int i = 1; i <= 60; ++i) setup.clips.push_back({"Take " + std::to_string(i) + ".mov", "00:00:00:00", "00:00:10:00"});
    startDeck(setup);
    makeView();
    connectToFake();
    ASSERT_TRUE(ready(60));
    auto* clips = find<QListView>("clips");
    HyperDeckClipListModel* rows = view->clipModel();
    ASSERT_EQ(clips->model(), rows);
    ASSERT_EQ(rows->rowCount(), 60);
    clips->setCurrentIndex(rows->index(40, 0));
    clips->scrollTo(rows->index(40, 0), QAbstractItemView::PositionAtTop);
    const int scrolled = clips->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);

    QSignalSpy resets(rows, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(rows, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(rows, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(rows, &QAbstractItemModel::dataChanged);
    QSignalSpy answers(client.get(), &HyperDeckClient::stateChanged);
    const auto polls = [&] { return fake->commands().count("transport info"); };
    for (int tick = 1; tick <= 3; ++tick) {
        const qsizetype before = polls();
        timers->advance(500ms);  // the client's transport poll
        ASSERT_TRUE(until([&] { return polls() == before + 1 && answers.count() >= tick; })) << tick;
    }
    view->flush();
    EXPECT_EQ(resets.count() + inserted.count() + removed.count() + changed.count(), 0);
    EXPECT_EQ(clips->model(), rows);
    EXPECT_EQ(clips->currentIndex().row(), 40);
    EXPECT_TRUE(clips->selectionModel()->isRowSelected(40));
    EXPECT_EQ(clips->verticalScrollBar()->value(), scrolled);

    // The deck cues clip 5: the rows of clips 1 and 5 change, nothing else.
    client->send(HyperDeck::gotoClip(5));
    ASSERT_TRUE(until([&] { return client->state().clipID == 5; }));
    view->flush();
    ASSERT_EQ(changed.count(), 2);
    for (const QList<QVariant>& signal : changed) {
        const auto first = signal.at(0).value<QModelIndex>(), last = signal.at(1).value<QModelIndex>();
        EXPECT_EQ(first, last);
        EXPECT_TRUE(first.row() == 0 || first.row() == 4) << first.row();
    }
    EXPECT_FALSE(rows->index(0, 0).data(HyperDeckClipListModel::currentRole).toBool());
    EXPECT_TRUE(rows->index(4, 0).data(HyperDeckClipListModel::currentRole).toBool());
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(clips->verticalScrollBar()->value(), scrolled);

    // Another list from the deck (another disk, say): shown in full.
    for (const char* line : {"205 clips info:", "clip count: 2", "1: Opening.mov 00:00:00:00 00:01:00:00",
                             "7: Closing.mov 00:01:00:00 00:00:30:00", ""})
        client->handleLine(QString::fromLatin1(line));
    view->flush();
    EXPECT_EQ(text("clipsTitle"), "Clips (2)");
    ASSERT_EQ(rows->rowCount(), 2);
    EXPECT_EQ(rows->index(0, 0).data().toString(), "Opening.mov");
    EXPECT_EQ(rows->index(1, 0).data().toString(), "Closing.mov");
    EXPECT_EQ(rows->index(1, 0).data(HyperDeckClipListModel::idRole).toLongLong(), 7);
    EXPECT_EQ(rows->index(1, 0).data(HyperDeckClipListModel::durationRole).toString(), "00:00:30:00");
    EXPECT_FALSE(rows->index(0, 0).data(HyperDeckClipListModel::currentRole).toBool());
    // A click on a row of the new list cues that row's clip.
    const qsizetype cues = fake->commands().count("goto: clip id: 7");
    QTest::mouseClick(clips->viewport(), Qt::LeftButton, {}, clips->visualRect(rows->index(1, 0)).center());
    clicks->advance(400ms);
    ASSERT_TRUE(until([&] { return fake->commands().count("goto: clip id: 7") == cues + 1; }));
}

TEST_F(HyperDeckViewTest, RemoteOffShowsTheWarningAndTheOverride) {
    FakeHyperDeck::Setup setup;
    setup.remoteEnabled = false;
    startDeck(setup);
    makeView();
    connectToFake();
    ASSERT_TRUE(ready());
    EXPECT_FALSE(find("remoteWarning")->isHidden());
    EXPECT_EQ(text("remoteWarningText"), "Remote control is off on the deck \u2014 commands will be refused.");
    find<QPushButton>("play")->click();
    ASSERT_TRUE(until([&] { return !find("lastError")->isHidden(); }));
    EXPECT_EQ(text("lastError"), "111 remote control disabled");
    find<QPushButton>("override")->click();
    ASSERT_TRUE(until([&] { return fake->commands().contains("remote: override: true"); }));
}

TEST_F(HyperDeckViewTest, AnotherToolsRequestConnectsOnShowAndLeavesTheRecentListAlone) {
    model->setHostRequest(SidebarItem::Kind::hyperdeck, std::string("127.0.0.1"));
    makeView();
    EXPECT_FALSE(model->hostRequest(SidebarItem::Kind::hyperdeck));
    EXPECT_EQ(view->bar()->host(), "127.0.0.1");
    EXPECT_EQ(client->line().port(), 9993);
    EXPECT_FALSE(Defaults::contains(QStringLiteral("hyperdeck.recent")));
}

// The timecode and the clips' durations are never cut: where the panel is narrow the clip list goes under the
// transport, and a clip's name gives way to its duration, cut with "…" and whole in the row's tooltip.
TEST_F(HyperDeckViewTest, ANarrowDeckKeepsTheTimecodeAndTheDurationsWhole) {
    FakeHyperDeck::Setup setup;
    setup.clips = {{"Walk-in loop with the sponsor reel and the long countdown.mov", "00:00:00:00", "01:12:45:17"},
                   {"Bows", "01:12:45:17", "00:00:45:00"}};
    startDeck(setup);
    makeView();
    connectToFake();
    ASSERT_TRUE(ready(2));
    // The panel gets the width the window gives it, as in the main window's detail column.
    WidgetChecks::Holder holder(view.get(), QSize(960, 640));
    ASSERT_TRUE(holder.exposed());
    auto* timecode = find<QLabel>("timecode");
    auto* clips = find<QListView>("clips");
    const auto whole = [&] {
        return timecode->width() >= timecode->fontMetrics().horizontalAdvance(timecode->text()) &&
               timecode->mapTo(view.get(), QPoint(timecode->width(), 0)).x() <= view->width();
    };
    const auto rowOf = [&](int row) {
        QStyleOptionViewItem option;
        option.initFrom(clips);
        option.rect = clips->visualRect(clips->model()->index(row, 0));
        return option;
    };
    for (const int width : {960, 600, 420, 340}) {
        holder.give(width, 640);
        view->flush();
        EXPECT_TRUE(whole()) << width;
        EXPECT_EQ(WidgetChecks::cutAtTheRight(view.get()).join(" | ").toStdString(), "") << width;
        // The current clip's line keeps room for some of its name.
        auto* clip = find<ElidedLabel>("clipText");
        EXPECT_GE(clip->width(), clip->minimumSizeHint().width()) << width;
        // The list lies in sight, the durations drawn inside it.
        EXPECT_LE(clips->mapTo(view.get(), QPoint(clips->width(), 0)).x(), view->width()) << width;
        const auto layout = HyperDeckClipDelegate::layoutOf(rowOf(0), clips->model()->index(0, 0));
        EXPECT_LE(layout.duration.right(), clips->viewport()->width()) << width;
        EXPECT_EQ(layout.duration.width(), QFontMetrics(layout.fonts.duration).horizontalAdvance("01:12:45:17")) << width;
    }
    // At 340 the list is under the transport column; its long name is cut and whole in the tooltip.
    EXPECT_GT(clips->mapTo(view.get(), QPoint()).y(), timecode->mapTo(view.get(), QPoint()).y() + timecode->height());
    const QModelIndex longName = clips->model()->index(0, 0);
    EXPECT_NE(HyperDeckClipDelegate::layoutOf(rowOf(0), longName).shownName, longName.data().toString());
    EXPECT_TRUE(HyperDeckClipDelegate::toolTip(rowOf(0), longName).contains(longName.data().toString()));
    EXPECT_TRUE(HyperDeckClipDelegate::toolTip(rowOf(0), longName).contains("double-click to play"));
    EXPECT_EQ(HyperDeckClipDelegate::toolTip(rowOf(1), clips->model()->index(1, 0)), "Click to cue, double-click to play");
}

class HyperDeckScreenshots : public HyperDeckViewTest {};

TEST_F(HyperDeckScreenshots, DISABLED_Panel) {
    const QString dir = qEnvironmentVariable("VANTREL_SHOT_DIR", QStringLiteral("."));
    FakeHyperDeck::Setup setup;
    setup.remoteEnabled = false;
    setup.clips = {{"Opening titles with a very long name for the big screen.mov", "00:00:00:00", "00:01:00:00"},
                   {"Keynote.mov", "00:01:00:00", "00:45:00:00"},
                   {"Panel.mov", "00:46:00:00", "00:30:00:00"}};
    startDeck(setup);
    makeView();
    connectToFake();
    ASSERT_TRUE(until([&] { return client->state().clips.size() == 3 && client->state().mediaSlots.size() == 2; }));
    view->flush();
    EXPECT_TRUE(saveScreenshot(*view, dir + "/hyperdeck-remote-off.png"));
    fake->setRemoteEnabled(true);
    fake->selectSlot(2);
    client->send(HyperDeck::gotoClip(2));
    ASSERT_TRUE(until([&] { return client->state().clipID == 2 && client->state().remoteEnabled == true; }));
    view->flush();
    EXPECT_TRUE(saveScreenshot(*view, dir + "/hyperdeck-cued.png"));
    client->send(HyperDeck::record);
    ASSERT_TRUE(until([&] { return client->state().isRecording(); }));
    view->flush();
    EXPECT_TRUE(saveScreenshot(*view, dir + "/hyperdeck-recording.png"));
}

}  // namespace

}  // namespace HyperDeckViewTests
