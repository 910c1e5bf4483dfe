// The Power screen offscreen: the add bar, power requests, card titles and notes, the outlet tiles'
// buttons, the confirmations of "Off" and "Reboot", the login row, the line about a login the keychain
// would not keep, and the card menu.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

#include "Platform/DevicePassword.h"
#include "Power/PowerCard.h"
#include "Power/PowerManager.h"
#include "Power/PowerTestSupport.h"
#include "Power/PowerView.h"
#include "Ui/CardFrame.h"
#include "Ui/CardGrid.h"
#include "Ui/ElidedLabel.h"

namespace PowerViewTests {

namespace {

using Brand = Power::Brand;
using Maker = FakeTelnetPdu::Maker;

class PowerViewTest : public PowerTest {
protected:
    void SetUp() override {
        PowerTest::SetUp();
        makeModel();
        manager = std::make_unique<PowerManager>(options());
        view = std::make_unique<PowerView>(*model, *manager);
        view->resize(900, 700);
    }

    void TearDown() override {
        view.reset();
        manager.reset();
        PowerTest::TearDown();
    }

    void show() {
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    // The shown card of a controller at the fake, once its outlets are read.
    PowerCard* cardFor(FakeTelnetPdu& fake, Brand brand, std::size_t outlets) {
        fake.knobs.user = QString::fromUtf8(Power::defaultUser(brand).data(), qsizetype(Power::defaultUser(brand).size()));
        storePassword(fake.host(), "secret");
        manager->add(fake.host().toStdString(), brand);
        PowerCard* card = nullptr;
        EXPECT_TRUE(soon([&] { return (card = view->card(fake.host())) && card->client()->outlets().size() == outlets; }));
        return card;
    }

    static QPushButton* button(QWidget* tile, const char* name) { return tile->findChild<QPushButton*>(QLatin1String(name)); }

    static QAction* menuItem(PowerCard* card, const QString& text) {
        for (QMenu* menu : card->findChildren<QMenu*>())
            for (QAction* action : menu->actions())
                if (action->text() == text) return action;
        return nullptr;
    }

    std::unique_ptr<PowerManager> manager;
    std::unique_ptr<PowerView> view;
};

}  // namespace

TEST_F(PowerViewTest, TheAddBarTakesATrimmedIPv4AddressWithItsPort) {
    QLineEdit* field = view->hostField();
    EXPECT_TRUE(view->hint() && !view->hint()->isHidden());
    const struct {
        const char* text;
        bool enabled;
    } cases[] = {{"pdu.local", false}, {"10.0.0.300", false}, {"", false}, {"10.0.0.5:2323", true}, {" 127.0.0.9 ", true}};
    for (const auto& c : cases) {
        field->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(view->addButton()->isEnabled(), c.enabled) << c.text;
    }
    view->brandPicker()->setCurrentIndex(1);  // APC
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_EQ(manager->clients().size(), 1u);
    EXPECT_EQ(manager->clients()[0]->config(), (Power::Config{"127.0.0.9", Brand::apc, "apc", false}));
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(view->brandPicker()->currentText(), "APC");
    EXPECT_EQ(view->hint(), nullptr);

    // The same address again: no second controller, the saved one unchanged.
    view->brandPicker()->setCurrentIndex(4);
    field->setText(QStringLiteral("127.0.0.9"));
    view->addDraft();
    ASSERT_EQ(manager->clients().size(), 1u);
    EXPECT_EQ(manager->clients()[0]->config().brand, Brand::apc);
    EXPECT_TRUE(field->text().isEmpty());

    field->setText(QStringLiteral("pdu.local"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(manager->clients().size(), 1u);
    EXPECT_EQ(field->text(), "pdu.local");
}

TEST_F(PowerViewTest, APowerRequestAddsACardAndIsCleared) {
    show();
    model->setPowerRequest(PowerRequest{"127.0.0.2:1", Brand::raritan});
    ASSERT_TRUE(soon([&] { return manager->clients().size() == 1; }));
    EXPECT_EQ(model->powerRequest(), std::nullopt);
    EXPECT_EQ(manager->clients()[0]->config().brand, Brand::raritan);
    model->setPowerRequest(PowerRequest{"127.0.0.2:1", Brand::apc});
    ASSERT_TRUE(soon([&] { return !model->powerRequest(); }));
    EXPECT_EQ(manager->clients().size(), 1u);
    EXPECT_EQ(manager->clients()[0]->config().brand, Brand::raritan);
}

TEST_F(PowerViewTest, OutletTilesAskBeforeOffAndReboot) {
    show();
    FakeTelnetPdu fake(Maker::apc, QStringLiteral("127.0.0.2"));
    fake.outlets.push_back({QString(), true});
    PowerCard* card = cardFor(fake, Brand::apc, 3);
    ASSERT_TRUE(card);
    QWidget* amp = card->tile(1);
    QWidget* lights = card->tile(2);
    QWidget* third = card->tile(3);
    ASSERT_TRUE(amp && lights && third);
    EXPECT_FALSE(button(amp, "on")->isEnabled());
    EXPECT_TRUE(button(amp, "off")->isEnabled());
    EXPECT_TRUE(button(lights, "on")->isEnabled());
    EXPECT_FALSE(button(lights, "off")->isEnabled());
    EXPECT_EQ(third->findChild<ElidedLabel*>(QStringLiteral("label"))->fullText(), "Outlet 3");
    EXPECT_TRUE(button(third, "reboot"));
    EXPECT_EQ(menuItem(card, QStringLiteral("Use HTTPS")), nullptr);

    button(third, "off")->click();
    ASSERT_TRUE(card->confirmation());
    EXPECT_EQ(card->confirmation()->text(), "Turn off outlet 3?");
    EXPECT_EQ(card->confirmation()->informativeText(), "Whatever is plugged into this outlet will lose power.");
    card->confirmation()->findChild<QPushButton*>(QStringLiteral("cancel"))->click();
    EXPECT_FALSE(card->pending());

    button(third, "reboot")->click();
    ASSERT_TRUE(card->confirmation());
    EXPECT_EQ(card->confirmation()->text(), "Reboot outlet 3?");
    card->confirmation()->reject();  // Escape
    EXPECT_FALSE(card->pending());

    button(amp, "off")->click();
    card->confirmation()->findChild<QPushButton*>(QStringLiteral("confirm"))->click();
    EXPECT_FALSE(card->pending());
    ASSERT_TRUE(soon([&] { return fake.commands().contains("olOff 1"); }));
    ASSERT_TRUE(soon([&] { return card->client()->lastAction() == "Turned off Amp 1."; }));
    EXPECT_EQ(fake.commands().filter(QStringLiteral("olReboot")).size(), 0);
    // "On" never asks.
    button(lights, "on")->click();
    EXPECT_FALSE(card->pending());
    ASSERT_TRUE(soon([&] { return fake.commands().contains("olOn 2"); }));
}

TEST_F(PowerViewTest, BrandsShowTheirTitleNoteAndButtons) {
    show();
    FakeTelnetPdu wattbox(Maker::wattbox, QStringLiteral("127.0.0.2"));
    PowerCard* card = cardFor(wattbox, Brand::wattbox, 2);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->findChild<ElidedLabel*>(QStringLiteral("title"))->fullText(), "WattBox WB-800-IPVM-12");
    EXPECT_TRUE(card->findChild<QLabel*>(QStringLiteral("note"))->isHidden());

    FakeTelnetPdu cyber(Maker::cyberpower, QStringLiteral("127.0.0.3"));
    PowerCard* cyberCard = cardFor(cyber, Brand::cyberpower, 8);
    ASSERT_TRUE(cyberCard);
    EXPECT_FALSE(cyberCard->findChild<QLabel*>(QStringLiteral("note"))->isHidden());
    EXPECT_TRUE(button(cyberCard->tile(1), "on")->isEnabled());
    EXPECT_TRUE(button(cyberCard->tile(1), "off")->isEnabled());

    FakeTelnetPdu panamax(Maker::panamax, QStringLiteral("127.0.0.4"));
    PowerCard* panamaxCard = cardFor(panamax, Brand::panamax, 2);
    ASSERT_TRUE(panamaxCard);
    EXPECT_EQ(button(panamaxCard->tile(1), "reboot"), nullptr);
    EXPECT_EQ(panamaxCard->findChild<ElidedLabel*>(QStringLiteral("title"))->fullText(), "Panamax");

    manager->add("127.0.0.5:1", Brand::synaccess);
    PowerCard* synaccess = nullptr;
    ASSERT_TRUE(soon([&] { return (synaccess = view->card(QStringLiteral("127.0.0.5:1"))) != nullptr; }));
    QAction* https = menuItem(synaccess, QStringLiteral("Use HTTPS"));
    ASSERT_TRUE(https);
    https->trigger();
    EXPECT_TRUE(synaccess->client()->config().https);
    EXPECT_TRUE(Defaults::value(PowerManager::key).toString().contains(R"("host":"127.0.0.5:1","brand":"Synaccess netBooter","user":"admin","https":true)"));
}

TEST_F(PowerViewTest, TheLoginRowFollowsTheStatusAndChangeLoginForgetsThePassword) {
    show();
    FakeTelnetPdu fake(Maker::apc, QStringLiteral("127.0.0.2"));
    storePassword(fake.host(), "wrong");
    manager->add(fake.host().toStdString(), Brand::apc);
    PowerCard* card = nullptr;
    ASSERT_TRUE(soon([&] { return (card = view->card(fake.host())) != nullptr; }));
    QWidget* row = card->findChild<QWidget*>(QStringLiteral("loginRow"));
    ASSERT_TRUE(soon([&] { return card->client()->status().kind == Kind::needsLogin; }));
    EXPECT_TRUE(row->isVisible());
    auto* user = card->findChild<QLineEdit*>(QStringLiteral("user"));
    auto* password = card->findChild<QLineEdit*>(QStringLiteral("password"));
    EXPECT_EQ(user->text(), "apc");
    user->setText(QStringLiteral("admin"));
    password->setText(QStringLiteral("secret"));
    card->findChild<QPushButton*>(QStringLiteral("logIn"))->click();
    EXPECT_FALSE(row->isVisible());
    ASSERT_TRUE(soon([&] { return card->client()->status().kind == Kind::connected; }));
    EXPECT_TRUE(Defaults::value(PowerManager::key).toString().contains(R"("user":"admin")"));

    card->chooseChangeLogin();
    EXPECT_TRUE(password->text().isEmpty());
    DeviceSecret::waitForPending();
    EXPECT_TRUE(keychain->items().empty());

    card->chooseRemove();
    EXPECT_TRUE(manager->clients().empty());
    ASSERT_TRUE(soon([&] { return view->hint() != nullptr; }));
}

TEST_F(PowerViewTest, TheCardSaysOnceThatALoginWasNotKept) {
    show();
    keychain->setUnreachable(true);
    FakeTelnetPdu fake(Maker::apc, QStringLiteral("127.0.0.2"));
    manager->add(fake.host().toStdString(), Brand::apc);
    PowerCard* card = nullptr;
    ASSERT_TRUE(soon([&] { return (card = view->card(fake.host())) && card->client()->status().kind == Kind::needsLogin; }));
    // Every line of the card that says it, as shown.
    const auto saying = [&] {
        int lines = 0;
        for (const QLabel* label : card->findChildren<QLabel*>()) {
            const auto* wrapped = qobject_cast<const LinesLabel*>(label);
            const QString text = wrapped ? wrapped->fullText() : label->text();
            if (label->isVisible() && text == DevicePassword::loginNotKeptText) ++lines;
        }
        return lines;
    };
    EXPECT_EQ(saying(), 0);

    card->findChild<QLineEdit*>(QStringLiteral("user"))->setText(QStringLiteral("admin"));
    card->findChild<QLineEdit*>(QStringLiteral("password"))->setText(QStringLiteral("secret"));
    card->findChild<QPushButton*>(QStringLiteral("logIn"))->click();
    ASSERT_TRUE(soon([&] { return card->client()->status().kind == Kind::connected && saying() == 1; }));
    EXPECT_EQ(fake.logins().last(), "admin/secret");
    // Polls say it no more often.
    timers->advance(Ms(5000));
    ASSERT_TRUE(soon([&] { return fake.commands().size() == 2 && !card->client()->awaitingReply(); }));
    EXPECT_EQ(saying(), 1);

    // A later login that the keychain keeps takes the line away.
    keychain->setUnreachable(false);
    card->pressLogIn();
    ASSERT_TRUE(soon([&] { return saying() == 0 && keychain->stored(DeviceSecret::power, fake.host().toStdString()) == "secret"; }));
}

}  // namespace PowerViewTests
