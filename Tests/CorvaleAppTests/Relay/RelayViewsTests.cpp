// The relay views against our relay program on loopback: the Windows PCs tab and its pairing sheet, the
// sidebar rows of the adapters and the adapter pane.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QPointer>
#include <QGroupBox>
#include <QLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include "Support/KeychainSupport.h"
#include "Platform/ToolVisibility.h"
#include "Ui/SymbolText.h"
#include "Relay/NetworkRelayTransport.h"
#include "Relay/PairSheet.h"
#include "Relay/RemoteAdapterPane.h"
#include "Relay/RelayStatusDot.h"
#include "Relay/WindowsPCsSettings.h"
#include "Relay/WindowsRelayService.h"
#include "Shell/MainSidebar.h"
#include "Shell/SettingsWindow.h"
#include "Support/FakeNetwork.h"
#include "Support/LibrarySamples.h"
#include "Support/ModelHarness.h"
#include "Support/RelayProgramHarness.h"

namespace {

const std::string ethernetKey = "win:RELAY-1:Ethernet";

class RelayViewsTest : public ModelTest {
protected:
    // The model, with the relay service's discovery aimed at the relay program's port on the loopback.
    AppModel& start(RelayProgram& relay) {
        auto env = environment();
        FakeNetwork::install(env, std::make_shared<FakeNetwork>());
        NetworkRelayTransport::Options transport;
        transport.aim = [port = relay.udpPort](const std::optional<std::string>&) {
            RelayDiscovery::Aim aim;
            aim.destinations = {"127.0.0.1"};
            aim.port = port;
            return aim;
        };
        env.relayTransport = std::make_unique<NetworkRelayTransport>(transport);
        return makeModel(std::move(env));
    }

    // Pairs with the relay program through the service, as the sheet would, and waits for its adapters.
    void pairDirectly(RelayProgram& relay) {
        ASSERT_TRUE(relay.command("pair 123456"));
        std::optional<WindowsRelayService::PairResult> result;
        model->windowsRelay()->pair("127.0.0.1", relay.httpPort, "123456",
                                    [&](const WindowsRelayService::PairResult& r) { result = r; });
        ASSERT_TRUE(eventually([&] { return result.has_value(); }));
        ASSERT_TRUE(result->relay) << result->failure.toStdString();
    }

    template <class T>
    static T* child(QWidget* parent, const QString& name) {
        return parent->findChild<T*>(name);
    }
    static QString text(QWidget* parent, const QString& name) {
        if (auto* label = child<QLabel>(parent, name)) return label->text();
        if (auto* line = child<SymbolText>(parent, name)) return line->text();
        return QStringLiteral("<missing %1>").arg(name);
    }

    // The Windows PCs' adapter rows under Interfaces, after this Mac's services ("title\nsubtitle").
    QStringList interfaceRows(MainSidebar& sidebar) const {
        sidebar.refresh();
        QStringList rows;
        for (const QString& row : sidebar.rowTexts(MainSidebar::interfacesTitle)) {
            const QString title = row.section(QLatin1Char('\n'), 0, 0);
            // A PC's heading is one line; every adapter row has its subtitle.
            if (model->service(title.toStdString()) || title.startsWith(QStringLiteral("Show ")) ||
                title == QStringLiteral("Done") || !row.contains(QLatin1Char('\n')))
                continue;
            rows << row;
        }
        return rows;
    }
};

TEST_F(RelayViewsTest, TheSheetPairsWithAFoundPCWhichMovesToPairedPCs) {
    RelayProgram relay;
    ASSERT_TRUE(relay.start());
    ASSERT_TRUE(relay.command("pair 123456"));
    start(relay);

    WindowsPCsSettings tab(*model, *model->windowsRelay());
    tab.show();  // each showing searches once
    ASSERT_TRUE(eventually([&] { return child<QWidget>(&tab, "found:127.0.0.1") != nullptr; }));
    EXPECT_EQ(text(&tab, "noneYet"), "None yet");
    QWidget* found = child<QWidget>(&tab, "found:127.0.0.1");
    auto* pairFound = found->findChild<QPushButton*>();
    ASSERT_NE(pairFound, nullptr);
    EXPECT_EQ(pairFound->text(), QStringLiteral("Pair\u2026"));
    pairFound->click();

    PairSheet* sheet = tab.pairSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(text(sheet, "title"), "Pair with WIN-PC");
    EXPECT_EQ(sheet->target().port, relay.httpPort);
    QLineEdit* code = sheet->codeField();
    // The code is typed in the system's fixed-pitch face (what fontconfig then matches is the machine's).
    EXPECT_EQ(code->font().family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    EXPECT_FALSE(sheet->pairButton()->isEnabled());

    // Five digits: Pair is off, but Return tries and shows the service's message below the field.
    code->setText("12345");
    EXPECT_FALSE(sheet->pairButton()->isEnabled());
    QTest::keyClick(code, Qt::Key_Return);
    ASSERT_TRUE(eventually([&] { return !sheet->busy() && sheet->errorLabel()->isVisible(); }));
    EXPECT_TRUE(sheet->errorLabel()->text().endsWith(QStringLiteral("Enter the 6-digit code shown on the PC.")));
    EXPECT_EQ(sheet->errorLabel()->textLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(code->text(), "12345");  // kept for correcting
    code->setText("1234567");
    EXPECT_FALSE(sheet->pairButton()->isEnabled());

    // Six digits with a space: sent as typed, and the service pairs with the six digits.
    code->setText("123 456");
    ASSERT_TRUE(sheet->pairButton()->isEnabled());
    QPointer<PairSheet> watched(sheet);
    sheet->pairButton()->click();
    EXPECT_TRUE(sheet->busy());
    EXPECT_FALSE(sheet->pairButton()->isEnabled());
    EXPECT_FALSE(sheet->errorLabel()->isVisible()) << "a new attempt clears the last message";
    EXPECT_TRUE(sheet->cancelButton()->isEnabled());
    ASSERT_TRUE(eventually([&] { return !watched || !watched->isVisible(); }));

    ASSERT_TRUE(eventually([&] { return child<QWidget>(&tab, "paired:RELAY-1") != nullptr; }));
    QWidget* row = child<QWidget>(&tab, "paired:RELAY-1");
    EXPECT_EQ(text(row, "name"), "WIN-PC");
    // The first refresh has ended before pairing returns, so the adapter count is there.
    EXPECT_EQ(text(row, "detail"), QStringLiteral("127.0.0.1 \u00B7 2 adapters \u00B7 relay 1.0.0"));
    EXPECT_EQ(child<RelayStatusDot>(row, "dot")->accessibleName(), "green");
    EXPECT_EQ(child<QLabel>(&tab, "noneYet"), nullptr);
    EXPECT_EQ(child<QWidget>(&tab, "found:127.0.0.1"), nullptr) << "a paired PC leaves the found list";
    EXPECT_EQ(text(&tab, "noneFound"), "No unpaired relays found on this Mac's networks.");
}

// A pairing whose key the keychain does not keep is a pairing all the same; the sheet stays to say that
// the key is kept only until Vantrel quits.
TEST_F(RelayViewsTest, TheSheetSaysWhenTheKeychainDoesNotKeepTheKey) {
    RelayProgram relay;
    ASSERT_TRUE(relay.start());
    ASSERT_TRUE(relay.command("pair 123456"));
    start(relay);
    keychain->setStoresFail(true);

    WindowsPCsSettings tab(*model, *model->windowsRelay());
    tab.show();
    tab.pair({"127.0.0.1", relay.httpPort, "WIN-PC"});
    PairSheet* sheet = tab.pairSheet();
    ASSERT_NE(sheet, nullptr);
    sheet->codeField()->setText("123456");
    sheet->pairButton()->click();
    ASSERT_TRUE(eventually([&] { return !sheet->busy(); }));
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(sheet->keyNotKept());
    EXPECT_TRUE(sheet->errorLabel()->isVisible());
    EXPECT_EQ(sheet->errorLabel()->text(), WindowsRelayService::keyNotKeptText);
    EXPECT_FALSE(sheet->pairButton()->isEnabled());
    EXPECT_EQ(sheet->cancelButton()->text(), "Done");
    ASSERT_TRUE(eventually([&] { return child<QWidget>(&tab, "paired:RELAY-1") != nullptr; }));
    EXPECT_EQ(child<RelayStatusDot>(child<QWidget>(&tab, "paired:RELAY-1"), "dot")->accessibleName(), "green");

    QPointer<PairSheet> watched(sheet);
    sheet->cancelButton()->click();
    EXPECT_TRUE(!watched || !watched->isVisible());
}

TEST_F(RelayViewsTest, TypedAddressesOpenTheSheet) {
    RelayProgram relay;
    ASSERT_TRUE(relay.start());
    start(relay);
    WindowsPCsSettings tab(*model, *model->windowsRelay());
    QLineEdit* field = tab.addressField();

    for (const QString& blank : {QString(), QStringLiteral(" \t ")}) {
        field->setText(blank);
        EXPECT_FALSE(tab.addressPairButton()->isEnabled()) << blank.toStdString();
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(tab.pairSheet(), nullptr) << blank.toStdString();
        EXPECT_TRUE(tab.addressProblem()->isHidden());
    }

    // Text that is no address is refused in the field: no sheet opens, so nothing is sent, and the text stays
    // for the user to mend; changing it takes the sentence away.
    for (const QString& refused : {QStringLiteral(":::"), QStringLiteral("127.0.0.1/24:%1").arg(relay.httpPort),
                                  QStringLiteral("pc@127.0.0.1:%1").arg(relay.httpPort)}) {
        field->setText(refused);
        ASSERT_TRUE(tab.addressPairButton()->isEnabled()) << refused.toStdString();
        tab.addressPairButton()->click();
        EXPECT_EQ(tab.pairSheet(), nullptr) << refused.toStdString();
        EXPECT_FALSE(tab.addressProblem()->isHidden()) << refused.toStdString();
        EXPECT_EQ(tab.addressProblem()->text(),
                  QStringLiteral("Type the PC's IPv4 address (like 192.168.1.50) or its name, made of letters, digits, "
                                 "\u201C-\u201D and \u201C.\u201D only."));
        EXPECT_EQ(field->text(), refused);
        field->insert(QStringLiteral(" "));
        EXPECT_TRUE(tab.addressProblem()->isHidden());
    }

    field->setText(QStringLiteral("  127.0.0.1:%1 ").arg(relay.httpPort));
    ASSERT_TRUE(tab.addressPairButton()->isEnabled());
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_NE(tab.pairSheet(), nullptr);
    EXPECT_EQ(tab.pairSheet()->target(), (WindowsPCsList::PairTarget{"127.0.0.1", relay.httpPort, "127.0.0.1"}));
    EXPECT_EQ(text(tab.pairSheet(), "title"), "Pair with 127.0.0.1");
    EXPECT_TRUE(field->text().isEmpty());

    // Pairing is not open on the PC: the relay's refusal shows in the sheet, which stays open.
    PairSheet* sheet = tab.pairSheet();
    sheet->codeField()->setText("123456");
    sheet->pairButton()->click();
    ASSERT_TRUE(eventually([&] { return !sheet->busy(); }));
    EXPECT_TRUE(sheet->errorLabel()->isVisible());
    EXPECT_FALSE(sheet->error().isEmpty());
    EXPECT_TRUE(model->windowsRelay()->relays().empty());
    // The message makes the sheet taller; the code keeps the height its digits need.
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet->codeField()->height(), sheet->codeField()->sizeHint().height());
    EXPECT_GE(sheet->height(), sheet->layout()->totalHeightForWidth(sheet->width()));
}

TEST_F(RelayViewsTest, SidebarRowsAndSetToDHCPOnTheRelayProgramsAdapter) {
    RelayProgram relay;
    ASSERT_TRUE(relay.start());
    start(relay);
    ToolVisibility tools;
    MainSidebar sidebar(*model, tools);
    pairDirectly(relay);

    ASSERT_TRUE(eventually([&] { return interfaceRows(sidebar).size() == 2; }));
    EXPECT_EQ(interfaceRows(sidebar), (QStringList{
                                          QStringLiteral("Ethernet\n192.168.1.20 \u00B7 Manual"),
                                          QStringLiteral("vEthernet (Default Switch)\n10.211.55.4 \u00B7 DHCP"),
                                      }));
    sidebar.setCurrentIndex(sidebar.indexOf(SidebarItem::remote(ethernetKey)));
    ASSERT_TRUE(model->selection());
    EXPECT_EQ(*model->selection(), SidebarItem::remote(ethernetKey));

    RemoteAdapterPane pane(*model, ethernetKey);
    EXPECT_EQ(pane.view().title, "Ethernet \u2014 WIN-PC");
    EXPECT_EQ(text(&pane, "status"), QStringLiteral("Connected \u00B7 1 Gb/s"));
    EXPECT_EQ(text(&pane, "Configure IPv4"), "Manually");
    EXPECT_EQ(text(&pane, "IP Address"), "192.168.1.20");
    const auto presetsBefore = model->presets();

    auto* dhcp = child<QPushButton>(&pane, "setDHCP");
    ASSERT_TRUE(dhcp && dhcp->isEnabled());
    dhcp->click();
    ASSERT_TRUE(relay.waitForLine("applied Ethernet"));
    const auto state = relay.state();
    const auto& stored = state["adapters"][0];
    EXPECT_EQ(stored["dhcp"], true);
    EXPECT_EQ(stored["addresses"], nlohmann::json::array({"192.168.1.77/24"}));

    // The service re-reads the PC; the pane and the sidebar redraw with the lease.
    ASSERT_TRUE(eventually([&] { return text(&pane, "Configure IPv4") == "Using DHCP"; }));
    EXPECT_EQ(text(&pane, "IP Address"), "192.168.1.77");
    EXPECT_EQ(text(&pane, "DNS Servers"), "192.168.1.1, 1.1.1.1");
    ASSERT_TRUE(eventually(
        [&] { return interfaceRows(sidebar).value(0) == QStringLiteral("Ethernet\n192.168.1.77 \u00B7 DHCP"); }));
    EXPECT_EQ(model->presets(), presetsBefore) << "the DHCP preset is never added to the library";

    // Hidden from the sidebar by the pane's eye button; listed faint when hidden ones are shown.
    child<QToolButton>(&pane, "hide")->click();
    EXPECT_TRUE(model->hiddenServices().contains(ethernetKey));
    ASSERT_TRUE(eventually([&] { return interfaceRows(sidebar).size() == 1; }));
    ASSERT_TRUE(eventually([&] { return child<QToolButton>(&pane, "hide")->toolTip().startsWith("Hidden"); }));
    sidebar.activate(sidebar.indexOfTitle(MainSidebar::interfacesTitle, QStringLiteral("Show 1 Hidden")));
    EXPECT_EQ(interfaceRows(sidebar).size(), 2);
}

TEST_F(RelayViewsTest, AnUnreachablePCAndAnAdapterItDoesNotList) {
    RelayProgram relay;
    ASSERT_TRUE(relay.start());
    start(relay);
    ToolVisibility tools;
    MainSidebar sidebar(*model, tools);
    pairDirectly(relay);
    WindowsPCsSettings tab(*model, *model->windowsRelay());

    RemoteAdapterPane missing(*model, "win:RELAY-1:Wi-Fi");
    EXPECT_EQ(missing.view().title, "Wi-Fi \u2014 WIN-PC");
    EXPECT_EQ(text(&missing, "settingsMessage"), QStringLiteral("Waiting for WIN-PC\u2026"));
    EXPECT_FALSE(child<QPushButton>(&missing, "setDHCP")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(&missing, "saveCurrent")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(&missing, "addPreset")->isEnabled());
    EXPECT_EQ(child<RelayStatusDot>(&missing, "statusDot"), nullptr);

    RemoteAdapterPane pane(*model, ethernetKey);
    ASSERT_TRUE(relay.command("fault status 503"));
    child<QToolButton>(&pane, "refresh")->click();
    ASSERT_TRUE(eventually([&] { return child<SymbolText>(&pane, "unreachableNotice") != nullptr; }));
    EXPECT_TRUE(text(&pane, "unreachableNotice").endsWith("HTTP 503"));
    EXPECT_EQ(child<RelayStatusDot>(&pane, "statusDot")->accessibleName(), "grey");
    EXPECT_EQ(text(&pane, "IP Address"), "192.168.1.20") << "the last adapters stay shown";
    sidebar.refresh();
    EXPECT_TRUE(sidebar.rowTexts(MainSidebar::interfacesTitle).contains(QStringLiteral("WIN-PC \u00B7 not answering")));
    EXPECT_EQ(interfaceRows(sidebar).value(0), QStringLiteral("Ethernet\n192.168.1.20 \u00B7 Manual"));
    QWidget* row = child<QWidget>(&tab, "paired:RELAY-1");
    ASSERT_TRUE(row);
    EXPECT_EQ(child<RelayStatusDot>(row, "dot")->accessibleName(), "red");
    EXPECT_EQ(text(row, "problem"), "HTTP 503");
}

TEST_F(RelayViewsTest, TheAdapterPaneOffersThePresetsOfAnAdapterThatIsGone) {
    RelayProgram relay;
    ASSERT_TRUE(relay.start());
    start(relay);
    pairDirectly(relay);
    const std::string gone = "win:RELAY-1:Old NIC";
    model->setPresets({dhcpPreset(gone, "Stage"), dhcpPreset(gone, "Office")});
    RemoteAdapterPane pane(*model, ethernetKey);

    // As in the service pane: the name in typographic quotes, the count with the presets' names, the footer.
    auto* section = child<QWidget>(&pane, "strandedPresets");
    ASSERT_TRUE(section);
    EXPECT_FALSE(section->isHidden());
    EXPECT_EQ(text(section, "name"), "\u201COld NIC on WIN-PC\u201D");
    EXPECT_EQ(text(section, "detail"), "2 presets \u00B7 Stage, Office");
    EXPECT_EQ(text(section, "footer"),
              "These belong to an interface name that isn't on this PC any more \u2014 usually because it was renamed. "
              "If \u201CEthernet\u201D is that interface, move them here. Renames are followed automatically from now on.");

    QPushButton* move = nullptr;
    for (auto* button : section->findChildren<QPushButton*>())
        if (button->text() == "Move Here") move = button;
    ASSERT_TRUE(move);
    move->click();
    ASSERT_EQ(model->presets().size(), 2u);
    for (const auto& preset : model->presets()) EXPECT_EQ(preset.service, ethernetKey);
    EXPECT_FALSE(model->banner());
}

TEST_F(RelayViewsTest, ForgetRemovesThePCItsAdaptersAndItsKey) {
    RelayProgram relay;
    ASSERT_TRUE(relay.start());
    start(relay);
    ToolVisibility tools;
    MainSidebar sidebar(*model, tools);
    pairDirectly(relay);
    model->addPreset(ethernetKey, false);
    ASSERT_TRUE(onKeychainThread([] { return WindowsRelayService::key("RELAY-1"); }));
    ASSERT_EQ(interfaceRows(sidebar).size(), 2);

    SettingsWindow settings(*model);
    ASSERT_EQ(settings.tabs()->count(), 1);
    EXPECT_EQ(settings.tabs()->tabText(0), "Windows PCs");
    WindowsPCsSettings* tab = settings.windowsPCs();
    QWidget* row = child<QWidget>(tab, "paired:RELAY-1");
    ASSERT_TRUE(row);
    child<QPushButton>(row, "forget")->click();
    QMessageBox* box = tab->forgetConfirmation();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Forget WIN-PC?");

    // Cancel only closes the question.
    QPushButton* cancel = nullptr;
    for (auto* button : box->findChildren<QPushButton*>())
        if (button->text() == "Cancel") cancel = button;
    ASSERT_TRUE(cancel);
    cancel->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(model->windowsRelay()->relays().size(), 1u);

    child<QPushButton>(child<QWidget>(tab, "paired:RELAY-1"), "forget")->click();
    box = tab->forgetConfirmation();
    ASSERT_NE(box, nullptr);
    QPushButton* forget = nullptr;
    for (auto* button : box->findChildren<QPushButton*>())
        if (button->text() == "Forget") forget = button;
    ASSERT_TRUE(forget);
    forget->click();
    ASSERT_TRUE(eventually([&] { return model->windowsRelay()->relays().empty(); }));
    EXPECT_TRUE(relay.waitForLine("unpaired "));
    settleKeychain();
    EXPECT_FALSE(onKeychainThread([] { return WindowsRelayService::key("RELAY-1"); }));
    ASSERT_TRUE(eventually([&] { return interfaceRows(sidebar).isEmpty(); }));
    ASSERT_TRUE(eventually([&] { return child<QLabel>(tab, "noneYet") != nullptr; }));
    EXPECT_EQ(model->presets().size(), 1u) << "the adapter's presets are kept";
}

}  // namespace
