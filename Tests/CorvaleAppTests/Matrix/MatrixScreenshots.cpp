// Pictures of the matrix and KUMO panels against their fake switchers, saved into VANTREL_SHOT_DIR; disabled,
// run by scripts/screenshot-matrix on a virtual X screen. The matrix panel: the first-launch help, an Extron
// with its port names and the rename dialog, a Kramer with its presets and a refused recall, the login form,
// a login the keychain would not keep (also narrow).
// The KUMO panel: a 32×32 router with a search and a selected destination, the password form, the rename sheet.
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>

#include "FakeKumo.h"
#include "Matrix/KumoClient.h"
#include "Matrix/KumoView.h"
#include "Matrix/MatrixTestSupport.h"
#include "Matrix/MatrixView.h"
#include "Support/FakeNetwork.h"
#include "Support/Screenshot.h"
#include "Ui/ConnectBar.h"

namespace matrix_screenshots {

QString shotPath(const char* name) {
    return qEnvironmentVariable("VANTREL_SHOT_DIR", QStringLiteral(".")) + QLatin1Char('/') + QLatin1String(name);
}

class MatrixScreenshots : public MatrixTest {
protected:
    void SetUp() override {
        MatrixTest::SetUp();
        auto env = environment();
        network->setServices({});
        FakeNetwork::install(env, network);
        makeModel(std::move(env));
        mx = client();
        view = std::make_unique<MatrixView>(*model, *mx);
        view->resize(900, 640);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->flush();
    }
    MatrixPanelController& panel() { return view->controller(); }
    QString area() const { return view->findChild<QStackedWidget*>(QStringLiteral("area"))->currentWidget()->objectName(); }
    bool until(const std::function<bool()>& condition) {
        return QTest::qWaitFor([&] {
            view->flush();
            return condition();
        }, 20000);
    }
    void connectTo(FakeMatrix& fake, Brand brand) {
        panel().setHost(fake.host());
        panel().setBrand(brand);
        panel().connect();
        ASSERT_TRUE(soon([&] { return mx->linkReady() && fake.openConnections() >= 1; }));
        timers->advance(Ms(1200));
        view->flush();
        ASSERT_EQ(area(), "content");
    }
    void shot(const char* name) {
        view->flush();
        EXPECT_TRUE(saveScreenshot(*view, shotPath(name)));
    }

    std::shared_ptr<FakeNetwork> network = std::make_shared<FakeNetwork>();
    std::unique_ptr<MatrixClient> mx;
    std::unique_ptr<MatrixView> view;
};

TEST_F(MatrixScreenshots, DISABLED_HelpExtronAndRename) {
    shot("matrix-help.png");

    FakeMatrix fake(Maker::extron, QStringLiteral("127.0.0.2"));
    fake.inputs = 8;
    fake.outputs = 4;
    fake.routes = {{1, 3}, {2, 1}, {3, 8}, {4, 0}};
    fake.inputNames = {{1, QStringLiteral("Camera 1")}, {2, QStringLiteral("Camera 2")}, {3, QStringLiteral("Lectern PC")},
                       {4, QStringLiteral("Playback")}, {8, QStringLiteral("A very long name for the confidence feed")}};
    fake.outputNames = {{1, QStringLiteral("Projector L")}, {2, QStringLiteral("Projector R")},
                        {3, QStringLiteral("Stage monitor")}, {4, QStringLiteral("Record")}};
    connectTo(fake, Brand::extron);
    ASSERT_TRUE(until([&] { return mx->state().inputs == 8 && mx->state().outputs == 4; }));
    timers->advance(Ms(3000));  // the names are asked for
    timers->advance(Ms(2000));
    ASSERT_TRUE(until([&] { return mx->namesFetched() && mx->pendingNames().empty() && mx->state().outputNames.size() == 4; }));
    auto setup = *mx->config();
    setup.inputLabels[4] = "Walk-in loop";
    mx->setConfig(setup);
    panel().select(1);
    shot("matrix-extron-names.png");

    panel().startRename(true, 4);
    ASSERT_TRUE(view->renameDialog());
    view->flush();
    EXPECT_TRUE(saveScreenshot(*view->renameDialog(), shotPath("matrix-rename.png")));
    panel().cancelRename();
}

TEST_F(MatrixScreenshots, DISABLED_KramerPresetsAndError) {
    FakeMatrix fake(Maker::kramer, QStringLiteral("127.0.0.2"));
    fake.inputs = 16;
    fake.outputs = 8;
    for (int o = 1; o <= 8; ++o) fake.routes[o] = (o * 3) % 17;
    fake.knobs.refuse = true;
    connectTo(fake, Brand::kramer);
    ASSERT_TRUE(until([&] { return mx->state().outputs == 8; }));
    timers->advance(Ms(3000));  // the poll that reads every output
    ASSERT_TRUE(until([&] { return mx->state().routes.size() == 8; }));
    panel().select(2);
    panel().setPreset(3);
    panel().recall();
    ASSERT_TRUE(until([&] { return mx->state().lastError.has_value(); }));
    shot("matrix-kramer-presets-error.png");
}

TEST_F(MatrixScreenshots, DISABLED_LoginForm) {
    FakeMatrix locked(Maker::avpro, QStringLiteral("127.0.0.3"));
    locked.knobs.login = FakeMatrix::Login::userAndPassword;
    locked.knobs.promptAgain = false;
    panel().setHost(locked.host());
    panel().setBrand(Brand::avpro);
    panel().connect();
    panel().askLogin();
    ASSERT_TRUE(until([&] { return area() == "login"; }));
    shot("matrix-login.png");
}

TEST_F(MatrixScreenshots, DISABLED_LoginNotKept) {
    FakeMatrix locked(Maker::extron, QStringLiteral("127.0.0.3"));
    locked.knobs.login = FakeMatrix::Login::userAndPassword;
    locked.knobs.promptAgain = false;
    locked.inputs = 4;
    locked.outputs = 2;
    locked.outputNames = {{1, QStringLiteral("Main projector, house left, above the balcony rail")},
                          {2, QStringLiteral("Record")}};
    keychain->setStoresFail(true);
    panel().setHost(locked.host());
    panel().setBrand(Brand::extron);
    panel().connect();
    ASSERT_TRUE(until([&] { return area() == "login"; }));
    panel().setUser(QStringLiteral("admin"));
    panel().setPassword(QStringLiteral("secret"));
    panel().logIn();
    ASSERT_TRUE(soon([&] { return locked.logins().contains("admin/secret"); }));
    timers->advance(Ms(1000));
    ASSERT_TRUE(until([&] { return area() == "content" && mx->passwordNotKept(); }));
    ASSERT_TRUE(until([&] { return mx->state().outputs == 2; }));
    timers->advance(Ms(3000));  // the names are asked for
    timers->advance(Ms(2000));
    ASSERT_TRUE(until([&] { return mx->namesFetched() && mx->pendingNames().empty(); }));
    shot("matrix-login-not-kept.png");
    view->resize(600, view->height());
    shot("matrix-login-not-kept-narrow.png");
}

class KumoScreenshots : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        auto env = environment();
        network->setServices({});
        FakeNetwork::install(env, network);
        makeModel(std::move(env));
        KumoClient::Options options;
        options.timers = timers;
        client = std::make_unique<KumoClient>(options);
        ASSERT_TRUE(fake.listen());
        view = std::make_unique<KumoView>(*model, *client);
        view->resize(960, 640);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->flush();
    }
    bool until(const std::function<bool()>& condition) {
        return QTest::qWaitFor([&] {
            view->flush();
            return condition();
        }, 20000);
    }
    // Connected, and every label read.
    bool connected() {
        return until([this] {
            return client->status().is(KumoClient::Status::Kind::connected) && client->inFlight() == 0 && timers->pending() == 1;
        });
    }
    QString page() const { return view->findChild<QStackedWidget*>(QStringLiteral("content"))->currentWidget()->objectName(); }
    void shot(const char* name) {
        view->flush();
        EXPECT_TRUE(saveScreenshot(*view, shotPath(name)));
    }

    std::shared_ptr<FakeNetwork> network = std::make_shared<FakeNetwork>();
    std::shared_ptr<ManualTimers> timers = std::make_shared<ManualTimers>();
    std::unique_ptr<KumoClient> client;
    FakeKumo fake;
    std::unique_ptr<KumoView> view;
};

TEST_F(KumoScreenshots, DISABLED_SearchAndRenameSheet) {
    fake.setUp(3, 32, 32);
    fake.params["eParamID_SysName"] = "Truck A";
    fake.params["eParamID_XPT_Source5_Line_1"] = "Cam 5";
    fake.params["eParamID_XPT_Source5_Line_2"] = "Wide";
    fake.params["eParamID_XPT_Source12_Line_1"] = "Cam 12";
    fake.params["eParamID_XPT_Destination5_Line_1"] = "Program";
    fake.params["eParamID_XPT_Destination12_Line_1"] = "Multiview";
    fake.params["eParamID_XPT_Destination12_Status"] = "12";
    view->bar()->setHost(fake.host());
    view->bar()->go();
    ASSERT_TRUE(connected());
    view->findChild<QLineEdit*>(QStringLiteral("search"))->setText(QStringLiteral("cam"));
    view->flush();
    auto* list = view->findChild<QListWidget*>(QStringLiteral("destinations"));
    ASSERT_TRUE(list && list->count() > 0);
    list->item(0)->setSelected(true);
    shot("kumo-search.png");

    view->controller().startRename(5, std::nullopt);
    view->flush();
    ASSERT_TRUE(view->sheet());
    EXPECT_TRUE(saveScreenshot(*view->sheet(), shotPath("kumo-rename.png")));
    QTest::keyClick(view->sheet(), Qt::Key_Escape);
}

TEST_F(KumoScreenshots, DISABLED_PasswordForm) {
    fake.password = QByteArray("secret");
    view->bar()->setHost(fake.host());
    view->bar()->go();
    ASSERT_TRUE(until([&] { return page() == "passwordForm"; }));
    shot("kumo-password.png");
}

}  // namespace matrix_screenshots
