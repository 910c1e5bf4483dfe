// Pictures of the Power screen for people to look at, taken by scripts/screenshot-power under a real X
// server. Not part of the suite (disabled); it saves PNGs into $VANTREL_SHOT_DIR. Every controller is a
// fake on a loopback address of its own.
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "Power/PowerCard.h"
#include "Power/PowerManager.h"
#include "Power/PowerTestSupport.h"
#include "Power/PowerView.h"
#include "Support/Screenshot.h"

namespace {

using Brand = Power::Brand;
using Kind = PowerClient::Status::Kind;

class PowerScreenshots : public PowerTest {
protected:
    static void save(QWidget* widget, const char* name) {
        const QString dir = qEnvironmentVariable("VANTREL_SHOT_DIR", QDir::tempPath());
        EXPECT_TRUE(saveScreenshot(*widget, dir + "/" + name));
    }
};

TEST_F(PowerScreenshots, DISABLED_Power) {
    makeModel();
    QTemporaryDir folder;
    const auto files = FakeHttp::Certificates::make(folder.path(), "raritan");
    ASSERT_TRUE(files);

    FakeTelnetPdu wattbox(FakeTelnetPdu::Maker::wattbox, QStringLiteral("127.0.0.41"));
    wattbox.knobs.user = QStringLiteral("wattbox");
    wattbox.outlets = {{QStringLiteral("Amp rack A \u2014 left array"), true}, {QStringLiteral("Amp rack B"), true},
                       {QStringLiteral("Lights"), false}, {QString(), false},
                       {QStringLiteral("Stage box 3 (Yamaha Rio3224-D2) with a long name"), true}, {QStringLiteral("FOH"), true}};
    FakeTelnetPdu apc(FakeTelnetPdu::Maker::apc, QStringLiteral("127.0.0.42"));
    FakeTelnetPdu cyber(FakeTelnetPdu::Maker::cyberpower, QStringLiteral("127.0.0.43"));
    cyber.knobs.user = QStringLiteral("cyber");
    FakeHttpPdu raritan(FakeHttpPdu::Maker::raritan,
                        {QHostAddress(QStringLiteral("127.0.0.44")), 0,
                         FakeHttp::tlsFromFiles(files->certificate, files->key)});
    raritan.outlets = {{QStringLiteral("Projector"), true, {}}, {QStringLiteral("Switch core"), true, {}},
                       {QStringLiteral("Spare"), false, {}}};
    ASSERT_TRUE(raritan.listen());
    for (const auto* host : {&wattbox, &apc, &cyber}) storePassword(host->host(), "secret");
    storePassword(apc.host(), "wrong");
    storePassword(raritan.host(), "secret");

    const std::vector<Power::Config> saved{{wattbox.host().toStdString(), Brand::wattbox, "wattbox", false},
                                           {apc.host().toStdString(), Brand::apc, "apc", false},
                                           {cyber.host().toStdString(), Brand::cyberpower, "cyber", false},
                                           {raritan.host().toStdString(), Brand::raritan, "admin", true}};
    Defaults::set(PowerManager::key, QString::fromStdString(Power::encodeConfigs(saved)));
    PowerManager manager(PowerClient::Options{});
    PowerView view(*model, manager);
    view.resize(1000, 1000);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto& c = manager.clients();
        return c[0]->outlets().size() == 6 && !c[0]->model().empty() && c[1]->status().kind == Kind::needsLogin &&
               c[2]->outlets().size() == 8 && c[3]->outlets().size() == 3 && c[3]->outlets()[2].on.has_value();
    }, 30000));
    manager.clients()[2]->act(Power::Action::on, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager.clients()[2]->lastAction().has_value(); }, 30000));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    save(&view, "power.png");

    PowerCard* card = view.card(wattbox.host());
    ASSERT_TRUE(card);
    card->tile(1)->findChild<QPushButton*>(QStringLiteral("off"))->click();
    ASSERT_TRUE(card->confirmation());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(card->confirmation()));
    save(card->confirmation(), "power-confirm-off.png");
    card->confirmation()->reject();
}

// An APC logged in with what was typed while the keychain could not be reached.
TEST_F(PowerScreenshots, DISABLED_LoginNotKept) {
    makeModel();
    keychain->setUnreachable(true);
    FakeTelnetPdu apc(FakeTelnetPdu::Maker::apc, QStringLiteral("127.0.0.45"));
    PowerManager manager(PowerClient::Options{});
    PowerView view(*model, manager);
    view.resize(1000, 400);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    PowerClient* client = manager.add(apc.host().toStdString(), Brand::apc);
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->status().kind == Kind::needsLogin; }, 30000));
    PowerCard* card = view.card(apc.host());
    ASSERT_TRUE(card);
    card->findChild<QLineEdit*>(QStringLiteral("user"))->setText(QStringLiteral("admin"));
    card->findChild<QLineEdit*>(QStringLiteral("password"))->setText(QStringLiteral("secret"));
    card->pressLogIn();
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->outlets().size() == 2 && client->loginNotKept(); }, 30000));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    save(&view, "power-login-not-kept.png");
}

TEST_F(PowerScreenshots, DISABLED_Empty) {
    makeModel();
    PowerManager manager(PowerClient::Options{});
    PowerView view(*model, manager);
    view.resize(1000, 400);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    save(&view, "power-empty.png");
}

}  // namespace
