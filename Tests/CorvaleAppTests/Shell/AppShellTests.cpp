// The application entry, the menu bar's commands, the main window and the windows it opens, against
// the simulated Mac.
#include <QPointer>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSplitter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "Library/PresetLibrary.h"
#include "Platform/KeptFile.h"
#include "Presets/GlobalDetail.h"
#include "Shell/AboutPanel.h"
#include "Shell/AppMenus.h"
#include "Support/AppShellHarness.h"
#include "Support/KeychainSupport.h"
#include "Support/ManualTimers.h"
#include "Switches/LuminexService.h"
#include "BridgeCheck/BridgeCheckSheet.h"
#include "Console/CommandConsoleView.h"
#include "Console/ConsoleDeviceDetail.h"
#include "Console/ConsoleTemplates.h"
#include "Support/ConsoleTestSupport.h"
#include "Shell/CorvaleApp.h"
#include "Shell/DetailArea.h"
#include "Ping/PingPanel.h"
#include "Shell/MainSidebar.h"
#include "Shell/SidebarModel.h"
#include "Shell/MainWindow.h"
#include "Shell/MenuBarMenu.h"
#include "Platform/Migration.h"
#include "Scanner/ScanWindow.h"
#include "Shell/SettingsWindow.h"
#include "Shell/Tool.h"
#include "Platform/ToolVisibility.h"
#include "Shell/ToolsMenu.h"
#include "Support/WheelSupport.h"
#include "Support/WidgetChecks.h"
#include "Ui/ElidedLabel.h"
#include "Ui/Ui.h"

namespace AppShellTests {

namespace {

using namespace shell;

const std::string usbLAN = "USB 10/100/1000 LAN";
const std::string slot1 = "Thunderbolt Ethernet Slot 1";

class AvailableBiometrics : public BiometricEvaluator {
public:
    bool canEvaluateBiometrics() override { return true; }
    void evaluate(const Request&, std::function<void(bool)> reply) override { reply(true); }
};

// Catches the addresses handed to the desktop's browser.
class LinkCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

struct UrlCatcherGuard {
    LinkCatcher catcher;
    UrlCatcherGuard() { QDesktopServices::setUrlHandler("https", &catcher, "open"); }
    ~UrlCatcherGuard() { QDesktopServices::unsetUrlHandler("https"); }
};

class ShellTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        quitOnLastWindowClosed = QGuiApplication::quitOnLastWindowClosed();
    }
    void TearDown() override {
        window.reset();
        TouchIDGate::setEvaluator(nullptr);
        QGuiApplication::setQuitOnLastWindowClosed(quitOnLastWindowClosed);
        ModelTest::TearDown();
    }

    ToolVisibility& tools() {
        if (!m_tools) m_tools = std::make_unique<ToolVisibility>();
        return *m_tools;
    }

    MainWindow& makeWindow(bool inAppUpdates = false) {
        updater = makeUpdater(inAppUpdates, desktopOpens);
        MainWindow::Hooks hooks;
        hooks.menus.openFeedback = [this] { ++feedbackOpened; };
        hooks.menus.openSettings = [this] { ++settingsOpened; };
        hooks.menus.showAbout = [this] { ++aboutShown; };
        hooks.menus.openUrl = [this](const QUrl& url) { urlsOpened << url; };
        hooks.menus.quit = [this] { ++quitRequested; };
        hooks.openScanWindow = [this](const QString& name) { scanWindowsOpened << name; };
        window = std::make_unique<MainWindow>(*model, *updater, tools(), hooks);
        return *window;
    }
    AppMenus& menus() { return window->menus(); }

    // The labels of the detail pane, once its pending redraw has happened.
    QStringList detailTexts() {
        QCoreApplication::processEvents();
        QStringList texts;
        for (const QLabel* label : window->detail()->currentPane()->findChildren<QLabel*>()) texts << label->text();
        return texts;
    }
    QList<QPushButton*> applyButtons() {
        QCoreApplication::processEvents();
        QList<QPushButton*> buttons;
        for (QPushButton* button : window->detail()->currentPane()->findChildren<QPushButton*>())
            if (button->text() == "Apply") buttons << button;
        return buttons;
    }
    QStringList sidebarRows(const QString& section) const {
        QCoreApplication::processEvents();  // the sidebar follows the model at the end of the turn
        return window->sidebar()->rowTexts(section);
    }

    bool quitOnLastWindowClosed = true;
    std::function<bool(const QUrl&)> desktopOpens;  // none: the desktop's own handler
    std::unique_ptr<ToolVisibility> m_tools;
    std::unique_ptr<AppUpdater> updater;
    std::unique_ptr<MainWindow> window;
    int feedbackOpened = 0;
    int settingsOpened = 0;
    int aboutShown = 0;
    int quitRequested = 0;
    QList<QUrl> urlsOpened;
    QStringList scanWindowsOpened;
};

QStringList actionTexts(const QMenu* menu) {
    QStringList out;
    for (const QAction* action : menu->actions())
        if (action->isVisible()) out << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return out;
}

// ---- Menu commands ---------------------------------------------------------------------------------

TEST_F(ShellTest, MenusHoldTheCommandsInOrderWithTheirShortcuts) {
    makeModel();
    makeWindow();
    QStringList bar;
    for (const QAction* action : window->menuBar()->actions()) bar << action->text();
    EXPECT_EQ(bar, (QStringList{"Vantrel", "File", "View", "Help"}));
    EXPECT_EQ(actionTexts(menus().applicationMenu()),
              (QStringList{"About Vantrel", "Check for Updates\u2026", "-", "Settings\u2026", "-", "Quit"}));
    EXPECT_EQ(actionTexts(menus().fileMenu()),
              (QStringList{"Add Preset", "New VLAN\u2026", "Scan Network\u2026", "Bridge Check\u2026", "-",
                           "Import Presets\u2026", "Export Presets\u2026", "-", "Forget Saved Password"}));
    EXPECT_EQ(actionTexts(menus().viewMenu()), (QStringList{"Refresh", "Show Ping Panel", "-", "Tools"}));
    EXPECT_EQ(actionTexts(menus().helpMenu()), (QStringList{"Send Feedback\u2026", "-", "Visit brenmoor.app"}));

    const struct {
        QAction* action;
        QKeySequence shortcut;
    } shortcuts[] = {
        {menus().addPreset(), QKeySequence(Qt::CTRL | Qt::Key_N)},
        {menus().scanNetwork(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K)},
        {menus().bridgeCheck(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B)},
        {menus().refresh(), QKeySequence(Qt::CTRL | Qt::Key_R)},
        {menus().pingPanel(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P)},
        {menus().settings(), QKeySequence(Qt::CTRL | Qt::Key_Comma)},
        {menus().quit(), QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {menus().newVLAN(), QKeySequence()},
        {menus().importPresets(), QKeySequence()},
        {menus().forgetPassword(), QKeySequence()},
    };
    for (const auto& [action, shortcut] : shortcuts) EXPECT_EQ(action->shortcut(), shortcut) << action->text().toStdString();
    EXPECT_EQ(menus().toolsMenu()->showAllAction()->text(), "Show All Tools");
}

TEST_F(ShellTest, ScanAndBridgeCheckWorkOnlyForASelectedService) {
    makeModel();
    model->setPresets({dhcpPreset("Wi-Fi", "Home")});
    model->setGlobals({Samples::global("Show", {})});
    makeWindow();
    const std::optional<SidebarItem> others[] = {
        std::nullopt,
        SidebarItem::remote("win:R1:Ethernet"),
        SidebarItem::global(model->globals().front().id),
        SidebarItem::plannedVLAN(Uuid::random()),
        Tool(Tool::unifi).sidebarItem(),
        Tool(Tool::serviceOrder).sidebarItem(),
    };
    for (const auto& selection : others) {
        model->setSelection(selection);
        EXPECT_FALSE(menus().scanNetwork()->isEnabled());
        EXPECT_FALSE(menus().bridgeCheck()->isEnabled());
        menus().scanNetwork()->trigger();
        menus().bridgeCheck()->trigger();
        EXPECT_FALSE(model->scanRequest());
        EXPECT_FALSE(model->bridgeCheck());
    }

    model->setSelection(SidebarItem::service("Wi-Fi"));
    ASSERT_TRUE(menus().scanNetwork()->isEnabled());
    ASSERT_TRUE(menus().bridgeCheck()->isEnabled());
    menus().bridgeCheck()->trigger();
    ASSERT_TRUE(model->bridgeCheck());
    EXPECT_EQ(*model->bridgeCheck(), (BridgeCheckRequest{"Wi-Fi", false}));
    menus().scanNetwork()->trigger();
    // The window hands the request to the scan window and clears it at once.
    EXPECT_EQ(scanWindowsOpened, QStringList{"Wi-Fi"});
    EXPECT_FALSE(model->scanRequest());
}

TEST_F(ShellTest, AddPresetTargetsTheSelectedInterfaceElseTheDefaultService) {
    makeModel();
    model->setGlobals({Samples::global("Show", {})});
    makeWindow();
    const auto fallback = model->defaultService();
    ASSERT_TRUE(fallback);
    const struct {
        const char* what;
        std::optional<SidebarItem> selection;
        std::string target;
    } cases[] = {
        {"service", SidebarItem::service(slot1), slot1},
        {"remote adapter", SidebarItem::remote("win:R1:Ethernet"), "win:R1:Ethernet"},
        {"global preset", SidebarItem::global(model->globals().front().id), *fallback},
        {"planned VLAN", SidebarItem::plannedVLAN(Uuid::random()), *fallback},
        {"tool", Tool(Tool::power).sidebarItem(), *fallback},
        {"nothing", std::nullopt, *fallback},
    };
    for (const auto& c : cases) {
        model->setPresets({});
        model->setSelection(c.selection);
        menus().addPreset()->trigger();
        ASSERT_EQ(model->presets().size(), 1u) << c.what;
        const NetworkPreset& added = model->presets().front();
        EXPECT_EQ(added.service, c.target) << c.what;
        EXPECT_EQ(added.name, "Preset 1") << c.what;
        const auto expected = c.target.starts_with("win:") ? SidebarItem::remote(c.target) : SidebarItem::service(c.target);
        EXPECT_EQ(model->selection(), expected) << c.what << ": the target is selected";
    }
}

TEST_F(ShellTest, AddPresetWithNoVisibleServiceDoesNothing) {
    makeModel();
    makeWindow();
    for (const auto& service : model->services()) model->setHidden(service.name, true);
    ASSERT_FALSE(model->defaultService());
    model->setSelection(std::nullopt);
    menus().addPreset()->trigger();
    EXPECT_TRUE(model->presets().empty());
    EXPECT_FALSE(model->selection());
}

TEST_F(ShellTest, WithoutInAppUpdatesCheckingOpensTheDownloadPage) {
    makeModel();
    makeWindow(false);
    UrlCatcherGuard guard;
    EXPECT_TRUE(menus().checkForUpdates()->isEnabled());
    EXPECT_FALSE(menus().automaticChecks()->isVisible());
    menus().checkForUpdates()->trigger();
    EXPECT_EQ(guard.catcher.opened, QList<QUrl>{AppUpdater::downloadPage()});
}

// With no browser set up the desktop opens nothing: an alert says so and shows the address, selectable.
TEST_F(ShellTest, AnAddressTheDesktopCannotOpenIsShownInAnAlert) {
    makeModel();
    QList<QUrl> tried;
    desktopOpens = [&](const QUrl& url) {
        tried << url;
        return false;
    };
    makeWindow(false);
    menus().checkForUpdates()->trigger();
    ASSERT_EQ(tried, QList<QUrl>{AppUpdater::downloadPage()});
    QMessageBox* alert = nullptr;
    ASSERT_TRUE(eventually([&] { return (alert = window->findChild<QMessageBox*>("addressNotOpened")) != nullptr; }));
    EXPECT_EQ(alert->text(), "Couldn't open the address.");
    EXPECT_TRUE(alert->informativeText().endsWith(AppUpdater::downloadPage().toString()));
    auto* label = alert->findChild<QLabel*>("qt_msgbox_informativelabel");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->textInteractionFlags() & Qt::TextSelectableByMouse);
    alert->close();

    // Every other address the windows hand to the desktop goes the same way.
    Ui::setAddressOpener([](const QUrl&) { return false; });
    EXPECT_FALSE(Ui::openAddress(QUrl("http://127.0.0.1/"), window.get()));
    Ui::setAddressOpener(nullptr);
    QMessageBox* second = nullptr;
    ASSERT_TRUE(eventually([&] {
        for (QMessageBox* box : window->findChildren<QMessageBox*>("addressNotOpened"))
            if (box->informativeText().endsWith("http://127.0.0.1/")) second = box;
        return second != nullptr;
    }));
}

TEST_F(ShellTest, WithInAppUpdatesTheItemsFollowTheUpdater) {
    makeModel();
    makeWindow(true);
    ASSERT_TRUE(updater->isEnabled());
    EXPECT_TRUE(menus().automaticChecks()->isVisible());
    EXPECT_FALSE(menus().automaticChecks()->isChecked());
    EXPECT_TRUE(menus().checkForUpdates()->isEnabled());

    // The framework is busy checking: no second check can start.
    emit updater->controller()->canCheckChanged(false);
    EXPECT_FALSE(menus().checkForUpdates()->isEnabled());
    emit updater->controller()->canCheckChanged(true);
    EXPECT_TRUE(menus().checkForUpdates()->isEnabled());

    menus().automaticChecks()->trigger();
    EXPECT_TRUE(updater->automaticallyChecks());
    EXPECT_EQ(Defaults::boolValue(UpdateController::automaticKey), true);
    updater->setAutomaticallyChecks(false);
    EXPECT_FALSE(menus().automaticChecks()->isChecked());
}

TEST_F(ShellTest, ForgetSavedPasswordEmptiesBothKeychainServices) {
    onKeychainThread([&] { return Keychain::save({adminUser(), adminPassword}); });
    keychain->insert({Keychain::formerService, std::string("someone else"), "Corvale", "old"});
    makeModel();
    makeWindow();
    ASSERT_TRUE(menus().forgetPassword()->isEnabled());
    menus().forgetPassword()->trigger();
    settleKeychain();
    EXPECT_FALSE(onKeychainThread([&] { return Keychain::exists(Keychain::currentService); }));
    EXPECT_FALSE(onKeychainThread([&] { return Keychain::exists(Keychain::formerService); }));
    EXPECT_FALSE(model->hasSavedPassword());
    EXPECT_FALSE(menus().forgetPassword()->isEnabled());
    ASSERT_TRUE(model->banner());
    EXPECT_EQ(model->banner()->text, "Saved password removed from the keychain.");
}

TEST_F(ShellTest, ForgetSavedPasswordReportsAKeychainThatKeepsIt) {
    keychain = std::make_shared<StickyKeychain>();
    Keychain::setBackend(keychain);
    onKeychainThread([&] { return Keychain::save({adminUser(), adminPassword}); });
    makeModel();
    makeWindow();
    menus().forgetPassword()->trigger();
    settleKeychain();
    EXPECT_TRUE(model->hasSavedPassword());
    EXPECT_TRUE(menus().forgetPassword()->isEnabled()) << "still there to try again";
    ASSERT_TRUE(model->banner());
    EXPECT_TRUE(model->banner()->isError);
    EXPECT_EQ(window->banner()->text(), "\u2716  " + QString::fromStdString(model->banner()->text));
    EXPECT_EQ(window->banner()->property("symbolName").toString(), "xmark.octagon.fill");
    EXPECT_TRUE(window->banner()->property("isError").toBool());
}

TEST_F(ShellTest, RequireTouchIDIsOfferedOnlyWhereTouchIDWorks) {
    makeModel();
    makeWindow();
    EXPECT_FALSE(menus().requireTouchID()->isVisible());
    EXPECT_FALSE(actionTexts(menus().fileMenu()).contains("Require Touch ID for Saved Password"));

    TouchIDGate::setEvaluator(std::make_shared<AvailableBiometrics>());
    emit menus().fileMenu()->aboutToShow();  // asked afresh when the menu opens
    ASSERT_TRUE(menus().requireTouchID()->isVisible());
    EXPECT_TRUE(menus().requireTouchID()->isChecked());
    menus().requireTouchID()->trigger();
    EXPECT_FALSE(model->requireTouchID());
    EXPECT_EQ(Defaults::boolValue("requireTouchID"), false);
}

TEST_F(ShellTest, ThePingPanelItemNamesWhatItWillDo) {
    makeModel();
    makeWindow();
    window->show();
    // The toolbar's button looks pressed exactly while the panel is open, however it was opened.
    auto* button = qobject_cast<QToolButton*>(window->findChild<QToolBar*>()->widgetForAction(window->pingButton()));
    ASSERT_TRUE(button);
    EXPECT_EQ(menus().pingPanel()->text(), "Show Ping Panel");
    EXPECT_FALSE(window->pingPanel()->isVisible());
    EXPECT_FALSE(button->isChecked());
    menus().pingPanel()->trigger();
    EXPECT_TRUE(model->showPing());
    EXPECT_EQ(Defaults::boolValue("showPing"), true);
    EXPECT_EQ(menus().pingPanel()->text(), "Hide Ping Panel");
    EXPECT_TRUE(window->pingPanel()->isVisible());
    EXPECT_TRUE(button->isChecked());
    window->pingButton()->trigger();  // the toolbar's button does the same
    EXPECT_FALSE(model->showPing());
    EXPECT_EQ(menus().pingPanel()->text(), "Show Ping Panel");
    EXPECT_FALSE(window->pingPanel()->isVisible());
    EXPECT_FALSE(button->isChecked());
    button->click();
    EXPECT_TRUE(model->showPing());
    EXPECT_TRUE(button->isChecked());
    EXPECT_EQ(window->pingButton()->toolTip(), "Show or hide the ping panel");

    // A window opened with the panel shown (kept from the last run) opens with the button pressed.
    window.reset();
    makeWindow();
    button = qobject_cast<QToolButton*>(window->findChild<QToolBar*>()->widgetForAction(window->pingButton()));
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->isChecked());
}

TEST_F(ShellTest, TheOtherItemsReachTheModelAndTheWindows) {
    makeModel();
    makeWindow();
    menus().newVLAN()->trigger();
    EXPECT_TRUE(model->showNewVLAN());
    menus().refresh()->trigger();
    EXPECT_TRUE(model->refreshing());
    waitForRefresh();
    menus().about()->trigger();
    menus().settings()->trigger();
    menus().sendFeedback()->trigger();
    menus().visitWebsite()->trigger();
    menus().quit()->trigger();
    EXPECT_EQ(aboutShown, 1);
    EXPECT_EQ(settingsOpened, 1);
    EXPECT_EQ(feedbackOpened, 1);
    EXPECT_EQ(urlsOpened, QList<QUrl>{AboutPanel::website()});
    EXPECT_EQ(quitRequested, 1);
}

// ---- The main window -------------------------------------------------------------------------------

TEST_F(ShellTest, TheMainWindowOpensAtItsDefaultSizeAndListsWhatIsVisible) {
    makeModel();
    const auto preset = dhcpPreset("Wi-Fi", "Home");
    model->setPresets({preset});
    model->setGlobals({Samples::global("Show Day", {preset.id}), Samples::global("", {})});
    model->setHidden(slot1, true);
    makeWindow();
    EXPECT_EQ(window->windowTitle(), "Vantrel");
    EXPECT_EQ(window->size(), QSize(860, 560));
    EXPECT_GE(window->centralWidget()->minimumWidth(), 720);
    EXPECT_GE(window->centralWidget()->minimumHeight(), 460);

    QStringList sections;
    for (int i = 0; i < window->sidebar()->rows()->rowCount(); ++i)
        sections << window->sidebar()->rows()->index(i, 0).data().toString();
    EXPECT_EQ(sections, (QStringList{"Interfaces", "Tools", "VLANs", "Global Presets"}));
    EXPECT_EQ(window->sidebar()->minimumWidth(), 230);
    // Hidden services are left out and counted; the VLAN interface is listed apart; the disabled one sorts last.
    const QStringList interfaces = sidebarRows("Interfaces");
    ASSERT_EQ(interfaces.size(), 4);
    EXPECT_TRUE(interfaces[0].startsWith(QString::fromStdString(usbLAN) + "\n"));
    EXPECT_TRUE(interfaces[1].startsWith("Wi-Fi\n"));
    EXPECT_EQ(interfaces[2], "Thunderbolt Bridge\nDisabled");
    EXPECT_EQ(interfaces[3], "Show 1 Hidden");
    EXPECT_TRUE(sidebarRows("VLANs").front().startsWith("Stage\n"));
    QStringList visibleTools;
    for (const Tool tool : tools().visible()) visibleTools << QString::fromUtf8(tool.title().data(), qsizetype(tool.title().size()));
    QStringList toolTitles;
    for (const QString& row : sidebarRows("Tools")) toolTitles << row.section('\n', 0, 0);
    EXPECT_EQ(toolTitles, visibleTools);
    EXPECT_EQ(sidebarRows("Global Presets"), (QStringList{"Show Day\n1 interface", "Untitled\nNo interfaces", "New Global Preset"}));

    model->setHidden(slot1, false);
    EXPECT_TRUE(sidebarRows("Interfaces")[1].startsWith(QString::fromStdString(slot1) + "\n"));
}

// At the default size, with the ping panel open and a service shown, nothing in the detail is cut: the
// buttons keep their width (the footer takes a second row instead), no sideways scroll bar, and every
// button of only a picture has a tooltip and an accessible name. A first start with the panel open makes
// room for it beside the default width, and closing the panel gives that room back.
TEST_F(ShellTest, AtTheDefaultSizeWithThePingPanelOpenNothingIsCut) {
    makeModel();
    model->setPresets({manualPreset(usbLAN, "Show LAN", "10.0.50.20"), dhcpPreset(usbLAN, "Office")});
    model->setShowPing(true);
    makeWindow().show();
    model->setSelection(SidebarItem::service(usbLAN));
    QCoreApplication::processEvents();
    const int handle = qobject_cast<QSplitter*>(window->centralWidget())->handleWidth();
    ASSERT_EQ(window->size(), QSize(MainWindow::defaultWidth + handle + MainWindow::pingPanelIdealWidth,
                                    MainWindow::defaultHeight));
    ASSERT_TRUE(window->pingPanel()->isVisible());
    ASSERT_EQ(window->pingPanel()->width(), MainWindow::pingPanelIdealWidth);
    QWidget* pane = window->detail()->currentPane();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(WidgetChecks::cutButtons(pane), QStringList());
    EXPECT_EQ(WidgetChecks::sidewaysScrollers(pane), QStringList());
    EXPECT_EQ(WidgetChecks::unnamedPictureButtons(window.get()), QStringList());
    // The name is cut only when the header has no room left for it.
    auto* title = pane->findChild<ElidedLabel*>("title");
    ASSERT_NE(title, nullptr);
    if (title->text() != title->fullText()) {
        EXPECT_LT(title->width(), title->fontMetrics().horizontalAdvance(title->fullText()));
    }
    // Closed, the panel gives back the room it was given.
    window->pingButton()->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(window->width(), MainWindow::defaultWidth);
}

// At the default size, a console device that is connected shows whole: the header's address, pill and
// buttons, the settings and every column of the command grid stay inside the window (the header, the rows
// and the grid take more rows instead), with no sideways scroll bar.
TEST_F(ShellTest, AtTheDefaultSizeAConnectedConsoleDeviceIsNotCut) {
    makeModel();
    TcpPeer peer;
    auto projector = ConsoleTemplates::find(std::string("pjlink"))->makeDevice(std::string("Booth projector"), "127.0.0.1");
    projector.port = peer.port();
    projector.auth = ConsoleDevice::Auth::none;
    model->setConsoleDevices({projector});
    model->setSelection(SidebarItem::plain(SidebarItem::Kind::console));
    makeWindow().show();
    QCoreApplication::processEvents();
    ASSERT_EQ(window->size(), QSize(MainWindow::defaultWidth, MainWindow::defaultHeight));
    auto* console = window->findChild<CommandConsoleView*>();
    ASSERT_NE(console, nullptr);
    ConsoleDeviceDetail* detail = console->detail();
    ASSERT_NE(detail, nullptr);
    detail->connectButton()->click();
    ASSERT_TRUE(waitFor([&] { return detail->statusPill()->text() == "Connected"; }));
    QLabel* address = detail->connectionAddress();
    ASSERT_TRUE(eventually([&] { return address->isVisible() && !address->text().isEmpty(); }));
    ASSERT_EQ(detail->commandButtons().size(), 7);
    QCoreApplication::processEvents();

    EXPECT_EQ(WidgetChecks::cutAtTheRight(window->detail()).join(" | ").toStdString(), "");
    EXPECT_EQ(WidgetChecks::cutButtons(detail).join(" | ").toStdString(), "");
    EXPECT_EQ(WidgetChecks::sidewaysScrollers(detail).join(" | ").toStdString(), "");

    // Wider, the header goes back to one row, still whole.
    window->resize(1300, MainWindow::defaultHeight);
    ASSERT_TRUE(eventually([&] { return detail->width() > 700; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(WidgetChecks::cutAtTheRight(window->detail()).join(" | ").toStdString(), "");
    EXPECT_LE(std::abs(address->geometry().center().y() - detail->statusPill()->geometry().center().y()), 1)
        << "the address sits beside the pill";
}

// Opening the ping panel widens the window by the panel's width within the screen's free area, so the tool
// beside it keeps its room; closing it gives that back, unless the window was resized meanwhile.
TEST_F(ShellTest, ThePingPanelWidensTheWindowAndClosingItGivesTheWidthBack) {
    makeModel();
    makeWindow().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QRect area = window->screen()->availableGeometry();
    // Against the screen's right edge: the wider window moves left to stay on it.
    window->move(area.right() + 1 - window->width(), area.top() + 40);
    const QRect closed = window->geometry();
    const int detail = window->detail()->width();
    const int handle = qobject_cast<QSplitter*>(window->centralWidget())->handleWidth();

    window->pingButton()->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(window->width(), closed.width() + handle + MainWindow::pingPanelIdealWidth);
    EXPECT_EQ(window->pingPanel()->width(), MainWindow::pingPanelIdealWidth);
    EXPECT_EQ(window->detail()->width(), detail);
    EXPECT_TRUE(area.contains(window->geometry())) << "on the screen";

    window->pingButton()->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(window->width(), closed.width());
    EXPECT_EQ(window->detail()->width(), detail);

    // A window resized while the panel was open keeps its new width: the detail takes the panel's room.
    window->pingButton()->trigger();
    QCoreApplication::processEvents();
    window->resize(1300, window->height());
    window->pingButton()->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(window->width(), 1300);

    // Narrowed as far as it goes with the panel open, the window still holds the sidebar and the tool at the
    // content's least width, as with the panel closed, and the panel at its own beside them, none of them
    // reaching past its right edge.
    window->pingButton()->trigger();
    QCoreApplication::processEvents();
    window->resize(MainWindow::minimumContentWidth, window->height());
    QCoreApplication::processEvents();
    EXPECT_EQ(window->width(), MainWindow::minimumContentWidth + handle + PingPanel::minimumWidth);
    EXPECT_EQ(window->sidebar()->width(), MainWindow::sidebarMinimumWidth);
    EXPECT_EQ(window->sidebar()->width() + handle + window->detail()->width(), MainWindow::minimumContentWidth);
    EXPECT_EQ(window->pingPanel()->width(), PingPanel::minimumWidth);
    EXPECT_LE(window->pingPanel()->mapTo(window.get(), QPoint(window->pingPanel()->width(), 0)).x(), window->width());
    // Closed again, it may be as narrow as the content's least size.
    window->pingButton()->trigger();
    QCoreApplication::processEvents();
    window->resize(MainWindow::minimumContentWidth, window->height());
    QCoreApplication::processEvents();
    EXPECT_EQ(window->width(), MainWindow::minimumContentWidth);
}

// The window opens where it was left, at its size, with its splitters where they were dragged.
TEST_F(ShellTest, TheWindowKeepsItsFrameAndSplittersBetweenLaunches) {
    makeModel();
    model->setShowPing(true);
    makeWindow().show();
    window->setGeometry(QRect(QPoint(140, 90), QSize(1100, 700)));
    QSplitter* inner = window->centralWidget()->findChild<QSplitter*>();
    ASSERT_NE(inner, nullptr);
    inner->setSizes({300, inner->width() - 300 - inner->handleWidth()});
    const QList<int> sidebarAndDetail = inner->sizes();
    const QRect frame = window->geometry();
    window->saveLayout();
    window.reset();

    makeWindow().show();
    QCoreApplication::processEvents();
    EXPECT_EQ(window->geometry(), frame);
    inner = window->centralWidget()->findChild<QSplitter*>();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->sizes(), sidebarAndDetail);
}

TEST_F(ShellTest, TheSidebarAndTheModelShareTheSelection) {
    makeModel();
    makeWindow();
    MainSidebar* sidebar = window->sidebar();
    const QModelIndex wifi = sidebar->indexOfTitle("Interfaces", "Wi-Fi");
    ASSERT_TRUE(wifi.isValid());
    sidebar->selectionModel()->setCurrentIndex(wifi, QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(model->selection(), SidebarItem::service("Wi-Fi"));

    model->setSelection(Tool(Tool::unifi).sidebarItem());
    EXPECT_EQ(sidebar->currentIndex().data().toString(), "UniFi");
    model->setSelection(std::nullopt);
    EXPECT_FALSE(sidebar->currentIndex().isValid());
    EXPECT_TRUE(sidebar->selectionModel()->selectedIndexes().isEmpty());
}

TEST_F(ShellTest, HidingTheSelectedToolSelectsTheFirstVisibleService) {
    makeModel();
    makeWindow();
    model->setHidden(usbLAN, true);
    model->setSelection(Tool(Tool::unifi).sidebarItem());
    tools().set(Tool::unifi, false);
    EXPECT_EQ(model->selection(), SidebarItem::service(slot1)) << "model order, not link order";
    EXPECT_FALSE(sidebarRows("Tools").contains("UniFi"));
}

TEST_F(ShellTest, TheDetailPaneShowsTheServiceAndAppliesItsPresets) {
    makeModel();
    const auto office = dhcpPreset(usbLAN, "Office");
    const auto show = manualPreset(usbLAN, "Show LAN", "10.0.50.20", "255.255.255.0", "10.0.50.1");
    model->setPresets({office, show, dhcpPreset("Wi-Fi", "Home")});
    makeWindow();
    model->setSelection(std::nullopt);
    EXPECT_TRUE(detailTexts().contains("Select an interface"));

    model->setSelection(SidebarItem::service(usbLAN));
    const QStringList texts = detailTexts();
    for (const char* expected : {"USB 10/100/1000 LAN", "Connected \u00B7 1 Gb/s", "Current settings", "Configure", "DHCP",
                                 "IP Address", "192.168.1.20", "Subnet Mask", "255.255.255.0  (/24)", "Router",
                                 "192.168.1.1", "DNS Servers", "Automatic", "Presets for this interface", "Office",
                                 "Show LAN", "USB 10/100/1000 LAN \u00B7 10.0.50.20/24 \u00B7 gw 10.0.50.1"})
        EXPECT_TRUE(texts.contains(expected)) << expected;
    QStringList marks;
    for (const QLabel* label : window->detail()->currentPane()->findChildren<QLabel*>(QStringLiteral("mark")))
        marks << label->property("symbolName").toString();
    EXPECT_TRUE(marks.contains("checkmark.circle.fill")) << "the preset in force";
    EXPECT_FALSE(texts.contains("Home")) << "another service's preset";
    ASSERT_EQ(applyButtons().size(), 2);

    ui->answerPassword(adminUser(), adminPassword);
    applyButtons().at(1)->click();
    ASSERT_TRUE(eventually([&] { return stateService(mac.dump(), usbLAN)["ip"] == "10.0.50.20"; }));
    ASSERT_TRUE(eventually([&] { return !model->busy() && detailTexts().contains("10.0.50.20"); }));
}

TEST_F(ShellTest, ApplyButtonsAreDisabledWhileAChangeRuns) {
    auto watching = std::make_shared<PromptWatchingUI>();
    ui = watching;
    makeModel();
    const auto show = manualPreset(usbLAN, "Show LAN", "10.0.50.20");
    const auto other = manualPreset(usbLAN, "Other", "10.0.60.20");
    model->setPresets({show, other});
    makeWindow();
    model->setSelection(SidebarItem::service(usbLAN));
    ASSERT_EQ(applyButtons().size(), 2);

    int enabledWhilePrompting = -1;
    watching->whilePrompting = [&] {
        enabledWhilePrompting = 0;
        for (QPushButton* button : applyButtons()) {
            if (button->isEnabled()) ++enabledWhilePrompting;
            button->click();  // a second click meanwhile starts nothing
        }
        QCoreApplication::processEvents();
    };
    ui->answerPassword(adminUser(), adminPassword);
    applyButtons().at(0)->click();
    ASSERT_TRUE(eventually([&] { return enabledWhilePrompting >= 0 && !model->busy(); }));
    EXPECT_EQ(enabledWhilePrompting, 0);
    EXPECT_EQ(ui->passwordAsks.size(), 1u);
    EXPECT_EQ(stateService(mac.dump(), usbLAN)["ip"], "10.0.50.20");
}

TEST_F(ShellTest, AGlobalPresetSelectionShowsItsDetailUntilItIsGone) {
    makeModel();
    const auto show = manualPreset(usbLAN, "Show LAN", "10.0.50.20");
    model->setPresets({show});
    model->setGlobals({Samples::global("Show Day", {show.id}), Samples::global("Nothing left", {Uuid::random()})});
    makeWindow();
    model->setSelection(SidebarItem::global(model->globals()[1].id));
    QCoreApplication::processEvents();
    QPointer<QWidget> nothingLeft = window->detail()->currentPane();
    ASSERT_TRUE(qobject_cast<GlobalDetail*>(nothingLeft.data()));

    model->setSelection(SidebarItem::global(model->globals()[0].id));
    QCoreApplication::processEvents();
    EXPECT_TRUE(qobject_cast<GlobalDetail*>(window->detail()->currentPane()));
    EXPECT_TRUE(nothingLeft.isNull() || window->detail()->currentPane() != nothingLeft) << "another key, another pane";

    model->setGlobals({});
    EXPECT_TRUE(detailTexts().contains("Select an interface")) << "a selection that is gone";
}

TEST_F(ShellTest, NamesFromOutsideAreShownAsWritten) {
    const std::string hostile = "<b>Lab</b> & <a href=\"x\">Co</a>";
    ASSERT_EQ(mac.ctl({"rename-service", "Wi-Fi", QString::fromStdString(hostile)}).exitCode, 0);
    makeModel();
    model->setPresets({dhcpPreset(hostile, "<i>Home</i> & away", {"192.168.0.1"})});
    makeWindow();
    model->setSelection(SidebarItem::service(hostile));
    const QString name = QString::fromStdString(hostile);
    EXPECT_TRUE(sidebarRows("Interfaces").contains(name + "\n192.168.0.42 \u00B7 <i>Home</i> & away"))
        << sidebarRows("Interfaces").join(" | ").toStdString();
    QCoreApplication::processEvents();
    bool sawName = false;
    bool sawPreset = false;
    for (const QLabel* label : window->detail()->currentPane()->findChildren<QLabel*>()) {
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
        sawName |= label->text() == name;
        sawPreset |= label->text() == "<i>Home</i> & away";
    }
    EXPECT_TRUE(sawName);
    EXPECT_TRUE(sawPreset);

    model->flash("Applied \u201C<i>Home</i> & away\u201D to " + hostile + ".");
    EXPECT_EQ(window->banner()->textFormat(), Qt::PlainText);
    EXPECT_EQ(window->banner()->text().toStdString(), "\u2713  Applied \u201C<i>Home</i> & away\u201D to " + hostile + ".");

    // In menus an '&' marks a shortcut letter: names have theirs doubled.
    MenuBarMenu tray(*model, {}, false);
    QStringList texts;
    for (const QAction* action : tray.menu()->actions()) texts << action->text();
    EXPECT_TRUE(texts.contains("<b>Lab</b> && <a href=\"x\">Co</a>  (192.168.0.42)"));
    EXPECT_TRUE(texts.contains("<i>Home</i> && away  \u2014  DHCP"));
}

TEST_F(ShellTest, TheBannerShowsAndGoesAway) {
    makeModel();
    makeWindow();
    window->show();
    EXPECT_FALSE(window->banner()->isVisible());
    model->flash("Saved.");
    EXPECT_TRUE(window->banner()->isVisible());
    EXPECT_EQ(window->banner()->text(), "\u2713  Saved.");  // led by its symbol
    EXPECT_EQ(window->banner()->property("symbolName").toString(), "checkmark.circle.fill");
    EXPECT_FALSE(window->banner()->property("isError").toBool());
    // Bottom centre of the detail column.
    const QWidget* column = window->banner()->parentWidget();
    const QRect geometry = window->banner()->geometry();
    EXPECT_NEAR(geometry.center().x(), column->width() / 2, 1);
    EXPECT_EQ(geometry.bottom() + 1, column->height() - 72);
    ASSERT_TRUE(eventually([&] { return !window->banner()->isVisible(); }));
}

// Whether the window shows the library's failed save anywhere, and where.
const QLabel* shownLibraryFailure(const MainWindow& window) {
    for (const QLabel* label : window.findChildren<QLabel*>())
        if (label->isVisible() && label->text().contains("Couldn't save the preset library")) return label;
    return nullptr;
}

TEST_F(ShellTest, AFailedSaveStaysInSightBesideLaterMessagesUntilItIsWrittenOnItsOwn) {
    auto timers = std::make_shared<ManualTimers>();
    auto env = environment();
    env.saveTimers = timers;
    makeModel(std::move(env));
    makeWindow().show();
    // A folder where the library should be makes every write fail, as a full disk does.
    ASSERT_TRUE(QDir().mkpath(libraryPath()));
    model->addPreset("Wi-Fi", false);
    ASSERT_TRUE(eventually([&] { return shownLibraryFailure(*window) != nullptr; }));
    EXPECT_EQ(shownLibraryFailure(*window)->text(), "\u2716  Couldn't save the preset library — Is a directory");
    // It covers nothing of the content: it is laid out beside it, not over it.
    QCoreApplication::processEvents();
    const QLabel* notice = shownLibraryFailure(*window);
    const QRect shown(notice->mapTo(window.get(), QPoint(0, 0)), notice->size());
    EXPECT_FALSE(shown.intersects(window->centralWidget()->geometry()));
    EXPECT_TRUE(window->rect().contains(shown));

    // A later message shows beside it and goes by itself; the failure stays in sight.
    model->flash("Applied “Office” to Wi-Fi.");
    EXPECT_TRUE(window->banner()->isVisible());
    EXPECT_TRUE(shownLibraryFailure(*window));
    ASSERT_TRUE(eventually([&] { return !window->banner()->isVisible(); }));
    EXPECT_TRUE(shownLibraryFailure(*window));

    // Once the cause is gone the library is written at the next try, with no further change, and the
    // notice goes.
    ASSERT_TRUE(QDir(libraryPath()).removeRecursively());
    timers->advance(KeptFile::defaultRetryInterval);
    const auto written = PresetLibrary::decode(readLibraryAsItIs().toStdString());
    ASSERT_TRUE(written);
    EXPECT_EQ(written.value().presets, model->presets());
    EXPECT_FALSE(shownLibraryFailure(*window));
    EXPECT_FALSE(window->saveNotice()->isVisible());
    EXPECT_FALSE(model->saveNotice());
}

TEST_F(ShellTest, ScanRequestsAreHandedOnOnceEachAndCleared) {
    makeModel();
    model->setScanRequest(ScanRequest{"Wi-Fi", true});  // pending before the window exists
    makeWindow();
    EXPECT_TRUE(scanWindowsOpened.isEmpty()) << "not handed on until it changes";
    model->setScanRequest(ScanRequest{"Wi-Fi", false});
    EXPECT_TRUE(scanWindowsOpened.isEmpty()) << "the same request is no change";
    model->setScanRequest(ScanRequest{usbLAN, false});
    EXPECT_EQ(scanWindowsOpened, QStringList{QString::fromStdString(usbLAN)});
    EXPECT_FALSE(model->scanRequest());
    model->setScanRequest(ScanRequest{usbLAN, false});  // the same service again
    EXPECT_EQ(scanWindowsOpened.size(), 2);
    model->setScanRequest(std::nullopt);
    EXPECT_EQ(scanWindowsOpened.size(), 2);
}

TEST_F(ShellTest, TheBridgeCheckSheetShowsWhileRequestedAndClearsOnDismiss) {
    makeModel();
    makeWindow();
    window->show();
    EXPECT_EQ(window->bridgeCheckSheet(), nullptr);
    model->setBridgeCheck(BridgeCheckRequest{"Wi-Fi", false});
    BridgeCheckSheet* sheet = window->bridgeCheckSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->serviceName(), "Wi-Fi");
    EXPECT_FALSE(sheet->autoStart());
    EXPECT_TRUE(sheet->isVisible());

    // A request for another service brings a new sheet.
    model->setBridgeCheck(BridgeCheckRequest{usbLAN, true});
    ASSERT_NE(window->bridgeCheckSheet(), nullptr);
    EXPECT_EQ(window->bridgeCheckSheet()->serviceName(), QString::fromStdString(usbLAN));
    EXPECT_TRUE(window->bridgeCheckSheet()->autoStart());
    EXPECT_TRUE(model->bridgeCheck()) << "replacing the sheet keeps the new request";

    window->bridgeCheckSheet()->reject();
    EXPECT_FALSE(model->bridgeCheck());
    EXPECT_EQ(window->bridgeCheckSheet(), nullptr);
    model->setBridgeCheck(BridgeCheckRequest{"Wi-Fi", false});
    ASSERT_NE(window->bridgeCheckSheet(), nullptr);
    EXPECT_TRUE(window->bridgeCheckSheet()->isVisible());
}

// ---- A change that hangs ----------------------------------------------------------------------------

// The stand-in's tool hangs; the run ends at its time limit with an alert that says so, and while it
// runs the window is not blocked: no modal is up, the menus work, and only a second change is refused.
TEST_F(ShellTest, AHungChangeEndsAtItsTimeLimitWhileTheWindowStaysUsable) {
    auto env = environment();
    env.privilegedTimeLimit = std::chrono::seconds(2);
    makeModel(std::move(env));
    makeWindow().show();
    const auto preset = dhcpPreset("Wi-Fi", "Home");
    model->setPresets({preset});
    ui->answerPassword(adminUser(), adminPassword);
    ASSERT_EQ(mac.ctl({"hang-next", "networksetup:-setdhcp"}).exitCode, 0);

    bool sawRun = false;
    // The saved password is looked up first, off the main thread, and the prompt follows: the checks run
    // once the tool itself is running.
    std::function<void()> during = [&] {
        if (ui->passwordAsks.empty() && model->busy()) return QTimer::singleShot(0, window.get(), during);
        sawRun = model->busy();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(window->isEnabled());
        menus().pingPanel()->trigger();  // a menu command is served during the run
        EXPECT_TRUE(model->showPing());
        model->apply(preset);  // a second change is refused while the first runs
        EXPECT_EQ(ui->passwordAsks.size(), 1u);
    };
    QTimer::singleShot(0, window.get(), during);
    model->apply(preset);
    EXPECT_TRUE(sawRun);
    EXPECT_FALSE(model->busy());
    ASSERT_EQ(ui->alerts.size(), 1u);
    EXPECT_NE(ui->alerts.front().informative.find("took too long"), std::string::npos) << ui->alerts.front().informative;
    EXPECT_NE(ui->alerts.front().informative.find("2 seconds"), std::string::npos);
}

// ---- The keychain's own windows ------------------------------------------------------------------
// The desktop's keyring may put up a window of its own (choose a password for a new keyring, unlock one)
// and answer only once the user has dealt with it. The held keychain stands for that: nothing it is asked
// answers until the test releases it.

TEST_F(ShellTest, AStoreThatWaitsForTheKeyringHoldsNeitherTheChangeNorTheWindow) {
    makeModel();
    makeWindow().show();
    const auto preset = manualPreset(usbLAN, "Show LAN", "10.0.50.20");
    model->setPresets({preset});
    const int mainThreadCallsBefore = keychain->mainThreadCalls();
    keychain->hold(true);
    ui->answerPassword(adminUser(), adminPassword, true);

    model->apply(preset);

    // The change is done and said so, while the store still waits.
    EXPECT_EQ(stateService(mac.dump(), usbLAN)["ip"], "10.0.50.20");
    ASSERT_TRUE(model->banner());
    EXPECT_EQ(model->banner()->text, "Applied “Show LAN” to USB 10/100/1000 LAN.");
    EXPECT_FALSE(model->busy());
    ASSERT_TRUE(eventually([&] { return keychain->waitingCalls() == 1; }));
    EXPECT_FALSE(model->hasSavedPassword());
    // The window takes menu commands meanwhile.
    menus().pingPanel()->trigger();
    EXPECT_TRUE(model->showPing());
    menus().refresh()->trigger();
    waitForRefresh();

    keychain->release();
    ASSERT_TRUE(eventually([&] { return model->hasSavedPassword(); }));
    EXPECT_EQ(onKeychainThread([&] { return Keychain::load(); }), (Keychain::Credentials{adminUser(), adminPassword}));
    EXPECT_EQ(keychain->mainThreadCalls(), mainThreadCallsBefore);
}

TEST_F(ShellTest, ALookupThatWaitsForTheKeyringLeavesTheWindowServingAndTheChangeCompletes) {
    onKeychainThread([&] { return Keychain::save({adminUser(), adminPassword}); });
    makeModel();
    makeWindow().show();
    ASSERT_TRUE(model->hasSavedPassword());
    const auto preset = manualPreset(usbLAN, "Show LAN", "10.0.50.20");
    model->setPresets({preset});
    const int mainThreadCallsBefore = keychain->mainThreadCalls();
    keychain->hold();

    bool servedWhileWaiting = false;
    QTimer::singleShot(0, window.get(), [&] {
        ASSERT_TRUE(eventually([&] { return keychain->waitingCalls() == 1; }));
        EXPECT_TRUE(model->busy());
        menus().pingPanel()->trigger();
        servedWhileWaiting = model->showPing();
        model->apply(preset);  // a second change is refused while the first waits
        keychain->release();
    });
    model->apply(preset);

    EXPECT_TRUE(servedWhileWaiting);
    EXPECT_TRUE(ui->passwordAsks.empty()) << "the saved password was used";
    EXPECT_EQ(stateService(mac.dump(), usbLAN)["ip"], "10.0.50.20");
    ASSERT_TRUE(model->banner());
    EXPECT_EQ(model->banner()->text, "Applied “Show LAN” to USB 10/100/1000 LAN.");
    EXPECT_EQ(keychain->mainThreadCalls(), mainThreadCallsBefore);
}

TEST_F(ShellTest, AStoreTheKeyringRefusesOrDismissesIsReportedOnce) {
    makeModel();
    makeWindow();
    const auto preset = manualPreset(usbLAN, "Show LAN", "10.0.50.20");
    model->setPresets({preset});
    keychain->hold(true);
    ui->answerPassword(adminUser(), adminPassword, true);
    model->apply(preset);
    ASSERT_TRUE(eventually([&] { return keychain->waitingCalls() == 1; }));
    keychain->cancelWaits();  // the keyring's window was dismissed
    settleKeychain();
    EXPECT_FALSE(model->hasSavedPassword());
    ASSERT_TRUE(model->banner());
    EXPECT_TRUE(model->banner()->isError);
    EXPECT_EQ(model->banner()->text, "Couldn't save the password in the keychain.");
    EXPECT_TRUE(keychain->items().empty());
}

// ---- The application entry -------------------------------------------------------------------------

class EntryTest : public ShellTest {
protected:
    std::unique_ptr<CorvaleApp> makeApp(bool tray, bool show = false) {
        updater = makeUpdater(false);
        CorvaleApp::Options options;
        options.model = environment();
        options.updater = updater.get();
        options.tools = &tools();
        trayThere = tray;
        options.trayAvailable = [this] {
            ++trayAsked;
            return trayThere;
        };
        options.trayCheckInterval = trayCheckInterval;
        options.quit = [this] { ++quitRequested; };
        options.showMainWindow = show;
        return std::make_unique<CorvaleApp>(std::move(options));  // it owns its model
    }
    void waitForFirstRefresh(CorvaleApp& app) {
        ASSERT_TRUE(eventually([&] { return !app.model().refreshing(); }));
    }
    // Whether the desktop has a tray, asked whenever the application wants to know; how often it was asked.
    bool trayThere = false;
    int trayAsked = 0;
    std::chrono::milliseconds trayCheckInterval{3000};
};

TEST_F(EntryTest, TheFormerProductsSettingsArriveBeforeTheModelReadsThem) {
    {
        QDir().mkpath(Defaults::folder());
        QFile former(Defaults::folder() + "/" + Migration::formerDomain + ".json");
        ASSERT_TRUE(former.open(QIODevice::WriteOnly));
        former.write(R"({"showPing": true, "hiddenServices": ["Wi-Fi"]})");
    }
    auto app = makeApp(true, true);
    waitForFirstRefresh(*app);
    EXPECT_TRUE(app->model().showPing());
    EXPECT_TRUE(app->model().hiddenServices().contains("Wi-Fi"));
    EXPECT_EQ(Defaults::boolValue(Migration::flagKey), true);
    EXPECT_TRUE(app->mainWindow()->pingPanel()->isVisible());
    QCoreApplication::processEvents();
    for (const QString& row : app->mainWindow()->sidebar()->rowTexts("Interfaces")) EXPECT_FALSE(row.startsWith("Wi-Fi"));
}

// Every control made while the application runs, in any window, leaves the wheel to the pane around it
// until the user chooses it.
TEST_F(EntryTest, TheWheelOverAControlNotChosenScrollsItsPane) {
    auto app = makeApp(true);
    waitForFirstRefresh(*app);
    QScrollArea pane;
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* box = new QComboBox;
    box->addItems({QStringLiteral("RGB 1"), QStringLiteral("Digital 1"), QStringLiteral("Digital 2")});
    box->setCurrentIndex(1);
    column->addSpacing(40);
    column->addWidget(box);
    column->addSpacing(1500);
    pane.setWidget(page);
    pane.setWidgetResizable(true);
    pane.resize(300, 200);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    WheelSupport::turn(box);
    EXPECT_EQ(box->currentIndex(), 1);
    EXPECT_GT(pane.verticalScrollBar()->value(), 0);
}

TEST_F(EntryTest, WithoutATrayClosingTheWindowsEndsTheApplication) {
    auto app = makeApp(false, true);
    waitForFirstRefresh(*app);
    EXPECT_FALSE(app->trayAvailable());
    EXPECT_EQ(app->menuBarMenu().trayIcon(), nullptr);
    // While another window of its own is open, closing the main window leaves the application there.
    ScanWindow* scan = app->openScanWindow("Wi-Fi");
    EXPECT_TRUE(app->mainWindow()->close());
    EXPECT_EQ(quitRequested, 0);
    app->openMainWindow();
    scan->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(quitRequested, 0);
    // The last one: closing it quits, asking nothing while everything is saved.
    EXPECT_TRUE(app->mainWindow()->close());
    EXPECT_EQ(quitRequested, 1);
    EXPECT_TRUE(ui->confirmations.empty());
}

// Without a tray from the start, and with one at start that has gone since (its panel restarted), nothing would
// be left to show a hidden main window again: closing it is quitting, and asks as Quit does.
TEST_F(EntryTest, ClosingTheLastWindowWithAnUnsavedLibraryAsksAsQuitDoes) {
    for (const bool trayGoneLater : {false, true}) {
        SCOPED_TRACE(trayGoneLater ? "the tray gone since the start" : "no tray from the start");
        ui->confirmations.clear();
        quitRequested = 0;
        auto app = makeApp(trayGoneLater, true);
        waitForFirstRefresh(*app);
        EXPECT_EQ(app->menuBarMenu().trayIcon() != nullptr, trayGoneLater);
        trayThere = false;
        EXPECT_FALSE(app->trayAvailable());
        // A folder where the library should be makes every write fail.
        ASSERT_TRUE(QDir().mkpath(libraryPath()));
        app->model().addPreset("Wi-Fi", false);
        MainWindow* main = app->mainWindow();

        // Staying keeps the window open and the change in memory.
        ui->confirmAnswers = {false};
        EXPECT_FALSE(main->close());
        EXPECT_TRUE(main->isVisible());
        EXPECT_EQ(quitRequested, 0);
        ASSERT_EQ(ui->confirmations.size(), 1u);
        EXPECT_EQ(ui->confirmations.front().message, "Your latest preset changes couldn’t be saved.");
        EXPECT_EQ(app->model().presets().size(), 1u);

        // The same question as the Quit command's, and its answer is kept.
        ui->confirmAnswers = {false};
        main->menus().quit()->trigger();
        ASSERT_EQ(ui->confirmations.size(), 2u);
        EXPECT_EQ(ui->confirmations.back().message, ui->confirmations.front().message);
        EXPECT_EQ(ui->confirmations.back().informative, ui->confirmations.front().informative);
        EXPECT_EQ(quitRequested, 0);
        ui->confirmAnswers = {true};
        EXPECT_TRUE(main->close());
        EXPECT_EQ(quitRequested, 1);
        EXPECT_EQ(ui->confirmations.size(), 3u);
    }
}

// Without a tray, the main window closed while the settings window is open leaves the application there;
// closing the settings window last is closing the application, and with something unsaved it asks as Quit
// does: staying brings the main window back, nothing is lost without a word.
TEST_F(EntryTest, ClosingTheSettingsWindowLastAsksAsQuitDoes) {
    auto app = makeApp(false, true);
    waitForFirstRefresh(*app);
    ASSERT_TRUE(QDir().mkpath(libraryPath()));
    app->model().addPreset("Wi-Fi", false);
    MainWindow* main = app->mainWindow();
    app->openSettingsWindow();
    QPointer<SettingsWindow> settings = app->settingsWindow();
    ASSERT_TRUE(settings);
    EXPECT_TRUE(main->close());
    EXPECT_FALSE(main->isVisible());
    EXPECT_TRUE(ui->confirmations.empty());

    ui->confirmAnswers = {false};
    settings->close();
    ASSERT_TRUE(eventually([&] { return ui->confirmations.size() == 1u; }));
    EXPECT_EQ(ui->confirmations.front().message, "Your latest preset changes couldn’t be saved.");
    EXPECT_EQ(quitRequested, 0);
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(app->model().presets().size(), 1u);

    app->openSettingsWindow();
    EXPECT_TRUE(main->close());
    ui->confirmAnswers = {true};
    app->settingsWindow()->close();
    ASSERT_TRUE(eventually([&] { return quitRequested == 1; }));
    EXPECT_EQ(ui->confirmations.size(), 2u);
}

// The window's frame, changed a moment before quitting (before its own pause to write it has passed), is
// in the settings file the next start reads.
TEST_F(EntryTest, AFrameChangedJustBeforeQuittingIsWritten) {
    auto app = makeApp(true, true);
    waitForFirstRefresh(*app);
    MainWindow* main = app->mainWindow();
    const QSize size(main->width() + 120, main->height() + 60);
    main->resize(size);
    ASSERT_TRUE(eventually([&] { return main->size() == size; }));
    const QString frame = QString::fromLatin1(main->saveGeometry().toBase64());
    app.reset();  // the end of a quit: the windows go, then the application
    QFile settings(Defaults::folder() + "/Vantrel.json");
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(settings.readAll()).object().value(MainWindow::geometryKey).toString(), frame);
}

TEST_F(EntryTest, WithATrayTheApplicationStaysAndReopensItsWindow) {
    auto app = makeApp(true, true);
    waitForFirstRefresh(*app);
    EXPECT_FALSE(QGuiApplication::quitOnLastWindowClosed());
    ASSERT_NE(app->menuBarMenu().trayIcon(), nullptr);
    MainWindow* main = app->mainWindow();
    EXPECT_TRUE(main->isVisible());
    main->close();
    EXPECT_FALSE(main->isVisible());

    // "Open Vantrel…" from the tray brings the same window back.
    const auto entries = app->menuBarMenu().content().entries();
    const auto open = std::find_if(entries.begin(), entries.end(), [](const MenuBarEntry& e) {
        return e.action == MenuBarEntry::Action::openMain;
    });
    ASSERT_NE(open, entries.end());
    app->menuBarMenu().content().choose(*open);
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(app->mainWindow(), main);

    const auto quit = std::find_if(entries.begin(), entries.end(), [](const MenuBarEntry& e) {
        return e.action == MenuBarEntry::Action::quit;
    });
    app->menuBarMenu().content().choose(*quit);
    EXPECT_EQ(quitRequested, 1);
}

// With a tray at start the closed main window waits hidden. When the tray goes (its panel restarted) nothing
// else could show it again, and it comes back by itself. The tray is watched only while it is all there is.
TEST_F(EntryTest, AMainWindowHiddenForATrayThatGoesComesBack) {
    trayCheckInterval = std::chrono::milliseconds(10);
    auto app = makeApp(true, true);
    waitForFirstRefresh(*app);
    MainWindow* main = app->mainWindow();
    EXPECT_FALSE(app->watchingTray());
    EXPECT_TRUE(main->close());
    EXPECT_FALSE(main->isVisible());
    ASSERT_TRUE(eventually([&] { return app->watchingTray(); }));
    // Asked again and again while it is there, the window stays hidden.
    const int asked = trayAsked;
    ASSERT_TRUE(eventually([&] { return trayAsked >= asked + 3; }));
    EXPECT_FALSE(main->isVisible());

    // Another window of its own in sight: no watch until it has gone.
    app->openSettingsWindow();
    EXPECT_FALSE(app->watchingTray());
    app->settingsWindow()->close();
    ASSERT_TRUE(eventually([&] { return app->watchingTray(); }));
    EXPECT_FALSE(main->isVisible());

    trayThere = false;
    ASSERT_TRUE(eventually([&] { return main->isVisible(); }));
    EXPECT_FALSE(app->watchingTray());
    EXPECT_EQ(quitRequested, 0);
    EXPECT_TRUE(ui->confirmations.empty());
}

TEST_F(EntryTest, ScanWindowsAreOnePerService) {
    auto app = makeApp(true);
    waitForFirstRefresh(*app);
    app->model().setScanRequest(ScanRequest{"Wi-Fi", false});
    ASSERT_EQ(app->scanWindows().size(), 1);
    ScanWindow* wifi = app->scanWindows().front();
    EXPECT_EQ(wifi->serviceName(), "Wi-Fi");
    EXPECT_EQ(wifi->windowTitle(), QStringLiteral("Scan \u2014 Wi-Fi"));
    EXPECT_EQ(wifi->size(), QSize(1100, 640));
    EXPECT_TRUE(wifi->isVisible());

    app->model().setScanRequest(ScanRequest{"Wi-Fi", false});
    EXPECT_EQ(app->scanWindows(), QList<ScanWindow*>{wifi}) << "the open window comes to the front";
    app->model().setScanRequest(ScanRequest{usbLAN, false});
    EXPECT_EQ(app->scanWindows().size(), 2);
    ScanWindow* unnamed = app->openScanWindow(QString());
    EXPECT_EQ(unnamed->serviceName(), QString());
    EXPECT_EQ(app->scanWindows().size(), 3);

    wifi->close();
    ASSERT_TRUE(eventually([&] { return app->scanWindows().size() == 2; }));
    app->model().setScanRequest(ScanRequest{"Wi-Fi", false});
    EXPECT_EQ(app->scanWindows().size(), 3) << "a closed window opens anew";
}

// The scan window polls the saved GigaCores; while the keyring waits for its own window (unlock, a new
// keyring) the switches' first requests wait for their logins, and the windows go on serving.
TEST_F(EntryTest, TheScanWindowsSwitchPollingLeavesItServingWhileTheKeyringWaits) {
    Defaults::set(LuminexService::switchesKey,
                  QStringLiteral(R"([{"id":"6F1D3C55-0B0A-4F8E-9E49-6C4C1E9A3B10","host":"127.0.0.1"}])"));
    auto app = makeApp(true);
    waitForFirstRefresh(*app);
    settleKeychain();
    const int mainThreadCallsBefore = keychain->mainThreadCalls();
    keychain->hold();
    LuminexService& luminex = *app->model().luminex();
    ASSERT_EQ(luminex.switches().size(), 1u);
    const Uuid id = luminex.switches().front().id;

    app->model().setScanRequest(ScanRequest{"Wi-Fi", false});
    ASSERT_EQ(app->scanWindows().size(), 1);
    EXPECT_EQ(luminex.pollers(), 1);
    ASSERT_TRUE(eventually([&] { return keychain->waitingCalls() == 1; }));
    app->model().setScanRequest(ScanRequest{usbLAN, false});
    EXPECT_EQ(app->scanWindows().size(), 2) << "the windows take requests meanwhile";
    bool served = false;
    QTimer::singleShot(0, [&] { served = true; });
    ASSERT_TRUE(eventually([&] { return served; }));
    EXPECT_FALSE(luminex.live().count(id));

    keychain->release();
    ASSERT_TRUE(eventually([&] {
        const auto state = luminex.state(id);
        return state && state->kind != SwitchState::Kind::loading;
    }));
    EXPECT_EQ(keychain->mainThreadCalls(), mainThreadCallsBefore);
    for (ScanWindow* window : app->scanWindows()) window->close();
}

TEST_F(EntryTest, TheSettingsWindowIsSingleAndShowsTouchIDOnlyWhereItWorks) {
    auto app = makeApp(true);
    waitForFirstRefresh(*app);
    app->openSettingsWindow();
    SettingsWindow* settings = app->settingsWindow();
    ASSERT_NE(settings, nullptr);
    EXPECT_FALSE(settings->touchIDSwitch()->isVisible());
    app->openSettingsWindow();
    EXPECT_EQ(app->settingsWindow(), settings);

    settings->close();
    ASSERT_TRUE(eventually([&] { return app->settingsWindow() == nullptr; }));
    TouchIDGate::setEvaluator(std::make_shared<AvailableBiometrics>());
    app->openSettingsWindow();
    settings = app->settingsWindow();
    ASSERT_TRUE(settings->touchIDSwitch()->isVisible());
    EXPECT_TRUE(settings->touchIDSwitch()->isChecked());
    settings->touchIDSwitch()->click();
    EXPECT_FALSE(app->model().requireTouchID());
    EXPECT_EQ(Defaults::boolValue("requireTouchID"), false);
}

}  // namespace

// Quitting during a change ends the change and its tool at once, without an alert about it.
TEST_F(EntryTest, QuitDuringAChangeEndsItQuietly) {
    auto app = makeApp(true, true);
    waitForFirstRefresh(*app);
    const auto preset = dhcpPreset("Wi-Fi", "Home");
    app->model().setPresets({preset});
    ui->answerPassword(adminUser(), adminPassword);
    ASSERT_EQ(mac.ctl({"hang-next", "networksetup:-setdhcp"}).exitCode, 0);
    // Once the tool hangs (the knob is used up), Quit is chosen.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!mac.dump()["faults"].empty()) return;
        poll.stop();
        app->mainWindow()->menus().quit()->trigger();
    });
    poll.start(20);
    app->model().apply(preset);
    EXPECT_EQ(quitRequested, 1);
    EXPECT_TRUE(ui->alerts.empty());
    EXPECT_FALSE(app->model().busy());
}

}  // namespace AppShellTests

#include "AppShellTests.moc"
