// The Videohub panel offscreen, its client talking to the fake router over loopback: the header, the body
// for each status and router, search, locks, routing, renaming, the refusal line and other tools' requests.
#include "Support/ModelHarness.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QHelpEvent>
#include <QImage>
#include <QListView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolTip>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>

#include "Support/FakeNetwork.h"
#include "Support/ManualTimers.h"
#include "Support/Screenshot.h"
#include "Support/WidgetChecks.h"
#include "Ui/AdaptiveGrid.h"
#include "Ui/ConnectBar.h"
#include "Ui/ElidedLabel.h"
#include "Video/VideohubClient.h"
#include "Video/VideohubOutputList.h"
#include "Video/VideohubView.h"
#include "Videohub/FakeVideohub.h"

namespace VideohubViewTests {

namespace {

class VideohubViewTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        auto env = environment();
        network->setServices({});
        FakeNetwork::install(env, network);
        makeModel(std::move(env));
        LineConnection::Options options;
        options.timers = timers;
        client = std::make_unique<VideohubClient>(options);
    }

    static FakeVideohub::Setup studio() {
        FakeVideohub::Setup setup;
        setup.model = "Blackmagic Smart Videohub 12G 40x40";
        setup.inputs = 6;
        setup.outputs = 6;
        setup.inputLabels = {{0, "Camera 1"}, {1, "Graphics"}, {2, "Playback"}};
        setup.outputLabels = {{0, "Projector"}, {1, "CAM 2"}, {2, "Record"}, {3, "Stream"}};
        setup.routing = {{0, 0}, {2, 1}, {3, 0}, {5, 2}};
        return setup;
    }
    void startRouter(FakeVideohub::Setup setup = studio(), FakeVideohub::Knobs knobs = {}) {
        fake = std::make_unique<FakeVideohub>(std::move(setup), knobs);
        ASSERT_TRUE(fake->listen());
    }
    void makeView() {
        view = std::make_unique<VideohubView>(*model, *client);
        view->resize(900, 640);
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
    bool routerShown() {
        return until([this] { return page()->objectName() == "router" && !client->state().routing.empty(); });
    }
    void connectToFake() {
        view->bar()->setHost(QStringLiteral("127.0.0.1"));
        client->line().connectTo(QStringLiteral("127.0.0.1"), fake->port());
    }

    template <class W = QWidget>
    W* find(const char* name) const {
        W* found = view->findChild<W*>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    QString title() const { return find<ElidedLabel>("barTitle")->fullText(); }
    QString subtitle() const { return find<QLabel>("barSubtitle")->text(); }
    QWidget* page() const { return find<QStackedWidget>("content")->currentWidget(); }
    QString placeholder() const { return find<QLabel>("placeholderText")->text(); }
    QStringList rows() const {
        QStringList out;
        QAbstractItemModel* list = find<QListView>("outputs")->model();
        for (int i = 0; i < list->rowCount(); ++i) out << list->index(i, 0).data().toString();
        return out;
    }
    // The list's row of an output; invalid when the output is not listed.
    QModelIndex row(long long output) const {
        QAbstractItemModel* list = find<QListView>("outputs")->model();
        for (int i = 0; i < list->rowCount(); ++i)
            if (list->index(i, 0).data(VideohubOutputListModel::outputRole).toLongLong() == output) return list->index(i, 0);
        return {};
    }
    static QString source(const QModelIndex& row) { return row.data(VideohubOutputListModel::sourceRole).toString(); }
    static QString lockTone(const QModelIndex& row) { return row.data(VideohubOutputListModel::lockToneRole).toString(); }
    static QString lockHelp(const QModelIndex& row) { return row.data(VideohubOutputListModel::lockHelpRole).toString(); }
    QPushButton* input(int index) const { return view->findChild<QPushButton*>(QStringLiteral("input-%1").arg(index)); }
    QStringList menuTexts(QMenu* menu) const {
        QStringList out;
        for (QAction* action : menu->actions()) out << (action->isSeparator() ? QStringLiteral("-") : action->text());
        delete menu;
        return out;
    }
    // Runs one entry of a context menu.
    static void trigger(QMenu* menu, int index) {
        std::unique_ptr<QMenu> owned(menu);
        const auto actions = menu->actions();
        actions[index < 0 ? actions.size() + index : index]->trigger();
    }
    // Waits until the router has received the text.
    bool received(const QByteArray& text) { return until([&] { return fake->received().contains(text); }); }

    std::shared_ptr<FakeNetwork> network = std::make_shared<FakeNetwork>();
    std::shared_ptr<ManualTimers> timers = std::make_shared<ManualTimers>();
    std::unique_ptr<FakeVideohub> fake;
    std::unique_ptr<VideohubClient> client;
    std::unique_ptr<VideohubView> view;
};

TEST_F(VideohubViewTest, IdleAndConnectingShowThePlaceholder) {
    makeView();
    EXPECT_EQ(view->windowTitle(), "Videohub");
    EXPECT_EQ(title(), "Videohub");
    EXPECT_EQ(subtitle(), "Blackmagic Videohub \u00B7 TCP 9990");
    EXPECT_EQ(placeholder(), "Enter the router's IP address and connect.");
    EXPECT_EQ(find<QLabel>("placeholderIcon")->property("symbolName").toString(), "square.grid.3x3.middle.filled");
    EXPECT_FALSE(find("placeholderRetry")->isVisible());

    startRouter();
    view->bar()->setHost(QStringLiteral(" 127.0.0.1 "));
    view->bar()->go();
    // The bar connects on the router's port; the test sends the client to the fake's port instead.
    EXPECT_EQ(client->line().port(), 9990);
    EXPECT_EQ(Defaults::stringValue(QStringLiteral("videohub.recent")).value_or(QString()), "127.0.0.1");
    view->flush();
    EXPECT_EQ(find<QPushButton>("connect")->text(), "Disconnect");
    EXPECT_EQ(find<QLabel>("placeholderConnecting")->text(), "Connecting\u2026");
    EXPECT_TRUE(find("placeholderConnecting")->isVisible());
}

TEST_F(VideohubViewTest, AFailureShowsTheMessageAndTheRouterProblemsTheirOwn) {
    makeView();
    quint16 closed = 0;
    {
        FakeVideohub probe;
        ASSERT_TRUE(probe.listen());
        closed = probe.port();
    }
    client->line().connectTo(QStringLiteral("127.0.0.1"), closed);
    ASSERT_TRUE(until([&] { return client->status().is(LineStatus::Kind::failed); }));
    EXPECT_TRUE(placeholder().startsWith(QStringLiteral("127.0.0.1:%1 \u2014 ").arg(closed)));
    EXPECT_TRUE(find("placeholderRetry")->isVisible());
    EXPECT_EQ(find<QPushButton>("connect")->text(), "Connect");

    for (const auto& [present, message] :
         std::vector<std::pair<std::string, QString>>{{"false", "The Videohub Server has no router connected."},
                                                      {"True", "The router needs a firmware update (True)."},
                                                      {"", "Enter the router's IP address and connect."}}) {
        FakeVideohub::Setup setup;
        setup.present = present;
        setup.outputs = 0;
        startRouter(setup);
        connectToFake();
        ASSERT_TRUE(until([&, &message = message] {
            return client->status().is(LineStatus::Kind::connected) && placeholder() == message;
        }))
            << present;
        EXPECT_EQ(find("placeholderRetry")->isVisible(), !present.empty());
    }
}

TEST_F(VideohubViewTest, ShowsTheRouterAndSearchesItsOutputs) {
    startRouter();
    makeView();
    connectToFake();
    ASSERT_TRUE(routerShown());
    EXPECT_EQ(title(), "Blackmagic Smart Videohub 12G 40x40");
    EXPECT_EQ(subtitle(), "127.0.0.1 \u00B7 6\u00D76");
    EXPECT_EQ(rows(), (QStringList{"Projector", "CAM 2", "Record", "Stream", "Monitor 5", "Monitor 6"}));
    EXPECT_EQ(source(row(1)), "\u2190 \u2014");
    EXPECT_EQ(source(row(0)), "\u2190 Camera 1");
    EXPECT_TRUE(find("selectPrompt")->isVisible());

    QTest::keyClicks(find<QLineEdit>("search"), "cAm");
    view->flush();
    EXPECT_EQ(rows(), (QStringList{"Projector", "CAM 2", "Stream"}));
    find<QLineEdit>("search")->clear();
    view->flush();
    EXPECT_EQ(rows().size(), 6);
}

TEST_F(VideohubViewTest, RoutesLocksAndRenamesThroughTheRouter) {
    startRouter();
    makeView();
    connectToFake();
    ASSERT_TRUE(routerShown());
    view->controller().select(3);
    view->flush();
    EXPECT_TRUE(find("refusal")->isHidden());
    EXPECT_TRUE(input(0)->property("active").toBool());
    EXPECT_EQ(input(4)->findChild<QLabel*>(QStringLiteral("inputName"))->text(), "Camera 5");

    // A click writes the route; the highlight moves when the router reports it.
    input(2)->click();
    ASSERT_TRUE(until([&] { return input(2) && input(2)->property("active").toBool(); }));
    // Clicking the current source writes the same block again.
    const qsizetype before = fake->received().count("VIDEO OUTPUT ROUTING:\n3 2\n\n");
    input(2)->click();
    ASSERT_TRUE(until([&] { return fake->received().count("VIDEO OUTPUT ROUTING:\n3 2\n\n") == before + 1; }));

    // Our own lock: orange mark, the inputs stay enabled, the menu offers Unlock.
    EXPECT_EQ(menuTexts(view->outputMenu(3)), (QStringList{"Rename Output\u2026", "-", "Lock"}));
    trigger(view->outputMenu(3), -1);
    ASSERT_TRUE(until([&] { return !lockTone(row(3)).isEmpty(); }));
    EXPECT_EQ(lockHelp(row(3)), "Locked by this Mac");
    EXPECT_EQ(lockTone(row(3)), "orange");
    EXPECT_TRUE(input(1)->isEnabled());
    EXPECT_EQ(menuTexts(view->outputMenu(3)), (QStringList{"Rename Output\u2026", "-", "Unlock"}));

    // Another client's lock: red mark and label, inputs disabled, Force Unlock frees it.
    fake->lockAsOther(1);
    view->controller().select(1);
    ASSERT_TRUE(until([&] { return find("lockedByOther")->isVisible(); }));
    EXPECT_EQ(lockHelp(row(1)), "Locked by another client");
    EXPECT_EQ(lockTone(row(1)), "red");
    EXPECT_FALSE(input(0)->isEnabled());
    EXPECT_EQ(menuTexts(view->outputMenu(1)).last(), "Force Unlock");
    trigger(view->outputMenu(1), -1);
    ASSERT_TRUE(received("VIDEO OUTPUT LOCKS:\n1 F\n\n"));
    ASSERT_TRUE(until([&] { return !find("lockedByOther")->isVisible() && input(0)->isEnabled(); }));

    // Renaming an unlabelled output writes its default name as a real label; Cancel writes nothing.
    trigger(view->outputMenu(4), 0);
    auto* dialog = view->findChild<QDialog*>(QStringLiteral("renameDialog"));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), "Rename output");
    EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("label"))->text(), "Monitor 5");
    dialog->findChild<QPushButton*>(QStringLiteral("renameButton"))->click();
    ASSERT_TRUE(received("OUTPUT LABELS:\n4 Monitor 5\n\n"));
    EXPECT_FALSE(view->controller().renaming());
    ASSERT_TRUE(until([&] { return client->state().outputName(4) == "Monitor 5"; }));  // the router's answer

    client->handleLine(QStringLiteral("OUTPUT LABELS:"));  // an unlabelled port, as a router may report
    client->handleLine(QStringLiteral("4 "));
    client->handleLine(QString());
    trigger(view->inputMenu(2), 0);
    dialog = view->findChild<QDialog*>(QStringLiteral("renameDialog"));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), "Rename input");
    dialog->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
    EXPECT_FALSE(view->controller().renaming());
    view->controller().startRename(false, 4);
    EXPECT_EQ(view->controller().renameText(), "Output 5");
    view->controller().setRenameText(QString());
    view->controller().rename();
    ASSERT_TRUE(received("OUTPUT LABELS:\n4 \n\n"));
    EXPECT_FALSE(fake->received().contains("INPUT LABELS"));
}

namespace {

// The button as the window draws it, over what lies behind it.
QImage picture(const QPushButton* button) {
    QWidget* window = button->window();
    QCoreApplication::processEvents();  // the layouts the last report asked for
    return window->grab(QRect(button->mapTo(window, QPoint(0, 0)), button->size())).toImage();
}

// The darkest grey of the button's name as drawn: how strongly it reads.
int ink(const QPushButton* button) {
    const QImage drawn = picture(button);
    const QRect area = button->findChild<QLabel*>(QStringLiteral("inputName"))->geometry() & drawn.rect();
    int darkest = 255;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) darkest = std::min(darkest, qGray(drawn.pixel(x, y)));
    return darkest;
}

// The grey of the button's fill, inside its rounded corner.
int fill(const QPushButton* button) { return qGray(picture(button).pixel(8, 8)); }

}  // namespace

// An input that a click routes looks usable: the grey tint, its name at full strength. Every input of an
// output another client locked looks disabled, and the lock line is whole in a pane as wide as the window's at
// its default size leaves the tool.
TEST_F(VideohubViewTest, InputsLookUsableUnlessAnotherClientLockedTheOutput) {
    startRouter();
    makeView();
    view->resize(600, 520);
    connectToFake();
    ASSERT_TRUE(routerShown());
    view->controller().select(3);  // routed from input 1
    view->flush();
    ASSERT_TRUE(input(1)->isEnabled());
    const int usableInk = ink(input(1));
    const int usableFill = fill(input(1));
    EXPECT_LT(usableInk, 90) << "the name of a usable input is drawn at full strength";
    EXPECT_TRUE(input(0)->property("active").toBool());
    EXPECT_LT(fill(input(0)), usableFill - 40) << "the source is filled with the accent";
    const auto* sourceName = find<ElidedLabel>("sourceName");
    ASSERT_TRUE(sourceName);
    EXPECT_EQ(sourceName->text(), "Stream");

    // A name that fits the row but not beside the lock line.
    view->controller().startRename(false, 1);
    view->controller().setRenameText(QStringLiteral("Stage left monitor"));
    view->controller().rename();
    ASSERT_TRUE(until([&] { return client->state().outputName(1) == "Stage left monitor"; }));
    fake->lockAsOther(1);
    view->controller().select(1);
    ASSERT_TRUE(until([&] { return find("lockedByOther")->isVisible() && !input(1)->isEnabled(); }));
    EXPECT_GT(ink(input(1)), usableInk + 60) << "a locked-out input reads faded";
    EXPECT_GT(fill(input(1)), usableFill + 10) << "and its fill is paler";
    // The title and the lock line both whole, on one row or two.
    EXPECT_EQ(sourceName->text(), "Stage left monitor");
    EXPECT_FALSE(WidgetChecks::cutAtTheRight(view.get()).contains("Locked by another client"));
    EXPECT_FALSE(WidgetChecks::cutTexts(view.get()).contains("Locked by another client"));

    // Unlocked again, it looks as before.
    trigger(view->outputMenu(1), -1);
    ASSERT_TRUE(until([&] { return !find("lockedByOther")->isVisible() && input(1)->isEnabled(); }));
    EXPECT_EQ(ink(input(1)), usableInk);
    EXPECT_EQ(fill(input(1)), usableFill);
}

// The output list is drawn from a model: the router's report of one output's change redraws that row only,
// the selection (the user's click) and the scroll position stay, and the input buttons are kept.
TEST_F(VideohubViewTest, AReportChangesOnlyItsRowsAndKeepsTheListsPlace) {
    FakeVideohub::Setup setup = studio();
    setup.outputs = 40;
    startRouter(setup);
    makeView();
    connectToFake();
    ASSERT_TRUE(routerShown());
    auto* list = find<QListView>("outputs");
    VideohubOutputListModel* outputs = view->outputModel();
    ASSERT_EQ(list->model(), outputs);
    ASSERT_EQ(outputs->rowCount(), 40);
    list->scrollTo(row(30), QAbstractItemView::PositionAtCenter);
    const int scrolled = list->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row(30)).center());
    EXPECT_EQ(view->controller().selected(), 30);
    view->flush();
    QPushButton* first = input(0);
    ASSERT_TRUE(first);
    EXPECT_FALSE(input(4)->property("active").toBool());

    QSignalSpy resets(outputs, &QAbstractItemModel::modelReset);
    QSignalSpy changed(outputs, &QAbstractItemModel::dataChanged);
    for (const char* line : {"VIDEO OUTPUT ROUTING:", "30 4", ""}) client->handleLine(QString::fromLatin1(line));
    view->flush();
    EXPECT_EQ(resets.count(), 0);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>(), row(30));
    EXPECT_EQ(changed.at(0).at(1).value<QModelIndex>(), row(30));
    EXPECT_EQ(source(row(30)), "\u2190 Camera 5");
    EXPECT_TRUE(input(4)->property("active").toBool());
    EXPECT_EQ(input(0), first);
    EXPECT_EQ(list->currentIndex(), row(30));
    EXPECT_TRUE(list->selectionModel()->isRowSelected(30));
    EXPECT_EQ(list->verticalScrollBar()->value(), scrolled);

    // A reply that changes nothing listed touches no row.
    for (const char* line : {"ACK", ""}) client->handleLine(QString::fromLatin1(line));
    view->flush();
    EXPECT_EQ(resets.count() + changed.count(), 1);

    // Our lock's mark tells what it is when the pointer rests on it, and only there.
    trigger(view->outputMenu(30), -1);
    ASSERT_TRUE(until([&] { return lockTone(row(30)) == "orange"; }));
    const QRect rect = list->visualRect(row(30));
    const auto tipAt = [&](QPoint at) {
        QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(list->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(tipAt(rect.center()), QString());
    EXPECT_EQ(tipAt(VideohubOutputDelegate::lockRect(rect).center()), "Locked by this Mac");
    QToolTip::hideText();

    // A search that hides the selected output leaves it selected; it shows selected again when listed.
    find<QLineEdit>("search")->setText(QStringLiteral("projector"));
    view->flush();
    EXPECT_EQ(rows(), (QStringList{"Projector"}));
    EXPECT_EQ(view->controller().selected(), 30);
    EXPECT_FALSE(list->currentIndex().isValid());
    EXPECT_TRUE(find("sourceFor")->isVisible());
    find<QLineEdit>("search")->clear();
    view->flush();
    EXPECT_EQ(outputs->rowCount(), 40);
    EXPECT_EQ(list->currentIndex(), row(30));
    EXPECT_EQ(view->controller().selected(), 30);
}

TEST_F(VideohubViewTest, TheRefusalLineStaysUntilTheNextAcknowledgement) {
    startRouter(studio(), FakeVideohub::Knobs{false, 0, true});
    makeView();
    connectToFake();
    ASSERT_TRUE(routerShown());
    EXPECT_TRUE(find("refusal")->isHidden());
    view->controller().select(0);
    view->flush();
    input(1)->click();
    ASSERT_TRUE(until([&] { return client->state().lastReply == "NAK"; }));
    view->flush();
    EXPECT_FALSE(find("refusal")->isHidden());
    EXPECT_EQ(find<QLabel>("refusal")->text(), "The router refused the last request (NAK).");
    view->controller().select(std::nullopt);
    view->flush();
    EXPECT_TRUE(find("refusal")->isHidden());
    view->controller().select(0);
    fake->knobs().refuseAll = false;
    client->line().send(QString::fromStdString(std::string(Videohub::ping)));
    ASSERT_TRUE(until([&] { return client->state().lastReply == "ACK"; }));
    view->flush();
    EXPECT_TRUE(find("refusal")->isHidden());
}

TEST_F(VideohubViewTest, AnotherToolsRequestConnectsAtOnceAndLeavesTheRecentListAlone) {
    startRouter();
    makeView();
    model->setHostRequest(SidebarItem::Kind::videohub, std::string("127.0.0.1"));
    EXPECT_FALSE(model->hostRequest(SidebarItem::Kind::videohub));
    EXPECT_EQ(view->bar()->host(), "127.0.0.1");
    EXPECT_EQ(client->line().host(), "127.0.0.1");
    EXPECT_EQ(client->line().port(), 9990);
    EXPECT_FALSE(Defaults::contains(QStringLiteral("videohub.recent")));
    view->controller().select(7);  // stays selected whatever comes
    EXPECT_EQ(view->controller().selected(), 7);
}

// Pictures of the panel for people to look at, taken by scripts/screenshot-blackmagic under a real X server.
class VideohubScreenshots : public VideohubViewTest {
protected:
    void shot(const char* name) {
        view->flush();
        const QString dir = qEnvironmentVariable("VANTREL_SHOT_DIR", QStringLiteral("."));
        EXPECT_TRUE(saveScreenshot(*view, dir + "/" + name));
    }
};

TEST_F(VideohubScreenshots, DISABLED_Panel) {
    makeView();
    shot("videohub-idle.png");
    FakeVideohub::Setup firmware;
    firmware.present = "needs_update";
    firmware.outputs = 0;
    startRouter(firmware);
    connectToFake();
    ASSERT_TRUE(until([&] { return client->state().present.has_value(); }));
    shot("videohub-firmware.png");

    FakeVideohub::Setup setup = studio();
    setup.inputs = 16;
    setup.outputs = 12;
    setup.inputLabels[5] = "A very long camera name on the far side of the stage";
    startRouter(setup, FakeVideohub::Knobs{false, 0, false});
    connectToFake();
    ASSERT_TRUE(routerShown());
    fake->lockAsOther(2);
    client->line().send(QString::fromStdString(Videohub::lock(0, 'O')));
    ASSERT_TRUE(until([&] { return client->state().locks.count(0) && client->state().locks.at(0) == Videohub::Lock::owned; }));
    view->controller().select(0);
    shot("videohub-own-lock.png");
    fake->knobs().refuseAll = true;
    view->controller().select(2);
    client->line().send(QString::fromStdString(Videohub::route(2, 1)));
    ASSERT_TRUE(until([&] { return client->state().lastReply == "NAK"; }));
    shot("videohub-foreign-lock-nak.png");
    trigger(view->outputMenu(4), 0);
    auto* dialog = view->findChild<QDialog*>(QStringLiteral("renameDialog"));
    ASSERT_TRUE(dialog);
    dialog->show();
    const QString dir = qEnvironmentVariable("VANTREL_SHOT_DIR", QStringLiteral("."));
    EXPECT_TRUE(saveScreenshot(*dialog, dir + "/videohub-rename.png"));
    dialog->reject();
}

}  // namespace

}  // namespace VideohubViewTests
