// The matrix panel offscreen, its client on injected timers talking to fake switchers over loopback: the
// header and the status area, the saved set-ups and their rules, other tools' requests, labels and the
// rename dialog, the outputs' source lines, the lit input, presets and the switcher's last error.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

#include "Matrix/MatrixTestSupport.h"
#include "Matrix/MatrixView.h"
#include "Platform/Defaults.h"
#include "Platform/DevicePassword.h"
#include "Support/FakeNetwork.h"
#include "Ui/ElidedLabel.h"

namespace {

using Area = MatrixPanelController::Area;

Matrix::Config savedSetUp(const std::string& host, Matrix::Brand brand) {
    Matrix::Config config;
    config.host = host;
    config.brand = brand;
    config.user = "admin";
    return config;
}

std::vector<std::string> savedHosts() {
    std::vector<std::string> hosts;
    for (const auto& config : MatrixPanelController::saved()) hosts.push_back(config.host);
    return hosts;
}

}  // namespace

class MatrixViewTest : public MatrixTest {
protected:
    void SetUp() override {
        MatrixTest::SetUp();
        auto env = environment();
        network->setServices({});
        FakeNetwork::install(env, network);
        makeModel(std::move(env));
        mx = client();
    }

    void makeView() {
        view = std::make_unique<MatrixView>(*model, *mx);
        view->resize(900, 640);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->flush();
    }
    MatrixPanelController& panel() { return view->controller(); }
    bool until(const std::function<bool()>& condition) {
        return QTest::qWaitFor([&] {
            view->flush();
            return condition();
        }, 20000);
    }
    template <class W = QWidget>
    W* find(const char* name) const {
        W* found = view->findChild<W*>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    QWidget* area() const { return find<QStackedWidget>("area")->currentWidget(); }
    // Types the address and connects, then lets the quiet time pass.
    void connectTo(FakeMatrix& fake, Brand brand) {
        panel().setHost(fake.host());
        panel().setBrand(brand);
        panel().connect();
        ASSERT_TRUE(soon([&] { return mx->linkReady() && fake.openConnections() >= 1; }));
        timers->advance(Ms(1200));
        view->flush();
        ASSERT_EQ(area()->objectName(), "content");
    }
    QListWidget* outputs() const { return find<QListWidget>("outputs"); }
    QString sourceLine(std::int64_t output) const {
        for (int i = 0; i < outputs()->count(); ++i)
            if (outputs()->item(i)->data(Qt::UserRole).toLongLong() == output)
                return outputs()->itemWidget(outputs()->item(i))->findChild<ElidedLabel*>("outputSource")->fullText();
        return QStringLiteral("(no row)");
    }
    QListWidget* inputs() const { return find<QListWidget>("inputs"); }
    std::vector<std::int64_t> litInputs() const {
        std::vector<std::int64_t> lit;
        for (int i = 0; i < inputs()->count(); ++i)
            if (inputs()->item(i)->data(Qt::UserRole + 1).toBool()) lit.push_back(i + 1);
        return lit;
    }
    static QStringList menuTexts(QMenu* menu) {
        QStringList out;
        for (QAction* action : menu->actions()) out << action->text();
        delete menu;
        return out;
    }

    std::shared_ptr<FakeNetwork> network = std::make_shared<FakeNetwork>();
    std::unique_ptr<MatrixClient> mx;
    std::unique_ptr<MatrixView> view;
};

TEST_F(MatrixViewTest, AFirstLaunchShowsTheHelpAndAnEmptyHeader) {
    makeView();
    EXPECT_EQ(find<QLabel>("title")->text(), "Matrix Switchers");
    EXPECT_EQ(find<QLabel>("subtitle")->text(), "AVPro \u00B7 Atlona \u00B7 Extron \u00B7 Kramer \u00B7 Lightware");
    EXPECT_EQ(area()->objectName(), "note");
    EXPECT_EQ(find<QLabel>("note")->text(), MatrixPanelController::helpText);
    EXPECT_EQ(find<QComboBox>("brand")->currentText(), "AVPro Edge");
    EXPECT_EQ(find<QComboBox>("brand")->count(), 5);
    EXPECT_TRUE(find<QLineEdit>("host")->text().isEmpty());
    EXPECT_FALSE(find<QPushButton>("connect")->isEnabled());
    EXPECT_FALSE(find<QToolButton>("saved")->isVisible());
    EXPECT_FALSE(find<QPushButton>("disconnect")->isVisible());
    EXPECT_EQ(panel().selectedOutput(), 1);
    EXPECT_EQ(panel().preset(), 1);

    // Blanks only: still nothing to connect to.
    panel().setHost(QStringLiteral(" \t "));
    view->flush();
    EXPECT_FALSE(find<QPushButton>("connect")->isEnabled());
    panel().connect();
    EXPECT_EQ(mx->status().kind, Kind::idle);
}

TEST_F(MatrixViewTest, ConnectingSavesTheTrimmedHostAndReusesASavedSetUpOfTheSameBrand) {
    makeView();
    panel().setHost(QStringLiteral("  127.0.0.2:1 "));
    panel().setBrand(Brand::kramer);
    panel().connect();
    EXPECT_EQ(mx->config()->host, "127.0.0.2:1");
    EXPECT_EQ(panel().host(), "  127.0.0.2:1 ");  // the field keeps what was typed
    auto saved = MatrixPanelController::saved();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0], savedSetUp("127.0.0.2:1", Brand::kramer));
    view->flush();
    EXPECT_TRUE(find<QToolButton>("saved")->isVisible());
    EXPECT_EQ(MatrixPanelController::savedTitles(), std::vector<QString>{"127.0.0.2:1 \u2014 Kramer (P3000)"});
    // While connecting: Disconnect and the more menu instead of Connect.
    EXPECT_TRUE(find<QPushButton>("disconnect")->isVisible());
    EXPECT_TRUE(find<QToolButton>("more")->isVisible());
    EXPECT_FALSE(find<QPushButton>("connect")->isVisible());
    EXPECT_EQ(area()->objectName(), "connecting");
    EXPECT_EQ(find<QLabel>("title")->text(), "Kramer (P3000) matrix");

    // A pick and a label come back with the same host and brand, and the set-up moves to the front.
    panel().pickInputs(16);
    panel().startRename(true, 2);
    panel().setNewName(QStringLiteral(" Cam 1 "));
    panel().saveLabel();
    panel().setHost(QStringLiteral("127.0.0.3:1"));
    panel().connect();
    EXPECT_EQ(savedHosts(), (std::vector<std::string>{"127.0.0.3:1", "127.0.0.2:1"}));
    panel().setHost(QStringLiteral("127.0.0.2:1"));
    panel().connect();
    EXPECT_EQ(savedHosts(), (std::vector<std::string>{"127.0.0.2:1", "127.0.0.3:1"}));
    EXPECT_EQ(mx->config()->inputsOverride, 16);
    EXPECT_EQ(mx->config()->inputLabels, (std::map<std::int64_t, std::string>{{2, "Cam 1"}}));
    EXPECT_EQ(mx->config()->user, "admin");

    // Another brand on that host: a fresh set-up replaces the saved one, labels and all.
    panel().setBrand(Brand::atlona);
    panel().connect();
    saved = MatrixPanelController::saved();
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0], savedSetUp("127.0.0.2:1", Brand::atlona));

    // Choosing a saved entry fills the field and the picker and connects at once.
    panel().chooseSaved(1);
    EXPECT_EQ(panel().host(), "127.0.0.3:1");
    EXPECT_EQ(panel().brand(), Brand::kramer);
    EXPECT_EQ(mx->config()->host, "127.0.0.3:1");
    EXPECT_EQ(savedHosts().front(), "127.0.0.3:1");
}

TEST_F(MatrixViewTest, TheSavedListKeepsOneSetUpPerExactHostAndTheTwelveMostRecent) {
    MatrixPanelController::store(savedSetUp("Rack", Brand::extron));
    MatrixPanelController::store(savedSetUp("rack", Brand::extron));
    EXPECT_EQ(savedHosts(), (std::vector<std::string>{"rack", "Rack"}));
    for (int i = 1; i <= 13; ++i) MatrixPanelController::store(savedSetUp("10.0.0." + std::to_string(i), Brand::avpro));
    const auto hosts = savedHosts();
    ASSERT_EQ(hosts.size(), 12u);
    EXPECT_EQ(hosts.front(), "10.0.0.13");
    EXPECT_EQ(hosts.back(), "10.0.0.2");
}

TEST_F(MatrixViewTest, UnreadableSavedDataIsKeptAsideBeforeTheNextStoreReplacesIt) {
    const QString broken = QStringLiteral(R"([{"host":"a","brand":"Extron","user":"u"}])");
    Defaults::set(MatrixPanelController::savedKey, broken);
    EXPECT_TRUE(MatrixPanelController::saved().empty());
    makeView();
    EXPECT_FALSE(find<QToolButton>("saved")->isVisible());
    MatrixPanelController::store(savedSetUp("b", Brand::atlona));
    EXPECT_EQ(Defaults::value(MatrixPanelController::unreadableKey).toString(), broken);
    EXPECT_EQ(savedHosts(), std::vector<std::string>{"b"});

    // A set-up that reads beside one that does not is kept; the list as it was goes beside the one kept before.
    const QString partly = QStringLiteral(
        R"([{"host":"a","brand":"Extron","user":"u"},{"host":"c","brand":"Atlona","user":"u","inputLabels":{},"outputLabels":{}}])");
    Defaults::set(MatrixPanelController::savedKey, partly);
    EXPECT_EQ(savedHosts(), std::vector<std::string>{"c"});
    MatrixPanelController::store(savedSetUp("d", Brand::atlona));
    EXPECT_EQ(savedHosts(), (std::vector<std::string>{"d", "c"}));
    EXPECT_EQ(Defaults::value(MatrixPanelController::unreadableKey).toString(), broken);
    EXPECT_EQ(Defaults::value(MatrixPanelController::unreadableKey + "-2").toString(), partly);
}

// A saved list with one set-up of another shape is kept aside and said at start, as the other saved device
// lists are, rather than only when the next connect stores the list; the set-ups that read are offered, and
// the next start, nothing changed meanwhile, says nothing again.
TEST_F(MatrixViewTest, APartlyUnreadableSavedListIsKeptAsideAndSaidAtStart) {
    const QString partly = QStringLiteral(
        R"([{"host":"a","brand":"Extron","user":"u"},{"host":"c","brand":"Atlona","user":"u","inputLabels":{},"outputLabels":{}}])");
    const auto start = [&] {
        model.reset();
        Defaults::flush();
        Defaults::setFolder(Defaults::folder());  // read afresh, as at a start
        auto env = environment();
        FakeNetwork::install(env, network);
        makeModel(std::move(env));
    };
    Defaults::set(MatrixPanelController::savedKey, partly);
    start();
    EXPECT_EQ(Defaults::value(MatrixPanelController::unreadableKey).toString(), partly);
    ASSERT_TRUE(eventually([&] { return ui->alerts.size() == 1; }));
    const std::string said = ui->alerts.front().informative;
    EXPECT_NE(said.find("Vantrel couldn’t read all of a value in its settings. It uses what it could read, and the "
                        "value as it was is kept under “matrix.saved.unreadable” in “"),
              std::string::npos)
        << said;
    EXPECT_EQ(savedHosts(), std::vector<std::string>{"c"});

    start();
    QCoreApplication::processEvents();
    EXPECT_EQ(ui->alerts.size(), 1u);
    EXPECT_EQ(savedHosts(), std::vector<std::string>{"c"});
    EXPECT_FALSE(Defaults::contains(MatrixPanelController::unreadableKey + "-2"));
}

TEST_F(MatrixViewTest, ARequestFromAnotherToolIsTakenWhenShownAndWhileOpen) {
    model->setMatrixRequest(MatrixRequest{"127.0.0.2:1", Brand::extron});
    makeView();
    EXPECT_EQ(model->matrixRequest(), std::nullopt);
    EXPECT_EQ(find<QLineEdit>("host")->text(), "127.0.0.2:1");
    EXPECT_EQ(find<QComboBox>("brand")->currentText(), "Extron (SIS)");
    EXPECT_EQ(mx->config()->host, "127.0.0.2:1");
    EXPECT_EQ(savedHosts(), std::vector<std::string>{"127.0.0.2:1"});

    model->setMatrixRequest(MatrixRequest{"127.0.0.3:1", Brand::lightware});
    EXPECT_EQ(model->matrixRequest(), std::nullopt);
    EXPECT_EQ(mx->config()->host, "127.0.0.3:1");
    EXPECT_EQ(mx->config()->brand, Brand::lightware);
}

// The panel is built anew each time the tool is shown, the client stays: the address and brand shown are those
// of the switcher it is connected to, also after Disconnect, never the blank form of a first launch.
TEST_F(MatrixViewTest, TheAddressAndBrandAreTheConnectionsWhenThePanelComesBack) {
    FakeMatrix fake(Maker::extron, QStringLiteral("127.0.0.9"));
    makeView();
    connectTo(fake, Brand::extron);
    panel().setBrand(Brand::avpro);  // left changed in the picker, never connected with
    view.reset();

    const auto shows = [&](const MatrixPanelController& controller) {
        return controller.host() == fake.host() && controller.brand() == Brand::extron;
    };
    EXPECT_TRUE(shows(MatrixPanelController(*model, *mx)));
    makeView();
    EXPECT_EQ(find<QLabel>("title")->text(), "Extron (SIS) matrix");
    EXPECT_EQ(find<QComboBox>("brand")->currentText(), "Extron (SIS)");
    EXPECT_EQ(find<QLineEdit>("host")->text(), fake.host());
    EXPECT_TRUE(find<QPushButton>("disconnect")->isVisible());

    find<QPushButton>("disconnect")->click();
    view->flush();
    EXPECT_EQ(mx->status().kind, Kind::idle);
    EXPECT_EQ(find<QComboBox>("brand")->currentText(), "Extron (SIS)");
    EXPECT_EQ(find<QLineEdit>("host")->text(), fake.host());
    EXPECT_TRUE(find<QPushButton>("connect")->isEnabled());
    view.reset();
    EXPECT_TRUE(shows(MatrixPanelController(*model, *mx)));

    // Connect again from the panel built after Disconnect: the same switcher, nothing picked or typed.
    makeView();
    find<QPushButton>("connect")->click();
    EXPECT_EQ(mx->config()->host, fake.host().toStdString());
    EXPECT_EQ(mx->config()->brand, Brand::extron);
}

TEST_F(MatrixViewTest, LabelsAndPicksNeedASetUpAndSaveTrimmed) {
    makeView();
    // Without a set-up: the dialog only closes.
    panel().startRename(false, 3);
    ASSERT_TRUE(view->renameDialog());
    EXPECT_EQ(view->renameDialog()->windowTitle(), "Name output 3");
    panel().saveLabel();
    EXPECT_FALSE(panel().renaming().has_value());
    panel().pickInputs(8);
    EXPECT_FALSE(mx->config().has_value());
    EXPECT_TRUE(MatrixPanelController::saved().empty());
    panel().askLogin();
    EXPECT_EQ(panel().user(), "admin");

    mx->setConfig(savedSetUp("127.0.0.2:1", Brand::extron));
    mx->handleBytes("V4X4 A4X4\r\n");
    for (const auto& [typed, kept] : std::vector<std::pair<QString, std::optional<std::string>>>{
             {QStringLiteral(" Cam 1 "), "Cam 1"}, {QStringLiteral("\t "), std::nullopt}, {QString(), std::nullopt}}) {
        panel().startRename(true, 2);
        EXPECT_EQ(view->renameDialog()->windowTitle(), "Name input 2");
        panel().setNewName(typed);
        panel().saveLabel();
        const auto& labels = mx->config()->inputLabels;
        EXPECT_EQ(labels.count(2) ? std::optional<std::string>(labels.at(2)) : std::nullopt, kept) << typed.toStdString();
        EXPECT_EQ(MatrixPanelController::saved().front().inputLabels, labels);
    }
}

TEST_F(MatrixViewTest, ARenameStartsFromTheLocalLabelNeverTheSwitchersName) {
    FakeMatrix fake(Maker::extron, QStringLiteral("127.0.0.2"));
    fake.inputNames = {{3, QStringLiteral("HDMI 3")}, {4, QStringLiteral("HDMI 4")}};
    makeView();
    connectTo(fake, Brand::extron);
    auto setup = *mx->config();
    setup.inputLabels[3] = "Camera A";
    mx->setConfig(setup);
    ASSERT_TRUE(until([&] { return mx->state().inputs == 4 && mx->state().outputs == 4; }));
    timers->advance(Ms(3000));  // the names are asked for
    timers->advance(Ms(1000));
    ASSERT_TRUE(until([&] { return mx->state().inputNames.size() == 4; }));
    fake.routes[1] = 3;
    timers->advance(Ms(3000));
    ASSERT_TRUE(until([&] { return sourceLine(1) == "\u2190 Camera A"; }));
    EXPECT_EQ(inputs()->item(2)->text(), "3\nCamera A");
    EXPECT_EQ(inputs()->item(3)->text(), "4\nHDMI 4");
    panel().startRename(true, 3);
    EXPECT_EQ(panel().newName(), "Camera A");
    panel().cancelRename();
    panel().startRename(true, 4);
    EXPECT_EQ(panel().newName(), "");
    panel().cancelRename();
    EXPECT_EQ(menuTexts(view->inputMenu(1)), QStringList{"Name Input\u2026"});
    EXPECT_EQ(menuTexts(view->outputMenu(1)), QStringList{"Name Output\u2026"});
}

TEST_F(MatrixViewTest, TheSwitcherShowsItsOutputsSourcesAndTheLitInput) {
    FakeMatrix fake(Maker::kramer, QStringLiteral("127.0.0.2"));
    fake.knobs.silent = true;
    fake.inputs = 16;
    fake.outputs = 8;
    makeView();
    connectTo(fake, Brand::kramer);
    // Nothing reported yet: one row, no source, the client's inputs, none lit.
    ASSERT_EQ(outputs()->count(), 1);
    EXPECT_EQ(sourceLine(1), "\u2190 \u2014");
    EXPECT_EQ(inputs()->count(), 1);
    EXPECT_TRUE(litInputs().empty());
    EXPECT_EQ(find<QLabel>("subtitle")->text(), fake.host() + QStringLiteral(" \u00B7 1\u00D71"));

    fake.push("~01@INFO-IO IN 16,OUT 8\r\n~01@VID 0>4 OK\r\n~01@VID 5>1 OK\r\n");
    ASSERT_TRUE(until([&] { return outputs()->count() == 8; }));
    EXPECT_EQ(find<QLabel>("subtitle")->text(), fake.host() + QStringLiteral(" \u00B7 16\u00D78"));
    EXPECT_EQ(inputs()->count(), 16);
    EXPECT_EQ(sourceLine(4), "\u2190 off");
    EXPECT_EQ(sourceLine(1), "\u2190 Input 5");
    EXPECT_EQ(litInputs(), std::vector<std::int64_t>{5});
    EXPECT_EQ(find<QLabel>("sourceName")->text(), "Output 1");

    // Output 2 selected, input 3 pressed: sent, lit and shown at once.
    outputs()->setCurrentRow(1);
    EXPECT_EQ(panel().selectedOutput(), 2);
    emit inputs()->itemClicked(inputs()->item(2));
    view->flush();
    EXPECT_EQ(litInputs(), std::vector<std::int64_t>{3});
    EXPECT_EQ(sourceLine(2), "\u2190 Input 3");
    ASSERT_TRUE(soon([&] { return fake.commands().contains("#ROUTE 1,2,3"); }));

    // Output 4 has no source: nothing lit.
    outputs()->setCurrentRow(3);
    view->flush();
    EXPECT_TRUE(litInputs().empty());

    // No selection: no title, no grid; the preset bar stays.
    panel().select(std::nullopt);
    view->flush();
    EXPECT_FALSE(find<QLabel>("sourceName")->isVisible());
    EXPECT_FALSE(inputs()->isVisible());
    EXPECT_TRUE(find<QWidget>("presetBar")->isVisible());
}

// The keyboard routes as the mouse does: Tab from the outputs into the grid, the arrows to an input, then
// Return or Space.
TEST_F(MatrixViewTest, ReturnOrSpaceOnTheFocusedInputRoutesIt) {
    FakeMatrix fake(Maker::kramer, QStringLiteral("127.0.0.2"));
    makeView();
    connectTo(fake, Brand::kramer);
    ASSERT_TRUE(until([&] { return inputs()->count() == 4 && outputs()->count() == 4; }));
    outputs()->setCurrentRow(1);
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    outputs()->setFocus(Qt::MouseFocusReason);
    const auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
    press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), inputs());
    inputs()->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    press(Qt::Key_Right);
    press(Qt::Key_Right);
    ASSERT_EQ(inputs()->currentRow(), 2);

    press(Qt::Key_Return);
    view->flush();
    EXPECT_EQ(litInputs(), std::vector<std::int64_t>{3});
    EXPECT_EQ(sourceLine(2), "\u2190 Input 3");
    ASSERT_TRUE(soon([&] { return fake.commands().contains("#ROUTE 1,2,3"); }));

    press(Qt::Key_Left);
    press(Qt::Key_Space);
    view->flush();
    EXPECT_EQ(litInputs(), std::vector<std::int64_t>{2});
    ASSERT_TRUE(soon([&] { return fake.commands().contains("#ROUTE 1,2,2"); }));
    EXPECT_EQ(QApplication::focusWidget(), inputs()) << "the grid keeps the focus for the next press";
}

TEST_F(MatrixViewTest, ASelectedOutputBeyondTheNextSwitchersOutputsStaysSelected) {
    FakeMatrix fake(Maker::atlona, QStringLiteral("127.0.0.2"));
    makeView();
    connectTo(fake, Brand::atlona);
    panel().select(12);
    ASSERT_TRUE(until([&] { return outputs()->count() == 4; }));
    EXPECT_EQ(outputs()->currentItem(), nullptr);
    EXPECT_EQ(find<QLabel>("sourceName")->text(), "Output 12");
    emit inputs()->itemClicked(inputs()->item(1));
    ASSERT_TRUE(soon([&] { return fake.commands().contains("x2AVx12"); }));
}

TEST_F(MatrixViewTest, ThePresetBarFollowsTheConnectedBrandAndKeepsItsNumber) {
    const struct {
        Maker maker;
        Brand brand;
        std::vector<std::int64_t> numbers;
    } cases[] = {
        {Maker::avpro, Brand::avpro, {}},
        {Maker::lightware, Brand::lightware, {}},
        {Maker::atlona, Brand::atlona, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {Maker::extron, Brand::extron, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
    };
    makeView();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(toRaw(c.brand)));
        FakeMatrix fake(c.maker, QStringLiteral("127.0.0.2"));
        connectTo(fake, c.brand);
        EXPECT_EQ(find<QWidget>("presetBar")->isVisible(), !c.numbers.empty());
        EXPECT_EQ(panel().presetNumbers(), c.numbers);
        if (c.numbers.empty()) continue;
        EXPECT_EQ(find<QComboBox>("preset")->count(), int(c.numbers.size()));
        EXPECT_EQ(find<QComboBox>("preset")->currentText(), "1");
    }
    // Preset 20 chosen on a Kramer stays chosen on an Atlona and is sent as it is.
    FakeMatrix kramer(Maker::kramer, QStringLiteral("127.0.0.2"));
    connectTo(kramer, Brand::kramer);
    panel().setPreset(20);
    FakeMatrix atlona(Maker::atlona, QStringLiteral("127.0.0.3"));
    connectTo(atlona, Brand::atlona);
    EXPECT_EQ(panel().preset(), 20);
    find<QPushButton>("recall")->click();
    find<QPushButton>("saveCurrent")->click();
    ASSERT_TRUE(soon([&] { return atlona.commands().contains("Save20"); }));
    EXPECT_TRUE(atlona.commands().contains("Recall20"));
}

TEST_F(MatrixViewTest, TheSwitchersErrorShowsInOrangeUntilTheNextConnect) {
    FakeMatrix fake(Maker::kramer, QStringLiteral("127.0.0.2"));
    fake.knobs.refuse = true;
    makeView();
    connectTo(fake, Brand::kramer);
    EXPECT_FALSE(find<QLabel>("lastError")->isVisible());
    panel().recall();
    ASSERT_TRUE(until([&] { return find<QLabel>("lastError")->isVisible(); }));
    EXPECT_EQ(find<QLabel>("lastError")->text(), "Kramer: PRST-RCL ERR 004");
    fake.knobs.refuse = false;
    panel().recall();
    ASSERT_TRUE(soon([&] { return fake.commands().count("#PRST-RCL 1") == 2; }));
    timers->advance(Ms(600));
    view->flush();
    EXPECT_TRUE(find<QLabel>("lastError")->isVisible());
    panel().connect();
    view->flush();
    EXPECT_FALSE(mx->state().lastError.has_value());
}

TEST_F(MatrixViewTest, DeviceTextIsShownAsItIs) {
    FakeMatrix fake(Maker::extron, QStringLiteral("127.0.0.2"));
    fake.inputs = 2;
    fake.outputs = 1;
    fake.routes = {{1, 1}};
    fake.outputNames = {{1, QStringLiteral("<b>Stage</b>")}};
    makeView();
    connectTo(fake, Brand::extron);
    ASSERT_TRUE(until([&] { return mx->state().inputs == 2 && mx->state().outputs == 1; }));
    timers->advance(Ms(3000));
    timers->advance(Ms(500));
    ASSERT_TRUE(until([&] { return mx->state().outputNames.count(1) == 1; }));
    view->flush();
    EXPECT_EQ(find<QLabel>("sourceName")->text(), "<b>Stage</b>");
    EXPECT_EQ(find<QLabel>("sourceName")->textFormat(), Qt::PlainText);

    // A refused login shows its message plainly in the login form, the user filled in.
    FakeMatrix locked(Maker::avpro, QStringLiteral("127.0.0.3"));
    locked.knobs.login = FakeMatrix::Login::userAndPassword;
    locked.knobs.promptAgain = false;
    panel().setHost(locked.host());
    panel().setBrand(Brand::avpro);
    panel().connect();
    panel().askLogin();
    ASSERT_TRUE(until([&] { return area()->objectName() == "login"; }));
    EXPECT_EQ(find<QLabel>("loginMessage")->text(), MatrixClient::rejectedText);
    EXPECT_EQ(find<QLabel>("loginMessage")->textFormat(), Qt::PlainText);
    EXPECT_EQ(find<QLineEdit>("user")->text(), "admin");
    panel().setUser(QStringLiteral("admin"));
    panel().setPassword(QStringLiteral("secret"));
    find<QPushButton>("logIn")->click();
    ASSERT_TRUE(soon([&] { return locked.logins().contains("admin/secret"); }));
    timers->advance(Ms(1000));
    view->flush();
    EXPECT_EQ(area()->objectName(), "content");
}

TEST_F(MatrixViewTest, ALoginTheKeychainWouldNotKeepIsSaidOnceUntilOneIsKept) {
    FakeMatrix locked(Maker::avpro, QStringLiteral("127.0.0.2"));
    locked.knobs.login = FakeMatrix::Login::userAndPassword;
    locked.knobs.promptAgain = false;
    keychain->setStoresFail(true);
    makeView();
    panel().setHost(locked.host());
    panel().setBrand(Brand::avpro);
    panel().connect();
    ASSERT_TRUE(until([&] { return area()->objectName() == "login"; }));
    const auto notes = [&] {
        QStringList texts;
        for (auto* label : view->findChildren<QLabel*>())
            if (label->isVisible() && label->text() == DevicePassword::loginNotKeptText) texts << label->text();
        return texts;
    };
    EXPECT_TRUE(notes().isEmpty());

    panel().setUser(QStringLiteral("admin"));
    panel().setPassword(QStringLiteral("secret"));
    find<QPushButton>("logIn")->click();
    ASSERT_TRUE(soon([&] { return locked.logins().contains("admin/secret"); }));
    timers->advance(Ms(1000));
    ASSERT_TRUE(until([&] { return area()->objectName() == "content" && notes().size() == 1; }));

    // Shown whatever the area, until a login is kept.
    panel().disconnect();
    view->flush();
    EXPECT_EQ(notes().size(), 1);
    keychain->setStoresFail(false);
    panel().logIn();
    ASSERT_TRUE(until([&] { return keychain->stored(DeviceSecret::matrix, locked.host().toStdString()) == "secret"; }));
    ASSERT_TRUE(until([&] { return notes().isEmpty(); }));
}
