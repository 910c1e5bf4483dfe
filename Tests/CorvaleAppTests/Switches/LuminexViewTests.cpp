// The Luminex switch window offscreen, with its service talking to fake GigaCores over loopback (plain
// HTTP: nothing listens on the HTTPS port the service is given): adding a switch, the login form, the
// tab named by the environment, the confirmations and their lock-out warning, removal, the port tiles
// across polls, the port settings sheet and the event log with its export.
#include "Support/ModelHarness.h"
#include "Support/KeychainSupport.h"
#include "Support/Screenshot.h"

#include <ctime>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTimer>

#include "Luminex/FakeLuminexSwitch.h"
#include "Switches/LuminexGroupSheet.h"
#include "Switches/LuminexGroupsTab.h"
#include "Switches/LuminexLAGSheet.h"
#include "Switches/LuminexLAGTab.h"
#include "Switches/LuminexLogin.h"
#include "Switches/LuminexProfilesSheet.h"
#include "Switches/LuminexPortSettingsSheet.h"
#include "Switches/LuminexPortTile.h"
#include "Switches/LuminexView.h"
#include "Switches/MACAddress.h"
#include "Ui/SymbolText.h"
#include "Ui/TabSelector.h"

namespace {

using Json = nlohmann::json;
using State = LuminexService::State;

class LuminexViewTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        qunsetenv("CORVALE_LUMINEX_TAB");
        makeModel();
    }
    void TearDown() override {
        view.reset();
        service.reset();
        fakes.clear();
        qunsetenv("CORVALE_LUMINEX_TAB");
        ModelTest::TearDown();
    }

    // Fakes on 127.0.0.2, .3 …, on one HTTP port, as real switches all answer on 80.
    FakeLuminex::Switch& startFake(FakeLuminex::Switch::Options options = {}) {
        const size_t n = fakes.size();
        options.address = QHostAddress(QStringLiteral("127.0.0.%1").arg(2 + n));
        options.httpPort = httpPort;
        if (n > 0) {
            char mac[18];
            std::snprintf(mac, sizeof mac, "00:50:C2:11:22:%02X", int(0x33 + n - 1));
            options.mac = mac;
            options.name = "Switch " + std::to_string(n + 1);
        }
        auto fake = std::make_unique<FakeLuminex::Switch>(options);
        EXPECT_TRUE(fake->listen()) << "the fake switch could not listen on 127.0.0." << 2 + n;
        if (n == 0) httpPort = fake->httpPort();
        fakes.push_back(std::move(fake));
        return *fakes.back();
    }

    static int unusedPort() {
        QTcpServer probe;
        probe.listen(QHostAddress("127.0.0.2"), 0);
        return probe.serverPort();
    }

    void makeService() {
        LuminexService::Options options;
        options.httpsPort = unusedPort();
        options.httpPort = httpPort;
        options.readARP = [](const std::string&) { return std::string(); };
        options.schedule = [this](std::chrono::milliseconds, std::function<void()> action) { pending.push_back(std::move(action)); };
        options.eventsFolder = folder.filePath("LuminexEvents");
        service = std::make_unique<LuminexService>(options);
    }

    void makeView() {
        if (!service) makeService();
        LuminexView::Options options;
        options.chooseFile = [this](QWidget*, const QString& proposed) {
            proposedFile = proposed;
            return chosenFile;
        };
        view = std::make_unique<LuminexView>(*model, *service, options);
        view->resize(1100, 760);
        view->show();
        view->flush();
    }

    // A switch added and polled once.
    LuminexService::Switch added(const std::string& host = "127.0.0.2") {
        const auto record = service->add(host);
        EXPECT_TRUE(eventually([&] { return settled(record.id); }, 60000));
        return saved(record.id);
    }
    bool settled(const Uuid& id) const {
        const auto state = service->state(id);
        return state && state->kind != State::Kind::loading && service->changing().count(id) == 0;
    }
    LuminexService::Switch saved(const Uuid& id) const {
        for (const auto& record : service->switches())
            if (record.id == id) return record;
        ADD_FAILURE() << "no saved switch " << id.string();
        return {};
    }
    void poll(const Uuid& id) {
        bool over = false;
        service->refresh(id, [&] { over = true; });
        ASSERT_TRUE(eventually([&] { return over; }, 60000));
        view->flush();
    }

    // This Mac's first MAC address, as the simulated Mac reports it.
    std::string ownMAC() const {
        for (const auto& info : model->services())
            if (info.hardware && info.hardware->mac)
                if (auto key = UniFi::normalizeMAC(*info.hardware->mac)) return *key;
        return {};
    }

    QMessageBox* alert() const { return view->alertBox(); }
    void answer(QMessageBox* box, const QString& button) {
        ASSERT_TRUE(box);
        for (auto* b : box->buttons())
            if (b->text() == button) {
                b->click();
                view->flush();
                return;
            }
        ADD_FAILURE() << "no button " << button.toStdString();
    }
    static QString cancelText(QMessageBox* box) { return box->button(QMessageBox::Cancel)->text(); }

    QTemporaryDir folder;
    quint16 httpPort = 0;
    std::vector<std::unique_ptr<FakeLuminex::Switch>> fakes;
    std::unique_ptr<LuminexService> service;
    std::unique_ptr<LuminexView> view;
    std::deque<std::function<void()>> pending;
    QString proposedFile, chosenFile;
};

TEST_F(LuminexViewTest, TheIntroductionShowsUntilASwitchIsAddedByItsAddress) {
    startFake();
    makeView();
    EXPECT_EQ(view->shownPage(), view->introduction());
    EXPECT_EQ(service->pollers(), 1) << "polling follows the window";

    EXPECT_FALSE(view->addNote()->isVisibleTo(view.get()));
    view->addField()->setText(QStringLiteral("stage-left.local"));
    EXPECT_FALSE(view->addButton()->isEnabled());
    QTest::keyClick(view->addField(), Qt::Key_Return);
    EXPECT_TRUE(service->switches().empty());
    // The field says why it refuses; an address with a port is refused too (a switch has its standard ports).
    EXPECT_TRUE(view->addNote()->isVisibleTo(view.get()));
    EXPECT_EQ(view->addNote()->text(), QStringLiteral("Type the switch\u2019s IPv4 address, such as 192.168.1.20."));
    view->addField()->setText(QStringLiteral("127.0.0.2:8443"));
    EXPECT_FALSE(view->addButton()->isEnabled());
    EXPECT_EQ(view->addNote()->text(), QStringLiteral("Type the address without a port: a switch is reached on ports 443 and 80."));

    view->addField()->setText(QStringLiteral(" 127.0.0.2\t"));
    EXPECT_TRUE(view->addButton()->isEnabled());
    EXPECT_FALSE(view->addNote()->isVisibleTo(view.get()));
    QTest::keyClick(view->addField(), Qt::Key_Return);
    ASSERT_EQ(service->switches().size(), 1u);
    const auto id = service->switches().front().id;
    EXPECT_EQ(service->switches().front().host, "127.0.0.2");
    EXPECT_EQ(view->controller().selected(), id);
    EXPECT_TRUE(view->addField()->text().isEmpty());
    ASSERT_TRUE(eventually([&] { return settled(id); }, 60000));
    view->flush();
    EXPECT_EQ(view->shownPage(), view->detail());
    EXPECT_EQ(view->detail()->titleText(), QStringLiteral("Stage Left"));
    EXPECT_TRUE(view->detail()->headerText().startsWith(QStringLiteral("GigaCore 16t \u00B7 127.0.0.2 \u00B7 00:50:c2:aa:bb:cc")))
        << view->detail()->headerText().toStdString();
    EXPECT_EQ(view->detail()->tiles().size(), 16u);

    // Adding or requesting an address that is saved selects it and adds nothing.
    view->controller().select(std::nullopt);
    model->setHostRequest(SidebarItem::Kind::luminex, "127.0.0.2");
    EXPECT_EQ(model->hostRequest(SidebarItem::Kind::luminex), std::nullopt) << "taken at once";
    EXPECT_EQ(view->controller().selected(), id);
    EXPECT_EQ(service->switches().size(), 1u);

    view->hide();
    EXPECT_EQ(service->pollers(), 0);
}

TEST_F(LuminexViewTest, ARefusedSavedLoginShowsTheLoginFormWithItsReason) {
    FakeLuminex::Switch::Options options;
    options.password = "s3cret";
    startFake(options);
    makeService();
    auto record = service->add("127.0.0.2");
    service->saveLogin({"admin", "wrong"}, record);
    ASSERT_TRUE(eventually([&] { return service->state(record.id) == State::needsLogin("The saved login was refused."); }, 60000));
    makeView();
    auto* form = view->login();
    ASSERT_TRUE(form);
    EXPECT_EQ(view->shownPage(), form);
    ASSERT_TRUE(form->messageLine());
    EXPECT_EQ(static_cast<SymbolText*>(form->messageLine())->text(), QStringLiteral("The saved login was refused."));
    EXPECT_EQ(form->userField()->text(), QStringLiteral("admin"));
    EXPECT_TRUE(form->passwordField()->text().isEmpty());
    form->userField()->clear();
    EXPECT_FALSE(form->logInButton()->isEnabled());
    form->userField()->setText(QStringLiteral("admin"));

    // A wrong password: a fresh form with the switch's reason, the password emptied.
    form->passwordField()->setText(QStringLiteral("nope"));
    const QPointer<LuminexLogin> first(form);
    QTest::keyClick(form->passwordField(), Qt::Key_Return);
    ASSERT_TRUE(eventually([&] {
        view->flush();
        return !first && view->login();
    }, 60000));
    EXPECT_TRUE(view->login()->passwordField()->text().isEmpty());

    view->login()->passwordField()->setText(QStringLiteral("s3cret"));
    view->login()->logInButton()->click();
    ASSERT_TRUE(eventually([&] { return service->state(record.id) == State::ready(); }, 60000));
    view->flush();
    EXPECT_EQ(view->shownPage(), view->detail());
    EXPECT_EQ(view->login(), nullptr);
    EXPECT_EQ(service->login(saved(record.id)), (LuminexService::Login{"admin", "s3cret"}));
    EXPECT_TRUE(LuminexLogin::explanation(saved(record.id)).ends_with("MAC address (00:50:c2:aa:bb:cc)."));
}

// A login the keychain refused to keep: the sentence once, on the switch it was entered for, and no key
// mark, as the login is gone after a restart.
TEST_F(LuminexViewTest, ALoginTheKeychainRefusesIsSaidOnceAndGetsNoKeyMark) {
    FakeLuminex::Switch::Options options;
    options.password = "s3cret";
    startFake(options);
    makeService();
    keychain->setStoresFail(true);
    const auto record = added();
    ASSERT_EQ(service->state(record.id), State::needsLogin());
    makeView();
    ASSERT_TRUE(view->login());
    view->login()->passwordField()->setText(QStringLiteral("s3cret"));
    view->login()->logInButton()->click();
    ASSERT_TRUE(eventually([&] { return service->state(record.id) == State::ready(); }, 60000));
    settleKeychain();
    view->flush();
    const QString sentence = QStringLiteral("The login couldn\u2019t be saved in the Keychain, so it is kept only until Vantrel quits.");
    auto* line = static_cast<SymbolText*>(view->detail()->connectionLine());
    EXPECT_TRUE(line->isVisibleTo(view.get()));
    EXPECT_EQ(line->text(), sentence);
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("loginKey")), nullptr);
    // The login still serves this run.
    poll(record.id);
    EXPECT_EQ(service->state(record.id), State::ready());

    // Said once: the next message takes its place, and it does not come back.
    service->identify(record.id, std::nullopt);
    ASSERT_TRUE(eventually([&] { return service->lastAction().has_value(); }, 60000));
    view->flush();
    EXPECT_NE(line->text(), sentence);

    // A login the keychain keeps gets its mark.
    keychain->setStoresFail(false);
    service->saveLogin({"admin", "s3cret"}, saved(record.id));
    settleKeychain();
    view->flush();
    EXPECT_NE(view->findChild<QLabel*>(QStringLiteral("loginKey")), nullptr);
}

TEST_F(LuminexViewTest, TheEnvironmentOpensTheTabItNamesExactly) {
    startFake();
    makeService();
    const auto record = added();
    qputenv("CORVALE_LUMINEX_TAB", "event log");
    makeView();
    EXPECT_EQ(view->controller().tab(), LuminexScreen::Tab::ports);
    view->hide();
    qputenv("CORVALE_LUMINEX_TAB", "Event Log");
    view->show();
    view->flush();
    EXPECT_EQ(view->controller().tab(), LuminexScreen::Tab::events);
    EXPECT_EQ(view->detail()->tabBar()->tabText(view->detail()->tabBar()->currentIndex()), QStringLiteral("Event Log"));
    // "Groups & IGMP" shows its "&": the tab titles carry no keyboard mnemonic.
    QStringList shown;
    for (int i = 0; i < view->detail()->tabBar()->count(); ++i) {
        const QString text = view->detail()->tabBar()->tabText(i);
        EXPECT_TRUE(QKeySequence::mnemonic(text).isEmpty()) << text.toStdString();
        shown << QString(text).replace(QStringLiteral("&&"), QStringLiteral("&"));
    }
    EXPECT_EQ(shown, (QStringList{"Ports", "Groups & IGMP", "Link Aggregation", "Redundancy", "Event Log"}));
    EXPECT_TRUE(view->detail()->eventList()->isVisible() || view->detail()->noEvents()->isVisible());
    (void)record;
}

TEST_F(LuminexViewTest, DisablingThePortToThisMacWarnsOfTheLockOutAndCancelSendsNothing) {
    auto& fake = startFake();
    const std::string mine = ownMAC();
    ASSERT_FALSE(mine.empty()) << "the simulated Mac reports no MAC address";
    fake.macTable = Json::array({{{"mac", UniFi::colonMAC(mine)}, {"vid", 1}, {"port_number", 3}},
                                 {{"mac", "AA:BB:CC:00:00:01"}, {"vid", 1}, {"port_number", 5}}});
    makeService();
    const auto record = added();
    makeView();
    fake.clearLog();
    auto* tile = view->detail()->tiles().at(3);
    EXPECT_TRUE(tile->data().mine);
    auto* menu = tile->menu();
    ASSERT_EQ(menu->actions().front()->text(), QStringLiteral("Disable Port\u2026"));
    menu->actions().front()->trigger();
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->text(), QStringLiteral("Disable port 3?"));
    EXPECT_EQ(alert()->informativeText(),
              QStringLiteral("This Mac reaches the switch through this port \u2014 disabling it cuts Vantrel (and you) off "
                             "from the switch."));
    answer(alert(), cancelText(alert()));
    EXPECT_FALSE(view->controller().confirm());
    QCoreApplication::processEvents();
    EXPECT_TRUE(fake.writes().isEmpty()) << fake.writes().join(", ").toStdString();

    // Another port: the ordinary message; confirming disables it.
    view->detail()->tiles().at(5)->menu()->actions().front()->trigger();
    EXPECT_EQ(alert()->informativeText(), QStringLiteral("Everything on this port loses its network connection."));
    answer(alert(), QStringLiteral("Disable"));
    ASSERT_TRUE(eventually([&] { return !fake.writes().isEmpty() && settled(record.id); }, 60000));
    ASSERT_TRUE(eventually([&] {
        view->flush();
        return !view->detail()->tiles().at(5)->data().port.enabled;
    }, 60000));
}

TEST_F(LuminexViewTest, RemovingASwitchSelectsTheFirstOneLeft) {
    startFake();
    startFake();
    startFake();
    makeService();
    const auto a = added("127.0.0.2");
    const auto b = added("127.0.0.3");
    const auto c = added("127.0.0.4");
    makeView();
    view->controller().select(b.id);
    view->flush();
    EXPECT_EQ(view->switchList()->count(), 3);
    view->controller().raise(LuminexScreen::Pending::remove(c.id));
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->text(), QStringLiteral("Remove this switch from Vantrel?"));
    answer(alert(), QStringLiteral("Remove"));
    EXPECT_EQ(service->switches().size(), 2u);
    EXPECT_EQ(view->controller().selected(), a.id) << "the first switch left, though another was selected";
    EXPECT_EQ(view->switchList()->count(), 2);
    view->controller().raise(LuminexScreen::Pending::remove(a.id));
    answer(alert(), QStringLiteral("Remove"));
    view->controller().raise(LuminexScreen::Pending::remove(b.id));
    answer(alert(), QStringLiteral("Remove"));
    EXPECT_EQ(view->controller().selected(), std::nullopt);
    EXPECT_EQ(view->shownPage(), view->introduction());
}

TEST_F(LuminexViewTest, TilesAndTheirStatisticsPopoverLastAcrossPolls) {
    auto& fake = startFake();
    makeService();
    const auto record = added();
    makeView();
    auto* tile = view->detail()->tiles().at(1);
    tile->showStats();
    ASSERT_TRUE(tile->statsPopover());
    ASSERT_TRUE(eventually([&] { return tile->statsPopover()->isVisible(); }));
    fake.ports[1]["counters"]["rx_frames"] = 1234567;
    poll(record.id);
    poll(record.id);
    EXPECT_EQ(view->detail()->tiles().at(1), tile) << "the tile is kept";
    EXPECT_TRUE(tile->statsPopover()->isVisible());
    bool shown = false;
    for (auto* label : tile->statsPopover()->findChildren<QLabel*>())
        if (label->text() == QLocale().toString(1234567)) shown = true;
    EXPECT_TRUE(shown) << "the popover follows the new counters";
}

TEST_F(LuminexViewTest, ThePortSheetTowardThisMacAsksFirstAndAFailedWriteKeepsItOpen) {
    auto& fake = startFake();
    const std::string mine = ownMAC();
    ASSERT_FALSE(mine.empty());
    fake.macTable = Json::array({{{"mac", UniFi::colonMAC(mine)}, {"vid", 1}, {"port_number", 2}}});
    makeService();
    const auto record = added();
    makeView();
    view->controller().editPort(LuminexViewController::PortRef{record.id, 2});
    auto* sheet = view->portSheet();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(sheet->loaded());
    EXPECT_TRUE(sheet->towardThisMac());
    EXPECT_EQ(sheet->applyButton()->text(), QStringLiteral("Apply"));

    sheet->groupPicker()->setCurrentIndex(sheet->groupPicker()->findData(QStringLiteral("none")));
    EXPECT_FALSE(sheet->lockOutWarning()->isHidden());
    EXPECT_EQ(sheet->applyButton()->text(), QStringLiteral("Apply Anyway\u2026"));
    sheet->nameField()->setText(QStringLiteral("Lectern"));
    emit sheet->nameField()->textEdited(QStringLiteral("Lectern"));

    fake.clearLog();
    fake.failPath("/ports/port/2/legend", 500);
    sheet->applyButton()->click();
    ASSERT_TRUE(sheet->riskAlert());
    EXPECT_EQ(sheet->riskAlert()->text(), QStringLiteral("Change this port?"));
    EXPECT_EQ(sheet->riskAlert()->informativeText(),
              QStringLiteral("If this Mac's connection doesn't survive the change, you'll need another path to the switch "
                             "to undo it."));
    for (auto* b : sheet->riskAlert()->buttons())
        if (b->text() == QStringLiteral("Apply")) b->click();
    ASSERT_TRUE(eventually([&] { return !sheet->busy(); }, 60000));
    EXPECT_EQ(view->portSheet(), sheet) << "a failed write keeps the sheet open";
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("Lectern"));
    for (const auto& write : fake.writes()) EXPECT_FALSE(write.contains(QStringLiteral("member_of"))) << write.toStdString();
    EXPECT_EQ(service->state(record.id)->kind, State::Kind::failed) << "the refused name write is reported";
}

TEST_F(LuminexViewTest, TheEventListShowsTheNewestThousandAndTheExportHoldsThemAll) {
    startFake();
    makeService();
    const auto record = added();
    const auto file = folder.filePath("events.json");
    // 1,500 events, oldest first, the way the service stores them.
    std::vector<Luminex::Event> events;
    for (int i = 0; i < 1500; ++i)
        events.push_back(Luminex::Event::make(700000000.0 + i, Luminex::Event::Level::info,
                                              i % 2 ? std::optional<std::int64_t>(i % 16 + 1) : std::nullopt,
                                              "Event \"" + std::to_string(i) + "\", with a comma", [] { return Uuid::random(); }));
    const auto bytes = Luminex::encodeEvents(events);
    ASSERT_TRUE(bytes);
    service.reset();
    ASSERT_TRUE(QDir().mkpath(folder.filePath("LuminexEvents")));
    {
        QFile out(folder.filePath("LuminexEvents/" + QString::fromStdString(record.id.string()) + ".json"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes->data(), qint64(bytes->size()));
    }
    makeService();
    qputenv("CORVALE_LUMINEX_TAB", "Event Log");
    makeView();
    ASSERT_TRUE(eventually([&] {
        view->flush();
        return view->detail()->eventModel()->rowCount() > 0;
    }, 60000));
    auto* list = view->detail()->eventModel();
    ASSERT_EQ(list->rowCount(), 1000);
    EXPECT_EQ(list->at(0).text, events.back().text);
    EXPECT_EQ(list->at(999).text, events[500].text);
    EXPECT_TRUE(view->detail()->exportButton()->isEnabled());

    chosenFile = folder.filePath("out.csv");
    view->detail()->exportEvents();
    EXPECT_EQ(proposedFile, QStringLiteral("Stage Left events.csv"));
    const auto python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    ASSERT_FALSE(python.isEmpty()) << "python3 is needed to read the CSV";
    QProcess reader;
    reader.start(python, {QStringLiteral("-c"), QStringLiteral("import csv,sys\n"
                                                               "rows=list(csv.reader(open(sys.argv[1],newline='',encoding='utf-8')))\n"
                                                               "print(len(rows)); print(rows[0]); print(rows[1][1]); print(rows[1][4]); "
                                                               "print(rows[-1][4]); print(repr(rows[1][3]))"),
                                 chosenFile});
    ASSERT_TRUE(reader.waitForFinished(60000));
    const auto lines = QString::fromUtf8(reader.readAllStandardOutput()).split('\n');
    ASSERT_GE(lines.size(), 6) << reader.readAllStandardError().toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("1501"));
    EXPECT_EQ(lines[1], QStringLiteral("['time', 'switch', 'level', 'port', 'event']"));
    EXPECT_EQ(lines[2], QStringLiteral("Stage Left"));
    EXPECT_EQ(lines[3], QString::fromStdString(events.front().text)) << "oldest first";
    EXPECT_EQ(lines[4], QString::fromStdString(events.back().text));
    EXPECT_EQ(lines[5], QStringLiteral("''")) << "no port, an empty field";

    // A write that fails says so: a folder stands where the file would go.
    chosenFile = folder.filePath("a-folder.csv");
    ASSERT_TRUE(QDir().mkpath(chosenFile));
    view->detail()->exportEvents();
    auto* failed = view->detail()->findChild<QMessageBox*>(QStringLiteral("luminexExportFailed"));
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->text(), QStringLiteral("Couldn't save \u201Ca-folder.csv\u201D."));
    EXPECT_FALSE(failed->informativeText().isEmpty());
    failed->close();

    // Clearing asks first, then empties the tab.
    view->detail()->clearButton()->click();
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->text(), QStringLiteral("Clear this switch's event log?"));
    answer(alert(), QStringLiteral("Clear"));
    view->flush();
    EXPECT_EQ(list->rowCount(), 0);
    EXPECT_FALSE(view->detail()->exportButton()->isEnabled());
    EXPECT_FALSE(view->detail()->noEvents()->isHidden());
}

// An event's time is written the user's way: the month by its name, and the clock of the locale with
// seconds, twelve-hour with its day period where the locale counts so.
TEST(LuminexEventLog, TheTimeFollowsTheLocale) {
    const QLocale before;
    const struct {
        QLocale locale;
        QString shown;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral("Mar 5, 2024 3:04:07 PM   Port 3 is up")},
        {QLocale(QLocale::German, QLocale::Germany), QStringLiteral("5. M\u00E4rz 2024 15:04:07   Port 3 is up")},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), QStringLiteral("5 Mar 2024 15:04:07   Port 3 is up")},
    };
    // 15:04:07 on this machine's clock, whatever its zone.
    const QDateTime at(QDate(2024, 3, 5), QTime(15, 4, 7));
    const Luminex::Event event = Luminex::Event::make(double(at.toSecsSinceEpoch()) - Luminex::referenceDateUnixSeconds,
                                                      Luminex::Event::Level::info, 3, "Port 3 is up", [] { return Uuid::random(); });
    for (const auto& c : cases) {
        QLocale::setDefault(c.locale);
        LuminexEventModel model;
        model.setEvents({event});
        // Newer locale data puts a narrow no-break space before the day period.
        const QString shown = model.data(model.index(0), Qt::DisplayRole).toString().replace(QChar(0x202F), QLatin1Char(' '));
        EXPECT_EQ(shown, c.shown) << c.locale.name().toStdString();
    }
    QLocale::setDefault(before);
}

TEST_F(LuminexViewTest, RLinkXIsTurnedOffOnlyAfterAskingAndOnAtOnce) {
    auto& fake = startFake();
    makeService();
    const auto record = added();
    makeView();
    view->controller().setTab(LuminexScreen::Tab::redundancy);
    view->flush();
    auto* button = view->detail()->redundancyPage()->findChild<QPushButton*>(QStringLiteral("rlinkxButton"));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), QStringLiteral("Turn Off\u2026"));
    fake.clearLog();
    button->click();
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->text(), QStringLiteral("Turn RLinkX off?"));
    answer(alert(), QStringLiteral("Turn Off"));
    ASSERT_TRUE(eventually([&] {
        view->flush();
        auto* b = view->detail()->redundancyPage()->findChild<QPushButton*>(QStringLiteral("rlinkxButton"));
        return b && b->text() == QStringLiteral("Turn On") && settled(record.id);
    }, 60000));
    ASSERT_EQ(fake.writes().size(), 1);
    fake.clearLog();
    view->detail()->redundancyPage()->findChild<QPushButton*>(QStringLiteral("rlinkxButton"))->click();
    EXPECT_FALSE(alert()) << "turning it on asks nothing";
    ASSERT_TRUE(eventually([&] { return fake.rlinkxEnabled && settled(record.id); }, 60000));
}

TEST_F(LuminexViewTest, AnIGMPSwitchWritesTheWholeSettingsAndWaitsForItsWrite) {
    auto& fake = startFake();
    fake.groups[21] = {{"group_id", 21}, {"name", "Video"}, {"vid", 21}, {"color", "#3498DB"}, {"predefined", false},
                       {"allow_config", false},
                       {"igmp", {{"snooping", true}, {"querier", false}, {"fast_leave", false}, {"unknown_flooding", false},
                                 {"querier_ip_mode", "secondary"}}}};
    makeService();
    const auto record = added();
    qputenv("CORVALE_LUMINEX_TAB", "Groups & IGMP");
    makeView();
    auto* tab = view->detail()->groupsTab();
    ASSERT_TRUE(tab->isVisible());
    auto* card = tab->groupCard(21);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->findChild<QLabel*>(QStringLiteral("ports"))->text(), QStringLiteral("no ports"));
    EXPECT_TRUE(card->findChild<QPushButton*>(QStringLiteral("delete"))) << "not predefined";
    EXPECT_FALSE(tab->groupCard(10)->findChild<QPushButton*>(QStringLiteral("delete"))) << "predefined";
    EXPECT_EQ(tab->groupCard(10)->findChild<QLabel*>(QStringLiteral("ports"))->text(), QStringLiteral("ports 1, 2, 3, 4, 5, 6, 7, 8"));
    EXPECT_EQ(tab->groupCard(10)->findChild<QLabel*>(QStringLiteral("snooping-status"))->text(),
              QStringLiteral("Another querier is active \u00B7 active querier 10.0.10.1 \u00B7 2 multicast groups \u00B7 router ports 16"));
    EXPECT_FALSE(card->findChild<QComboBox*>(QStringLiteral("querierMode"))->isEnabled()) << "the querier is off";
    EXPECT_TRUE(view->detail()->findChild<QWidget*>(QStringLiteral("trunk-1")));

    fake.clearLog();
    auto* snooping = card->findChild<QCheckBox*>(QStringLiteral("snooping"));
    snooping->click();
    EXPECT_TRUE(view->controller().igmpBusy(record.id, 21));
    view->flush();
    // The row is drawn again: its switches show the switch's values and wait for the write.
    card = tab->groupCard(21);
    for (const char* name : {"snooping", "querier", "fastLeave", "unknownFlooding"})
        EXPECT_FALSE(card->findChild<QCheckBox*>(QString::fromUtf8(name))->isEnabled()) << name;
    EXPECT_TRUE(card->findChild<QCheckBox*>(QStringLiteral("snooping"))->isChecked()) << "until the switch says otherwise";
    card->findChild<QCheckBox*>(QStringLiteral("fastLeave"))->click();  // disabled: nothing happens
    ASSERT_TRUE(eventually([&] { return !view->controller().igmpBusy(record.id, 21); }, 60000));
    ASSERT_EQ(fake.writes().size(), 1) << fake.writes().join(", ").toStdString();
    EXPECT_EQ(fake.writes().front(),
              QStringLiteral("PUT /api/groups/group/21/igmp {\"fast_leave\":false,\"querier\":false,\"querier_ip_mode\":\"secondary\","
                             "\"snooping\":false,\"unknown_flooding\":false}"));
    view->flush();
    card = tab->groupCard(21);
    EXPECT_FALSE(card->findChild<QCheckBox*>(QStringLiteral("snooping"))->isChecked()) << "the new value read back";
    EXPECT_TRUE(card->findChild<QCheckBox*>(QStringLiteral("fastLeave"))->isEnabled());

    // Deleting asks first.
    card->findChild<QPushButton*>(QStringLiteral("delete"))->click();
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->text(), QStringLiteral("Delete group 21?"));
    answer(alert(), cancelText(alert()));
}

TEST_F(LuminexViewTest, TheGroupSheetCreatesAtTheLowestFreeNumberAndEditsWithTheCustomQuerier) {
    auto& fake = startFake();
    fake.groups[21] = {{"group_id", 21}, {"name", "Video"}, {"vid", 21}, {"color", "#1abc9c"}, {"predefined", false},
                       {"allow_config", true},
                       {"igmp", {{"snooping", true}, {"querier", true}, {"fast_leave", false}, {"unknown_flooding", false},
                                 {"querier_ip_mode", "custom"}, {"querier_ip", "10.0.0.2"}}}};
    makeService();
    const auto record = added();
    makeView();
    view->controller().editGroup(LuminexViewController::GroupRef{record.id, std::nullopt});
    auto* sheet = view->groupSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->titleLabel()->text(), QStringLiteral("New Group"));
    EXPECT_EQ(sheet->numberField()->text(), QStringLiteral("22"));
    EXPECT_FALSE(sheet->customField()->isVisible());
    EXPECT_FALSE(sheet->confirmButton()->isEnabled());
    sheet->numberField()->setText(QStringLiteral("+21"));
    sheet->nameField()->setText(QStringLiteral("  Stage  "));
    sheet->vidField()->setText(QStringLiteral("100"));
    EXPECT_FALSE(sheet->confirmButton()->isEnabled()) << "21 is taken";
    sheet->numberField()->setText(QStringLiteral("023"));
    ASSERT_TRUE(sheet->confirmButton()->isEnabled());
    EXPECT_EQ(sheet->confirmButton()->text(), QStringLiteral("Create"));
    fake.clearLog();
    sheet->confirmButton()->click();
    ASSERT_TRUE(eventually([&] { return !view->groupSheet(); }, 60000));
    ASSERT_EQ(fake.writes().size(), 1);
    EXPECT_TRUE(fake.writes().front().startsWith(QStringLiteral("POST /api/groups/group {\"allow_config\":false,")))
        << fake.writes().front().toStdString();
    EXPECT_TRUE(fake.writes().front().contains(QStringLiteral("\"group_id\":23,\"name\":\"Stage\",\"vid\":100")))
        << fake.writes().front().toStdString();
    EXPECT_EQ(view->controller().groupEdit(), std::nullopt);

    // Editing group 21: its fields, the access warning, and the custom querier written after the group.
    view->controller().editGroup(LuminexViewController::GroupRef{record.id, 21});
    sheet = view->groupSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->titleLabel()->text(), QStringLiteral("Group 21"));
    EXPECT_FALSE(sheet->numberField()->isVisible());
    EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("Video"));
    EXPECT_EQ(sheet->colorButton()->text(), QStringLiteral("#1ABC9C"));
    EXPECT_EQ(sheet->customField()->text(), QStringLiteral("10.0.0.2"));
    EXPECT_TRUE(sheet->accessWarning()->isHidden());
    sheet->allowConfigToggle()->setChecked(false);
    EXPECT_FALSE(sheet->accessWarning()->isHidden());
    sheet->allowConfigToggle()->setChecked(true);
    EXPECT_TRUE(sheet->accessWarning()->isHidden());
    sheet->customField()->setText(QStringLiteral("10.0.0.3"));
    fake.clearLog();
    sheet->confirmButton()->click();
    ASSERT_TRUE(eventually([&] { return !view->groupSheet(); }, 60000));
    ASSERT_EQ(fake.writes().size(), 1) << "nothing else changed, the colour compared without case: "
                                       << fake.writes().join(", ").toStdString();
    EXPECT_TRUE(fake.writes().front().startsWith(QStringLiteral("PUT /api/groups/group/21/igmp")));
    EXPECT_TRUE(fake.writes().front().contains(QStringLiteral("\"querier_ip\":\"10.0.0.3\"")));
}

TEST_F(LuminexViewTest, ANewAggregationTakesTheNextNumberAndAsksBeforeMovingThisMacsPort) {
    auto& fake = startFake();
    const std::string mine = ownMAC();
    ASSERT_FALSE(mine.empty());
    fake.macTable = Json::array({{{"mac", UniFi::colonMAC(mine)}, {"vid", 1}, {"port_number", 3}}});
    makeService();
    const auto record = added();
    qputenv("CORVALE_LUMINEX_TAB", "Link Aggregation");
    makeView();
    auto* tab = view->detail()->lagsTab();
    ASSERT_TRUE(tab->isVisible());
    ASSERT_TRUE(tab->lagCard(1));
    EXPECT_EQ(tab->lagCard(1)->findChild<QLabel*>(QStringLiteral("title"))->text(),
              QStringLiteral("Aggregation 1 \u00B7 logical port 101"));
    EXPECT_TRUE(tab->emptyText()->isHidden());

    tab->findChild<QPushButton*>(QStringLiteral("newLAG"))->click();
    auto* sheet = view->lagSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->titleLabel()->text(), QStringLiteral("New Link Aggregation"));
    EXPECT_EQ(sheet->numberField()->text(), QStringLiteral("2"));
    ASSERT_TRUE(sheet->portBox(15));
    EXPECT_FALSE(sheet->portBox(15)->isEnabled()) << "in aggregation 1";
    EXPECT_EQ(sheet->portBox(15)->toolTip(), QStringLiteral("In another aggregation"));
    EXPECT_EQ(sheet->portBox(3)->text(), QStringLiteral("3 \u2302"));
    sheet->portBox(2)->setChecked(true);
    EXPECT_FALSE(sheet->confirmButton()->isEnabled()) << "one port";
    sheet->portBox(3)->setChecked(true);
    EXPECT_TRUE(sheet->confirmButton()->isEnabled());
    EXPECT_FALSE(sheet->towardWarning()->isHidden());

    fake.clearLog();
    sheet->confirmButton()->click();
    ASSERT_TRUE(sheet->riskAlert());
    EXPECT_EQ(sheet->riskAlert()->text(), QStringLiteral("Change the link this Mac uses?"));
    sheet->riskAlert()->button(QMessageBox::Cancel)->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(fake.writes().isEmpty());
    EXPECT_EQ(view->lagSheet(), sheet) << "Cancel keeps the sheet and its choices";
    EXPECT_EQ(sheet->members(), (std::set<std::int64_t>{2, 3}));

    sheet->portBox(3)->setChecked(false);
    sheet->portBox(4)->setChecked(true);
    EXPECT_TRUE(sheet->towardWarning()->isHidden());
    sheet->confirmButton()->click();
    EXPECT_FALSE(sheet->riskAlert());
    ASSERT_TRUE(eventually([&] { return !view->lagSheet(); }, 60000));
    ASSERT_EQ(fake.writes().size(), 1);
    EXPECT_EQ(fake.writes().front(),
              QStringLiteral("POST /api/ports/lags/config {\"enabled\":true,\"id\":2,\"lag_type\":\"lacp\",\"members\":[2,4]}"));
    view->flush();
    EXPECT_TRUE(view->detail()->lagsTab()->lagCard(2));

    // Removing asks first.
    view->detail()->lagsTab()->lagCard(2)->findChild<QPushButton*>(QStringLiteral("remove"))->click();
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->text(), QStringLiteral("Remove link aggregation 2?"));
    answer(alert(), cancelText(alert()));
}

TEST_F(LuminexViewTest, ProfilesAreSavedUnderANameAndRecalled) {
    auto& fake = startFake();
    makeService();
    const auto record = added();
    makeView();
    view->detail()->switchMenu()->actions().at(1)->trigger();
    auto* sheet = view->profilesSheet();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(eventually([&] { return sheet->loaded(); }, 60000));
    ASSERT_EQ(sheet->profiles().size(), 4u);
    EXPECT_FALSE(sheet->row(0)->findChild<QPushButton*>(QStringLiteral("save"))->isEnabled()) << "protected";
    EXPECT_TRUE(sheet->row(0)->findChild<QWidget*>(QStringLiteral("lock")));
    EXPECT_FALSE(sheet->row(2)->findChild<QPushButton*>(QStringLiteral("recall"))->isEnabled()) << "empty";
    EXPECT_EQ(sheet->row(2)->findChild<QLabel*>(QStringLiteral("name"))->text(), QStringLiteral("Empty"));

    sheet->row(2)->findChild<QPushButton*>(QStringLiteral("save"))->click();
    ASSERT_TRUE(sheet->saveDialog());
    EXPECT_EQ(sheet->saveDialog()->windowTitle(), QStringLiteral("Save current settings to slot 3?"));
    EXPECT_TRUE(sheet->saveName()->text().isEmpty());
    sheet->saveName()->setText(QStringLiteral("Show B "));
    fake.clearLog();
    sheet->saveDialog()->accept();
    ASSERT_TRUE(eventually([&] {
        // The switch's reply is read with its blanks trimmed; the name went as typed.
        return sheet->profiles().size() == 4 && sheet->profiles()[2].name == std::optional<std::string>("Show B");
    }, 60000));
    EXPECT_EQ(fake.writes().front(), QStringLiteral("PUT /api/config/profiles/2/save {\"name\":\"Show B \"}"));
    EXPECT_TRUE(sheet->row(2)->findChild<QPushButton*>(QStringLiteral("recall"))->isEnabled());

    sheet->row(2)->findChild<QPushButton*>(QStringLiteral("recall"))->click();
    ASSERT_TRUE(sheet->recallAlert());
    EXPECT_EQ(sheet->recallAlert()->text(), QStringLiteral("Recall \u201CShow B\u201D?"));
    fake.clearLog();
    for (auto* b : sheet->recallAlert()->buttons())
        if (b->text() == QStringLiteral("Recall")) b->click();
    ASSERT_TRUE(eventually([&] { return !view->profilesSheet(); }, 60000));
    EXPECT_EQ(fake.writes().front(), QStringLiteral("PUT /api/config/profiles/2/recall {\"keep_ip\":true,\"wait\":0}"));
    EXPECT_FALSE(view->controller().showProfiles());
    (void)record;
}

// Not part of the suite (disabled); it saves PNGs into $VANTREL_SHOT_DIR.
// Measured by hand, not part of the suite (disabled); run it under Xvfb as scripts/screenshot-luminex does,
// with --gtest_also_run_disabled_tests --gtest_filter='*PortGridAndEventList*'. A 52-port switch polled
// twenty times while its ports change, then its 1,000-row event log shown and scrolled through: the longest
// time the event loop was held, and the main thread's time per poll.
TEST_F(LuminexViewTest, DISABLED_BenchmarkPortGridAndEventList) {
    FakeLuminex::Switch::Options options;
    options.portCount = 52;
    auto& fake = startFake(options);
    makeService();
    const auto record = added();
    std::vector<Luminex::Event> events;
    for (int i = 0; i < 1200; ++i)
        events.push_back(Luminex::Event::make(700000000.0 + i, Luminex::Event::Level::info,
                                              std::optional<std::int64_t>(i % 52 + 1), "Port " + std::to_string(i % 52 + 1) + " link down",
                                              [] { return Uuid::random(); }));
    const auto bytes = Luminex::encodeEvents(events);
    ASSERT_TRUE(bytes);
    service.reset();
    ASSERT_TRUE(QDir().mkpath(folder.filePath("LuminexEvents")));
    {
        QFile out(folder.filePath("LuminexEvents/" + QString::fromStdString(record.id.string()) + ".json"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes->data(), qint64(bytes->size()));
    }
    makeService();
    makeView();
    ASSERT_TRUE(eventually([&] { return settled(record.id); }, 60000));
    view->flush();

    const auto threadMs = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
    };
    QElapsedTimer sinceTick;
    qint64 longest = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] { longest = std::max(longest, sinceTick.restart()); });
    sinceTick.start();
    tick.start();
    const double before = threadMs();
    for (int round = 0; round < 20; ++round) {
        fake.apply((round % 2 ? "link-up " : "link-down ") + std::to_string(round % 52 + 1));
        poll(record.id);
    }
    const double perPoll = (threadMs() - before) / 20;
    const qint64 pollStall = longest;

    longest = 0;
    sinceTick.restart();
    const double beforeList = threadMs();
    view->detail()->tabBar()->setCurrentIndex(view->detail()->tabBar()->count() - 1);
    view->flush();
    ASSERT_TRUE(eventually([&] { return view->detail()->eventModel()->rowCount() == 1000; }, 60000));
    QScrollBar* bar = view->detail()->eventList()->verticalScrollBar();
    for (int step = 0; step <= 20; ++step) {
        bar->setValue(bar->maximum() * step / 20);
        QCoreApplication::processEvents();
    }
    const double listMs = threadMs() - beforeList;
    tick.stop();
    std::printf("52-port grid, 20 polls: main thread %.1f ms per poll, longest event-loop gap %lld ms\n"
                "1,000-row event log shown and scrolled: main thread %.1f ms, longest event-loop gap %lld ms\n",
                perPoll, static_cast<long long>(pollStall), listMs, static_cast<long long>(longest));
}

class LuminexScreenshots : public LuminexViewTest {
protected:
    void save(QWidget& widget, const char* name) {
        view->flush();
        QCoreApplication::processEvents();
        const QString dir = qEnvironmentVariable("VANTREL_SHOT_DIR", QDir::tempPath());
        EXPECT_TRUE(saveScreenshot(widget, dir + "/" + name));
    }
};

TEST_F(LuminexScreenshots, DISABLED_Window) {
    // The introduction, with no switch saved.
    auto& first = startFake();
    const std::string mine = ownMAC();
    first.macTable = Json::array({{{"mac", UniFi::colonMAC(mine)}, {"vid", 1}, {"port_number", 2}},
                                  {{"mac", "AA:BB:CC:00:00:01"}, {"vid", 1}, {"port_number", 5}},
                                  {{"mac", "AA:BB:CC:00:00:02"}, {"vid", 20}, {"port_number", 5}}});
    for (const char* scenario : {"poe-fault 4 ovlo", "stp-port 3 discarding", "rlinkx-port 15 redundant",
                                 "power-message Power supply 2 has failed and the switch runs on one supply",
                                 "status warning Fan speed low", "duplicate-ip 10.0.0.50 00:11:22:33:44:55"})
        EXPECT_TRUE(first.apply(scenario)) << scenario;
    first.ports[1]["legend"] = "A very long port legend";
    FakeLuminex::Switch::Options locked;
    locked.password = "s3cret";
    startFake(locked);
    makeView();
    save(*view, "luminex-introduction.png");
    view.reset();

    // Three switches: ready, needing a login, and one that does not answer.
    const auto ready = added("127.0.0.2");
    added("127.0.0.3");
    const auto silent = service->add("127.0.0.9");
    EXPECT_TRUE(eventually([&] { return settled(silent.id); }, 60000));
    makeView();
    view->controller().select(ready.id);
    poll(ready.id);
    save(*view, "luminex-ports.png");

    auto* tile = view->detail()->tiles().at(1);
    tile->showStats();
    save(*view, "luminex-statistics.png");
    EXPECT_TRUE(saveScreenshot(*tile->statsPopover(), qEnvironmentVariable("VANTREL_SHOT_DIR", QDir::tempPath()) + "/luminex-statistics-popover.png"));
    tile->statsPopover()->hide();

    view->detail()->tiles().at(2)->menu()->actions().front()->trigger();
    ASSERT_TRUE(alert());
    save(*alert(), "luminex-disable-lockout.png");
    answer(alert(), cancelText(alert()));

    view->controller().editPort(LuminexViewController::PortRef{ready.id, 2});
    auto* sheet = view->portSheet();
    ASSERT_TRUE(sheet);
    sheet->groupPicker()->setCurrentIndex(sheet->groupPicker()->findData(QStringLiteral("none")));
    save(*sheet, "luminex-port-sheet.png");
    sheet->reject();

    view->controller().setTab(LuminexScreen::Tab::groups);
    save(*view, "luminex-groups.png");
    view->controller().editGroup(LuminexViewController::GroupRef{ready.id, 1});
    ASSERT_TRUE(view->groupSheet());
    view->groupSheet()->allowConfigToggle()->setChecked(false);
    save(*view->groupSheet(), "luminex-group-sheet.png");
    view->groupSheet()->reject();
    view->controller().setTab(LuminexScreen::Tab::lags);
    save(*view, "luminex-lags.png");
    view->controller().editLAG(LuminexViewController::LAGRef{ready.id, std::nullopt});
    ASSERT_TRUE(view->lagSheet());
    view->lagSheet()->portBox(1)->setChecked(true);
    view->lagSheet()->portBox(2)->setChecked(true);
    save(*view->lagSheet(), "luminex-lag-sheet.png");
    view->lagSheet()->reject();
    view->controller().setTab(LuminexScreen::Tab::redundancy);
    save(*view, "luminex-redundancy.png");
    view->controller().setShowProfiles(true);
    ASSERT_TRUE(view->profilesSheet());
    EXPECT_TRUE(eventually([&] { return view->profilesSheet()->loaded(); }, 60000));
    save(*view->profilesSheet(), "luminex-profiles.png");
    view->profilesSheet()->reject();

    for (const char* scenario : {"link-down 3", "poe-fault 6 short", "flaps 2 3"}) first.apply(scenario);
    poll(ready.id);
    view->controller().setTab(LuminexScreen::Tab::events);
    save(*view, "luminex-event-log.png");

    view->controller().select(service->switches().at(1).id);
    save(*view, "luminex-login.png");
    view->controller().select(silent.id);
    save(*view, "luminex-failed.png");
}

}  // namespace
