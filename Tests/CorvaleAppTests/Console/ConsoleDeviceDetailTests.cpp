// The device detail offscreen: sending from the grid to a loopback device, the log, the command editor,
// and learning the MAC address with a fake ARP tool and a fake ping.
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QListView>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "Console/CommandEditorSheet.h"
#include "Console/CommandGridButton.h"
#include "Console/ConsoleDeviceDetail.h"
#include "Platform/DevicePassword.h"
#include "Ui/StateColors.h"
#include "ConsoleViewTestSupport.h"
#include "Support/KeychainSupport.h"
#include "Support/WheelSupport.h"
#include "Ui/WheelGuard.h"

namespace {

class DetailTest : public ConsoleViewTest {
protected:
    ConsoleDeviceDetail& open(const ConsoleDevice& d) {
        makeModel();
        model->setConsoleDevices({d});
        detail = std::make_unique<ConsoleDeviceDetail>(*model, *model->consoleBinding(d.id), model->console()->session(d.id),
                                                       learning());
        detail->resize(760, 560);
        detail->show();
        settleKeychain();  // the password, read on appearing
        return *detail;
    }
    ConsoleDevice current() const { return model->consoleDevices().front(); }
    // Waits until every learning run asked for so far has ended, and the passwords it filed are stored.
    bool learnt() {
        const bool ended = eventually([this] { return !detail->learner()->busy(); });
        settleKeychain();
        return ended;
    }

    std::unique_ptr<ConsoleDeviceDetail> detail;
};

TEST_F(DetailTest, AGridButtonSendsToTheDeviceAndTheLogShowsTheArrow) {
    TcpPeer peer;
    auto d = device("Projector", "127.0.0.1", peer.port());
    d.commands = {textCommand("Power on", "PWR ON"), textCommand("Broken", "")};
    d.commands[1].format = ConsolePayload::Format::hex;
    d.commands[1].payload = "AA 1";
    auto& view = open(d);
    const auto buttons = view.commandButtons();
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[0]->toolTip(), "PWR ON\\r");
    EXPECT_FALSE(buttons[1]->isEnabled());  // its payload does not encode

    buttons[0]->click();
    ASSERT_TRUE(waitFor([&] { return peer.received() == "PWR ON\r"; })) << peer.received().toStdString();
    ASSERT_TRUE(waitFor([&] {
        const auto lines = spokenLog(view.logList());
        return std::find(lines.begin(), lines.end(), "\u2192 PWR ON\\r") != lines.end();
    }));
    EXPECT_EQ(view.statusPill()->text(), "Connected");
    EXPECT_EQ(view.connectButton()->text(), "Disconnect");
    view.connectButton()->click();
    ASSERT_TRUE(waitFor([&] { return view.statusPill()->text() == "Not connected"; }));
    EXPECT_EQ(view.connectButton()->text(), "Connect");
}

// The header names the address the connection goes to; a host typed meanwhile waits for the next Connect
// and is never shown as the connected one.
// Scrolling the settings and the command grid passes the pointer over the Login box: the wheel scrolls the
// area and never changes how the device logs in.
TEST_F(DetailTest, TheWheelOverTheLoginBoxScrollsAndChangesNothing) {
    const WheelGuard guard;  // as the application makes it at start-up, before any window
    auto d = device("Projector", "10.0.0.5", 23);
    for (int i = 1; i <= 40; ++i) d.commands.push_back(textCommand("Cue", "GO"));
    auto& view = open(d);
    QComboBox* login = nullptr;
    for (auto* box : view.findChildren<QComboBox*>())
        if (box->findText(QStringLiteral("OBS WebSocket")) >= 0) login = box;
    ASSERT_TRUE(login);
    ASSERT_EQ(login->currentText(), "None");
    QScrollBar* bar = view.findChild<QScrollArea*>(QStringLiteral("upperScroll"))->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    ASSERT_EQ(bar->value(), 0);
    const ConsoleDevice before = current();
    const QByteArray saved = readLibrary();

    WheelSupport::turn(login);
    EXPECT_GT(bar->value(), 0);
    EXPECT_EQ(login->currentText(), "None");
    EXPECT_EQ(current(), before);
    EXPECT_EQ(readLibrary(), saved);
}

TEST_F(DetailTest, TheHeaderNamesTheAddressOfTheOpenConnection) {
    TcpPeer peer;
    auto& view = open(device("Projector", "127.0.0.1", peer.port()));
    EXPECT_FALSE(view.connectionAddress()->isVisible()) << "nothing is connected yet";
    view.connectButton()->click();
    ASSERT_TRUE(waitFor([&] { return view.statusPill()->text() == "Connected"; }));
    const QString connected = QStringLiteral("127.0.0.1:%1").arg(peer.port());
    EXPECT_TRUE(view.connectionAddress()->isVisible());
    EXPECT_EQ(view.connectionAddress()->text(), connected);

    view.hostField()->selectAll();
    QTest::keyClicks(view.hostField(), "127.0.0.9");
    EXPECT_EQ(current().host, "127.0.0.9");
    EXPECT_EQ(view.statusPill()->text(), "Connected");
    EXPECT_EQ(view.connectionAddress()->text(), connected) << "the open connection, not the edited host";
    EXPECT_TRUE(view.connectionAddress()->toolTip().contains("127.0.0.9"));

    view.connectButton()->click();  // Disconnect
    ASSERT_TRUE(waitFor([&] { return view.statusPill()->text() == "Not connected"; }));
    EXPECT_FALSE(view.connectionAddress()->isVisible());
}

TEST_F(DetailTest, TheHexSwitchRedrawsEveryLineWithBytes) {
    auto& view = open(device("Projector", "127.0.0.1", 9));
    view.session()->append(ConsoleSession::LogEntry::Kind::received, {0x48, 0x69, 0x0D});
    view.session()->append(ConsoleSession::LogEntry::Kind::info, {}, QStringLiteral("Connected."));
    view.session()->append(ConsoleSession::LogEntry::Kind::sent, {0x41}, QStringLiteral("handshake"));
    EXPECT_EQ(spokenLog(view.logList()),
              (std::vector<std::string>{"\u2190 Hi\\r", "\u2022 Connected.", "\u2192 A  (handshake)"}));
    view.hexToggle()->click();
    EXPECT_EQ(spokenLog(view.logList()),
              (std::vector<std::string>{"\u2190 48 69 0D", "\u2022 Connected.", "\u2192 41  (handshake)"}));
    view.session()->clearLog();
    EXPECT_EQ(logRowCount(view.logList()), 0);
    view.session()->append(ConsoleSession::LogEntry::Kind::error, {}, QStringLiteral("Send failed: x"));
    EXPECT_EQ(spokenLog(view.logList()), (std::vector<std::string>{"! Send failed: x"}));
}

TEST_F(DetailTest, ALongCommandNameWrapsToTwoLinesAndIsCut) {
    auto d = device("Projector", "10.0.0.5", 23);
    const QString longName = QStringLiteral(
        "Switch every input of the rear matrix to the stage box feed, then mute the lobby zones and dim the house");
    d.commands = {textCommand("Power on", "PWR ON"), textCommand(longName.toUtf8().constData(), "X")};
    auto& view = open(d);
    const auto buttons = view.commandButtons();
    ASSERT_EQ(buttons.size(), 2);
    auto* shortCell = qobject_cast<CommandGridButton*>(buttons[0]);
    auto* longCell = qobject_cast<CommandGridButton*>(buttons[1]);
    ASSERT_TRUE(shortCell && longCell);
    ASSERT_TRUE(waitFor([&] { return longCell->shownLines().size() == 2 && longCell->height() > shortCell->height(); }))
        << longCell->shownLines().join('|').toStdString();
    EXPECT_EQ(shortCell->shownLines(), QStringList{"Power on"});
    EXPECT_GE(shortCell->height(), 30);
    const auto lines = longCell->shownLines();
    EXPECT_TRUE(longName.startsWith(lines[0])) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QChar(0x2026))) << lines[1].toStdString();  // cut, not a third line
    EXPECT_GE(longCell->height(), 2 * longCell->fontMetrics().lineSpacing());
    EXPECT_LE(longCell->fontMetrics().horizontalAdvance(lines[1]), longCell->width());
    EXPECT_EQ(longCell->text(), longName);  // the whole name stays the button's text (read aloud, found by tests)
}

TEST_F(DetailTest, ALogLinesMessageCanBeSelectedAndCopied) {
    auto& view = open(device("Projector", "127.0.0.1", 9));
    view.session()->append(ConsoleSession::LogEntry::Kind::info, {}, QStringLiteral("Connected."));
    view.session()->append(ConsoleSession::LogEntry::Kind::received, {0x48, 0x69, 0x0D});
    auto* log = view.logList();
    const QModelIndex line = log->model()->index(1, 0);
    ASSERT_TRUE(waitFor([&] { return log->visualRect(line).isValid() && !log->visualRect(line).isEmpty(); }));

    // A double click opens the message (not the time or marker) as read-only text, all of it selected.
    const QPoint at = log->visualRect(line).center() + QPoint(log->visualRect(line).width() / 4, 0);
    QTest::mouseClick(log->viewport(), Qt::LeftButton, {}, at);  // a double click's first press and release
    QTest::mouseDClick(log->viewport(), Qt::LeftButton, {}, at);
    QLineEdit* field = nullptr;
    ASSERT_TRUE(waitFor([&] { return (field = log->viewport()->findChild<QLineEdit*>()) && field->isVisible(); }));
    EXPECT_TRUE(field->isReadOnly());
    EXPECT_EQ(field->text(), "Hi\\r");
    EXPECT_EQ(field->selectedText(), "Hi\\r");
    EXPECT_GT(field->geometry().left(), log->visualRect(line).left() + 10);
    QGuiApplication::clipboard()->clear();
    field->setFocus();
    QTest::keySequence(field, QKeySequence::Copy);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Hi\\r");
    QTest::keyClick(field, Qt::Key_Backspace);  // read-only: nothing changes in the log
    EXPECT_EQ(spokenLog(log), (std::vector<std::string>{"\u2022 Connected.", "\u2190 Hi\\r"}));

    // The chosen line's message also copies from the list itself, as shown (hex with the switch on).
    view.hexToggle()->click();
    log->setCurrentIndex(line);
    QGuiApplication::clipboard()->clear();
    log->setFocus();
    QTest::keySequence(log, QKeySequence::Copy);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "48 69 0D");
}

// A device that floods fills the log with entries of 64 KB: each line is as wide as the list whatever its
// message, the list follows the newest line without scrolling sideways, and a long message still opens whole.
TEST_F(DetailTest, ALogLineIsAsWideAsTheListHoweverLongItsMessage) {
    auto& view = open(device("Projector", "127.0.0.1", 9));
    auto* log = view.logList();
    const std::vector<std::uint8_t> flood(ConsoleSession::entryByteLimit, 'x');
    view.session()->append(ConsoleSession::LogEntry::Kind::info, {}, QStringLiteral("Connected."));
    view.session()->append(ConsoleSession::LogEntry::Kind::received, flood);
    const QModelIndex first = log->model()->index(0, 0), last = log->model()->index(1, 0);
    ASSERT_TRUE(waitFor([&] { return log->visualRect(last).isValid() && !log->visualRect(last).isEmpty(); }));
    for (const QModelIndex& line : {first, last}) EXPECT_LE(log->visualRect(line).width(), log->viewport()->width());
    EXPECT_EQ(log->horizontalScrollBar()->maximum(), 0);
    EXPECT_TRUE(log->viewport()->rect().contains(log->visualRect(last)));

    // Opened to be copied, the message is whole.
    log->edit(last);
    QLineEdit* field = nullptr;
    ASSERT_TRUE(waitFor([&] { return (field = log->viewport()->findChild<QLineEdit*>()) && field->isVisible(); }));
    EXPECT_EQ(field->text(), QString(qsizetype(flood.size()), u'x'));
}

TEST_F(DetailTest, TheLogListFollowsTheSessionRowByRowUpToItsLimit) {
    auto& view = open(device("Projector", "127.0.0.1", 9));
    auto* log = view.logList();
    QSignalSpy resets(log->model(), &QAbstractItemModel::modelReset);
    QSignalSpy removed(log->model(), &QAbstractItemModel::rowsRemoved);
    const auto entry = [](std::size_t i) { return QStringLiteral("entry %1").arg(i); };
    const std::size_t total = ConsoleSession::logLimit + 3;
    for (std::size_t i = 0; i < total; ++i) view.session()->append(ConsoleSession::LogEntry::Kind::info, {}, entry(i));
    ASSERT_EQ(logRowCount(log), int(ConsoleSession::logLimit));
    EXPECT_EQ(log->model()->index(0, 0).data().toString(), entry(3));  // the oldest three were dropped
    EXPECT_EQ(log->model()->index(int(ConsoleSession::logLimit) - 1, 0).data().toString(), entry(total - 1));
    EXPECT_EQ(resets.count(), 0);  // no rebuild per entry
    EXPECT_EQ(removed.count(), 3);
    // The newest line is in view at the bottom.
    const QModelIndex last = log->model()->index(int(ConsoleSession::logLimit) - 1, 0);
    ASSERT_TRUE(waitFor([&] { return log->viewport()->rect().contains(log->visualRect(last)); }));

    view.session()->clearLog();
    EXPECT_EQ(logRowCount(log), 0);
    view.session()->append(ConsoleSession::LogEntry::Kind::info, {}, QStringLiteral("again"));
    EXPECT_EQ(spokenLog(log), (std::vector<std::string>{"\u2022 again"}));
    EXPECT_TRUE(log->viewport()->rect().contains(log->visualRect(log->model()->index(0, 0))));
}

TEST_F(DetailTest, TheSendBarFollowsTheDraftAndTheHost) {
    auto& view = open(device("Projector", " ", 9));
    EXPECT_FALSE(view.connectButton()->isEnabled());  // a blank host
    EXPECT_FALSE(view.sendButton()->isEnabled());
    EXPECT_FALSE(view.saveDraftButton()->isEnabled());  // an empty draft
    PaneTest::type(view.hostField(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(current().host, "127.0.0.1");
    EXPECT_TRUE(view.connectButton()->isEnabled());
    EXPECT_TRUE(view.sendButton()->isEnabled());  // the empty text draft is one CR
    view.chooseDraftFormat(ConsolePayload::Format::hex);
    PaneTest::type(view.commandField(), QStringLiteral("AA 11 0"));
    EXPECT_FALSE(view.sendButton()->isEnabled());
    EXPECT_FALSE(view.saveDraftButton()->isEnabled());
    view.chooseDraftFormat(ConsolePayload::Format::text);
    EXPECT_TRUE(view.sendButton()->isEnabled());
    EXPECT_TRUE(view.saveDraftButton()->isEnabled());
    EXPECT_EQ(view.commandField()->placeholderText(), "Type a command \u2014 escapes: \\r \\n \\x0D");
}

TEST_F(DetailTest, InvalidHexDisablesSaveUntilThePayloadIsFixed) {
    ConsoleCommand command = textCommand("Power on", "AA 1");
    command.format = ConsolePayload::Format::hex;
    command.ending = ConsolePayload::LineEnding::none;
    std::optional<ConsoleCommand> saved;
    CommandEditorSheet sheet(command, [&](const ConsoleCommand& c) { saved = c; });
    sheet.show();
    EXPECT_EQ(sheet.preview()->text(), "Invalid hex");
    EXPECT_EQ(sheet.preview()->palette().color(QPalette::WindowText), StateColors::red());
    EXPECT_FALSE(sheet.saveButton()->isEnabled());
    sheet.payloadField()->setPlainText(QStringLiteral("AA 11"));
    EXPECT_EQ(sheet.preview()->text(), "AA 11");
    EXPECT_NE(sheet.preview()->palette().color(QPalette::WindowText), StateColors::red());
    EXPECT_TRUE(sheet.saveButton()->isEnabled());
    PaneTest::type(sheet.nameField(), QString());
    EXPECT_FALSE(sheet.saveButton()->isEnabled());  // no name
    QTest::keyClicks(sheet.nameField(), " ");
    EXPECT_TRUE(sheet.saveButton()->isEnabled());  // a name of one space is a name
    sheet.chooseFormat(ConsolePayload::Format::osc);
    EXPECT_FALSE(sheet.checksumPicker()->isVisibleTo(&sheet));
    EXPECT_EQ(sheet.preview()->text(), "Invalid hex");  // "AA 11" is no OSC address
    sheet.saveButton()->click();
    EXPECT_FALSE(saved);
}

// The Command box grows with the command as it is shown, a long line wrapped over several counting as
// several, up to four; the sheet grows with it.
TEST_F(DetailTest, TheCommandBoxGrowsWithTheWrappedCommand) {
    CommandEditorSheet sheet(textCommand("Scene", "GO"), [](const ConsoleCommand&) {});
    sheet.show();
    QCoreApplication::processEvents();
    const int line = sheet.payloadField()->fontMetrics().lineSpacing();
    const int oneLine = sheet.payloadField()->height();
    EXPECT_LT(oneLine, 2 * line);
    sheet.payloadField()->setPlainText(QString(160, QLatin1Char('x')).replace(QStringLiteral("xxxxxxx"), QStringLiteral("xxxxxx ")));
    QCoreApplication::processEvents();
    EXPECT_GE(sheet.payloadField()->height(), oneLine + 2 * line) << "three or more lines shown";
    EXPECT_LE(sheet.payloadField()->height(), oneLine + 3 * line + 1) << "four at most";
    EXPECT_GE(sheet.height(), sheet.layout()->totalMinimumSize().height());
}

TEST_F(DetailTest, TheEditorSavesInPlaceOrAppendsAndCancelChangesNothing) {
    auto d = device("Projector", "10.0.0.5", 23);
    d.commands = {textCommand("A", "a"), textCommand("B", "b")};
    auto& view = open(d);
    view.edit(d.commands[1]);
    ASSERT_TRUE(view.editor());
    PaneTest::type(view.editor()->nameField(), QStringLiteral("B2"));
    view.editor()->saveButton()->click();
    ASSERT_EQ(current().commands.size(), 2u);
    EXPECT_EQ(current().commands[1].name, "B2");
    EXPECT_EQ(current().commands[1].id, d.commands[1].id);

    view.edit(DeviceDetailRules::newCommand(ConsolePayload::Format::text, ConsolePayload::LineEnding::cr));
    view.editor()->payloadField()->setPlainText(QStringLiteral("c"));
    view.editor()->saveButton()->click();
    ASSERT_EQ(current().commands.size(), 3u);
    EXPECT_EQ(current().commands[2].name, "New command");
    EXPECT_EQ(view.commandButtons().size(), 3);

    view.edit(current().commands[0]);
    PaneTest::type(view.editor()->nameField(), QStringLiteral("changed"));
    view.editor()->reject();
    EXPECT_EQ(current().commands[0].name, "A");
}

// ---- The password ---------------------------------------------------------------------------------

// What the user types is what the device gets, whether or not the keychain keeps it: the device's log says
// once that it is kept only until Vantrel quits, the detail shows it again when opened again, and the
// password saved before stays in the keychain.
TEST_F(DetailTest, ATypedPasswordTheKeychainDoesNotKeepStillLogsIn) {
    const struct {
        const char* name;
        bool unreachable;
        const char* shownOnOpening;
    } cases[] = {{"refusing to store", false, "old"}, {"out of reach", true, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        detail.reset();
        model.reset();
        keychain->setUnreachable(false);
        keychain->setStoresFail(false);
        TcpPeer peer("login: ", [](TcpPeer& self, const QByteArray&) {
            if (self.received() == "admin\r\n") self.write("Password: ");
        });
        auto d = device("Switch", "127.0.0.1", peer.port());
        d.auth = ConsoleDevice::Auth::telnetLogin;
        d.user = "admin";
        ASSERT_TRUE(onKeychainThread([&] { return ConsoleSecrets::set(std::string("old"), d.id.string()); }));
        if (c.unreachable)
            keychain->setUnreachable(true);
        else
            keychain->setStoresFail(true);

        auto& view = open(d);
        EXPECT_EQ(view.passwordField()->text(), c.shownOnOpening);
        // Typed over the selected text, so the field is never empty on the way (which would remove it).
        view.passwordField()->setFocus();
        view.passwordField()->selectAll();
        QTest::keyClicks(view.passwordField(), QStringLiteral("secret"));
        view.connectButton()->click();
        ASSERT_TRUE(waitFor([&] { return peer.received() == "admin\r\nsecret\r\n"; })) << peer.received().toStdString();

        detail = std::make_unique<ConsoleDeviceDetail>(*model, *model->consoleBinding(d.id), model->console()->session(d.id),
                                                       learning());
        detail->show();
        ASSERT_TRUE(learnt());
        EXPECT_EQ(detail->passwordField()->text(), "secret");
        const auto lines = logLines(*detail->session());
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "error " + DevicePassword::passwordNotKeptText.toStdString()), 1);
        EXPECT_EQ(keychain->stored(ConsoleSecrets::service, d.id.string()), "old");
    }
}

// ---- Learning the MAC address --------------------------------------------------------------------

const char* const macA = "00:1c:42:0a:0b:0c";
const char* const macB = "00:1c:42:0a:0b:0d";

TEST_F(DetailTest, AnAddressLearnsItsMACAndTheLoginSavedForThatHardware) {
    onKeychainThread([&] { return ConsoleSecrets::set(std::string("kept"), ConsoleSecrets::macAccount(macA)); });
    arp.setTable({{"10.0.0.5", macA}, {"10.0.0.6", macB}});
    auto d = device("Projector", "10.0.0.5", 4352);
    d.auth = ConsoleDevice::Auth::pjlink;
    auto& view = open(d);
    ASSERT_TRUE(learnt());
    EXPECT_EQ(ping->hosts(), std::vector<std::string>{"10.0.0.5"});
    EXPECT_EQ(current().mac, macA);
    EXPECT_EQ(view.password(), "kept");
    EXPECT_EQ(view.passwordField()->text(), "kept");
    EXPECT_EQ(onKeychainThread([&] { return ConsoleSecrets::get(d.id.string()); }), "kept");
    EXPECT_EQ(logLines(*view.session()),
              std::vector<std::string>{"info Restored the saved login for this hardware (MAC 00:1c:42:0a:0b:0c)."});
}

TEST_F(DetailTest, AKnownDeviceIsMovedOnlyWhenItsOldAddressTimesOut) {
    const struct {
        PingOutcome outcome;
        const char* host;
    } cases[] = {
        {PingOutcome::reply(0.4), "10.0.0.5"},
        {PingOutcome::unresolved(), "10.0.0.5"},
        {PingOutcome::timeout(), "10.0.0.9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        detail.reset();
        model.reset();
        ping = std::make_shared<FakePing>();
        ping->answer(c.outcome);
        arp.setTable({{"10.0.0.9", macA}});
        auto d = device("Projector", "10.0.0.5", 4352);
        d.mac = macA;
        auto& view = open(d);
        ASSERT_TRUE(learnt());
        EXPECT_EQ(current().host, c.host);
        EXPECT_EQ(ping->hosts(), std::vector<std::string>{"10.0.0.5"});  // a moved device's next run pings nothing
        if (std::string(c.host) == "10.0.0.9")
            EXPECT_EQ(logLines(*view.session()),
                      std::vector<std::string>{
                          "info Projector moved: 10.0.0.5 \u2192 10.0.0.9 (found by MAC 00:1c:42:0a:0b:0c). Host updated."});
        else
            EXPECT_TRUE(view.session()->log().empty());
    }
}

TEST_F(DetailTest, AHostTypedKeyByKeyLearnsOnlyTheFinishedAddress) {
    // 192.168.1.1 belongs to another device; typing 192.168.1.10 passes through it.
    arp.setTable({{"192.168.1.1", macA}, {"192.168.1.10", macB}});
    auto d = device("Projector", "", 4352);
    d.auth = ConsoleDevice::Auth::pjlink;
    auto& view = open(d);
    ASSERT_TRUE(learnt());
    QTest::keyClicks(view.passwordField(), "secret");
    PaneTest::type(view.hostField(), QStringLiteral("192.168.1.10"));
    ASSERT_TRUE(learnt());
    EXPECT_EQ(ping->hosts(), std::vector<std::string>{"192.168.1.10"});
    EXPECT_EQ(current().mac, macB);
    EXPECT_EQ(onKeychainThread([&] { return ConsoleSecrets::get(ConsoleSecrets::macAccount(macB)); }), "secret");
    EXPECT_EQ(onKeychainThread([&] { return ConsoleSecrets::get(ConsoleSecrets::macAccount(macA)); }), std::nullopt);
}

TEST_F(DetailTest, ARunWhoseHostWasRetypedWritesNothing) {
    arp.setTable({{"192.168.1.1", macA}, {"192.168.1.10", macB}});
    ping->hold("192.168.1.1");
    auto d = device("Projector", "192.168.1.1", 4352);
    d.auth = ConsoleDevice::Auth::pjlink;
    onKeychainThread([&] { return ConsoleSecrets::set(std::string("secret"), d.id.string()); });
    auto& view = open(d);
    EXPECT_EQ(view.password(), "secret");
    // The run for 192.168.1.1 is waiting for its ping when the user types on.
    ASSERT_TRUE(waitFor([&] { return ping->hosts() == std::vector<std::string>{"192.168.1.1"}; }));
    view.hostField()->setFocus();
    view.hostField()->end(false);
    QTest::keyClick(view.hostField(), Qt::Key_0);
    ping->release();
    ASSERT_TRUE(learnt());
    EXPECT_EQ(current().host, "192.168.1.10");
    EXPECT_EQ(current().mac, macB);
    EXPECT_EQ(onKeychainThread([&] { return ConsoleSecrets::get(ConsoleSecrets::macAccount(macA)); }), std::nullopt);
    EXPECT_EQ(onKeychainThread([&] { return ConsoleSecrets::get(ConsoleSecrets::macAccount(macB)); }), "secret");
    EXPECT_TRUE(view.session()->log().empty());
}

TEST_F(DetailTest, AWebSocketDeviceWithoutHostLearnsNothingButLoadsItsPassword) {
    onKeychainThread([&] { return ConsoleSecrets::set(std::string("kept"), ConsoleSecrets::macAccount(macA)); });
    arp.setTable({{"10.0.0.9", macA}});
    auto d = device("OBS", "", 4455, ConsoleDevice::Transport::websocket);
    d.mac = macA;
    d.auth = ConsoleDevice::Auth::obs;
    auto& view = open(d);
    ASSERT_TRUE(learnt());
    EXPECT_EQ(view.password(), "kept");  // read on appearing, under the MAC, and filed under the id as well
    EXPECT_EQ(onKeychainThread([&] { return ConsoleSecrets::get(d.id.string()); }), "kept");
    EXPECT_TRUE(ping->hosts().empty());
    EXPECT_EQ(current().host, "");
    EXPECT_TRUE(view.session()->log().empty());
}

}  // namespace
