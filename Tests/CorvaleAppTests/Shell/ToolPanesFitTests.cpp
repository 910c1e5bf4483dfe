// Every tool of the sidebar in the main window at its default size, as a new user first sees it: each
// text whole, wrapped, or cut with "…" and whole in its tooltip, and no control out of sight, both empty
// and, for the device panels, connected to their fakes; each with the ping panel closed and open beside
// it. With VANTREL_SHOT_DIR set, each window is also saved there as a picture.
#include <QCoreApplication>
#include <QDir>

#include "Cameras/ViscaCameraClient.h"
#include "Cameras/ViscaCameraView.h"
#include "DMX/DMXTestSupport.h"
#include "DMX/DMXViewerView.h"
#include "DMXFakePackets.h"
#include "Displays/DisplaysManager.h"
#include "Displays/DisplaysView.h"
#include "FakeDisplay.h"
#include "FakeTelnetPdu.h"
#include "LEDWalls/LEDWallManager.h"
#include "LEDWalls/LEDWallView.h"
#include "Matrix/FakeMatrix.h"
#include "Matrix/MatrixClient.h"
#include "Matrix/MatrixView.h"
#include "NovaStar/FakeNovaStar.h"
#include "Platform/DeviceSecret.h"
#include "Platform/Migration.h"
#include "Platform/ToolVisibility.h"
#include "Power/PowerManager.h"
#include "Power/PowerView.h"
#include "Shell/DetailArea.h"
#include "Shell/MainSidebar.h"
#include "Shell/MainWindow.h"
#include "Shell/Tool.h"
#include "Support/AppShellHarness.h"
#include "Support/ManualTimers.h"
#include "Support/WidgetChecks.h"
#include "Tessera/FakeTessera.h"
#include "Ui/ConnectBar.h"
#include "Visca/FakeViscaCamera.h"

namespace ToolPanesFitTests {

namespace {

using Ms = std::chrono::milliseconds;

QString titleOf(Tool tool) { return QString::fromUtf8(tool.title().data(), qsizetype(tool.title().size())); }

// The parameter: whether the ping panel is open.
class ToolPanesFitTest : public ModelTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // The DMX scenes file stays in this test's home.
        Migration::setSupportBaseForTesting(home.filePath("support"));
        makeModel();
        tools = std::make_unique<ToolVisibility>();
        tools->showAll();
        updater = shell::makeUpdater(false);
        window = std::make_unique<MainWindow>(*model, *updater, *tools, MainWindow::Hooks{});
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_EQ(window->size(), QSize(MainWindow::defaultWidth, MainWindow::defaultHeight));
        if (GetParam()) {
            // Opened as a user does, with its toolbar button: the tool keeps the room it had.
            const int detail = window->detail()->width();
            window->pingButton()->trigger();
            settle();
            ASSERT_TRUE(window->pingPanel()->isVisible());
            ASSERT_EQ(window->detail()->width(), detail);
        }
    }
    void TearDown() override {
        pane.reset();
        kept.clear();
        window.reset();
        updater.reset();
        tools.reset();
        DeviceSecret::waitForPending();
        model.reset();
        Migration::setSupportBaseForTesting(std::nullopt);
        ModelTest::TearDown();
    }

    // Chooses the tool's row in the sidebar, as a click does.
    void select(Tool tool) {
        const QModelIndex row = window->sidebar()->indexOfTitle(QStringLiteral("Tools"), titleOf(tool));
        ASSERT_TRUE(row.isValid()) << tool.id();
        window->sidebar()->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
        settle();
        ASSERT_EQ(Tool::of(model->selection()), tool);
    }
    // Keeps a client of the test's own, or its manager, until its pane is gone.
    template <class T>
    T& keep(std::unique_ptr<T> object) {
        T& held = *object;
        kept.push_back(std::move(object));
        return held;
    }
    // Shows the tool's pane built on the test's own client, aimed at a fake, in place of the model's.
    template <class Pane>
    Pane& show(Tool tool, std::unique_ptr<Pane> made) {
        select(tool);
        Pane& shown = *made;
        window->detail()->addWidget(made.get());
        window->detail()->setCurrentWidget(made.get());
        pane = std::move(made);
        settle();
        return shown;
    }
    // A text set deep in a pane moves the layouts above it one event-loop turn after another.
    static void settle() {
        for (int turn = 0; turn < 10; ++turn) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
        }
    }
    bool until(const std::function<bool()>& condition) {
        const bool met = eventually(condition);
        settle();
        return met;
    }

    // What the detail area shows cut, each finding named by its kind.
    QString cuts() const {
        const QWidget* detail = window->detail();
        QStringList out;
        const auto add = [&](const char* kind, const QStringList& names) {
            for (const QString& name : names) out << QString::fromLatin1(kind) + ": " + name;
        };
        add("past the right", WidgetChecks::cutAtTheRight(detail));
        add("below the bottom", WidgetChecks::cutAtTheBottom(detail));
        add("text cut", WidgetChecks::cutTexts(detail));
        add("sideways scroll bar", WidgetChecks::sidewaysScrollers(detail));
        return out.join(QStringLiteral(" | "));
    }
    void shoot(const QString& name) const {
        const QString folder = qEnvironmentVariable("VANTREL_SHOT_DIR");
        if (folder.isEmpty()) return;
        QDir().mkpath(folder);
        EXPECT_TRUE(window->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")), "PNG")) << name.toStdString();
    }
    void expectWhole(Tool tool, const char* state, const char* allowed = "") {
        EXPECT_EQ(cuts().toStdString(), allowed)
            << titleOf(tool).toStdString() << ", " << state << (GetParam() ? ", ping panel open" : "");
        shoot(QString::fromUtf8(tool.id().data(), qsizetype(tool.id().size())) + QLatin1Char('-') + QLatin1String(state) +
              (GetParam() ? QStringLiteral("-ping") : QString()));
    }

    std::unique_ptr<ToolVisibility> tools;
    std::unique_ptr<AppUpdater> updater;
    std::unique_ptr<MainWindow> window;
    std::shared_ptr<ManualTimers> timers = std::make_shared<ManualTimers>();
    DMXTest::TestClock clock;
    std::vector<std::unique_ptr<QObject>> kept;
    std::unique_ptr<QWidget> pane;  // a pane on the test's own client, in front of the model's
};

TEST_P(ToolPanesFitTest, EveryToolOfTheSidebarIsWholeWhenEmpty) {
    ASSERT_EQ(tools->visible().size(), Tool::count);
    for (const Tool tool : tools->visible()) {
        ASSERT_NO_FATAL_FAILURE(select(tool));
        ASSERT_NE(window->detail()->currentPane(), nullptr);
        expectWhole(tool, "empty");
    }
}

TEST_P(ToolPanesFitTest, ConnectedVISCACamerasAreWhole) {
    for (const auto& [tool, brand] : {std::pair{Tool(Tool::sonyPTZ), ViscaCamera::Brand::sony},
                                      std::pair{Tool(Tool::birddog), ViscaCamera::Brand::birddog}}) {
        FakeViscaCamera camera;
        ASSERT_TRUE(camera.listen());
        ViscaCameraClient::Options options;
        options.port = camera.port();
        options.webPort = 9;  // no web page: the brand's own title
        options.timers = timers;
        auto& client = keep(std::make_unique<ViscaCameraClient>(brand, options));
        auto& view = show(tool, std::make_unique<ViscaCameraView>(*model, client));
        view.bar()->setHost(QStringLiteral("127.0.0.1"));
        view.bar()->go();
        ASSERT_TRUE(until([&] { return client.status() == LineStatus::connected() && client.power(); }));
        view.flush();
        settle();
        expectWhole(tool, "connected");
    }
}

TEST_P(ToolPanesFitTest, APowerControllerWithLongOutletNamesIsWhole) {
    FakeTelnetPdu wattbox(FakeTelnetPdu::Maker::wattbox);
    wattbox.knobs.user = QStringLiteral("wattbox");
    wattbox.outlets = {{QStringLiteral("Amp rack A \u2014 left array"), true},
                       {QStringLiteral("Stage box 3 (Yamaha Rio3224-D2) with a long name"), false},
                       {QString(), true},
                       {QStringLiteral("FOH"), true}};
    keychain->store(DeviceSecret::power, wattbox.host().toStdString(), DeviceSecret::label(wattbox.host().toStdString()),
                    "secret");
    Defaults::set(PowerManager::key, QString::fromStdString(Power::encodeConfigs(
                                         {{wattbox.host().toStdString(), Power::Brand::wattbox, "wattbox", false}})));
    PowerClient::Options options;
    options.timers = timers;
    auto& manager = keep(std::make_unique<PowerManager>(options));
    show(Tool::power, std::make_unique<PowerView>(*model, manager));
    ASSERT_TRUE(until([&] { return manager.clients()[0]->outlets().size() == 4 && !manager.clients()[0]->model().empty(); }));
    expectWhole(Tool::power, "connected");
}

TEST_P(ToolPanesFitTest, AConnectedDisplayIsWhole) {
    FakeDisplay samsung(FakeDisplay::Dialect::samsung);
    samsung.power = true;
    samsung.volume = 35;
    Defaults::set(DisplaysManager::key,
                  QString::fromStdString(Displays::encodeConfigs(
                      {{"127.0.0.1", Displays::Brand::samsung, 1, "00:16:32:aa:bb:01",
                        "Main stage left \u2014 Samsung QM85R portrait wall"}})));
    DisplaysManager::Options options;
    options.client.timers = timers;
    options.client.port = [port = samsung.port()](Displays::Brand) { return port; };
    options.readARP = [] { return std::map<std::string, std::string>{}; };
    auto& manager = keep(std::make_unique<DisplaysManager>(options));
    show(Tool::displays, std::make_unique<DisplaysView>(*model, manager));
    DisplayClient& display = *manager.clients()[0];
    ASSERT_TRUE(until([&] { return display.status().kind == DisplayClient::Status::Kind::connected; }));
    while (display.queuedFrames() > 0) timers->advance(Ms(600));  // the queries go out paced
    ASSERT_TRUE(until([&] { return display.state().volume == 35; }));
    expectWhole(Tool::displays, "connected");
}

TEST_P(ToolPanesFitTest, ConnectedLEDWallsAreWhole) {
    FakeNovaStar nova;
    ASSERT_TRUE(nova.listen());
    FakeTessera tessera;
    ASSERT_TRUE(tessera.listen());
    tessera.values["system/processor-name"] = "Main wall \u2014 upstage centre, left and right wings";
    tessera.values["project/name"] = "Winter tour 2026";
    tessera.values["presets/active/name"] = "Act 2 \u2014 warm";
    tessera.values["input/active/source/port-type"] = "sdi";
    tessera.values["input/active/source/port-number"] = 1;
    LEDWallClient::Options options;
    options.timers = timers;
    auto& manager = keep(std::make_unique<LEDWallManager>(options));
    LEDWallClient* novaWall = manager.add(nova.host().toStdString(), LEDWall::Brand::novastar);
    LEDWallClient* tesseraWall = manager.add(tessera.host().toStdString(), LEDWall::Brand::brompton);
    show(Tool::ledWalls, std::make_unique<LEDWallView>(*model, manager));
    ASSERT_TRUE(until([&] {
        return novaWall->status().kind == LEDWallClient::Status::Kind::connected &&
               tesseraWall->bromp().inputNumber == 1 && !tesseraWall->busy();
    }));
    expectWhole(Tool::ledWalls, "connected");
}

TEST_P(ToolPanesFitTest, AConnectedMatrixWithLongNamesIsWhole) {
    FakeMatrix fake(FakeMatrix::Maker::extron);
    fake.inputs = 8;
    fake.outputs = 4;
    fake.routes = {{1, 3}, {2, 1}, {3, 8}, {4, 0}};
    fake.inputNames = {{1, QStringLiteral("Camera 1")}, {8, QStringLiteral("A very long name for the confidence feed")}};
    fake.outputNames = {{1, QStringLiteral("Projector L")}, {3, QStringLiteral("Stage monitor downstage right")}};
    MatrixClient::Options options;
    options.timers = timers;
    auto& client = keep(std::make_unique<MatrixClient>(options));
    auto& view = show(Tool::matrix, std::make_unique<MatrixView>(*model, client));
    view.controller().setHost(fake.host());
    view.controller().setBrand(Matrix::Brand::extron);
    view.controller().connect();
    ASSERT_TRUE(until([&] { return client.linkReady() && fake.openConnections() >= 1; }));
    timers->advance(Ms(1200));  // the quiet time after connecting
    ASSERT_TRUE(until([&] { return client.state().inputs == 8 && client.state().outputs == 4; }));
    timers->advance(Ms(3000));  // the names are asked for
    timers->advance(Ms(2000));
    ASSERT_TRUE(until([&] { return client.namesFetched() && client.pendingNames().empty(); }));
    view.controller().select(3);
    view.flush();
    settle();
    expectWhole(Tool::matrix, "connected");
}

TEST_P(ToolPanesFitTest, ADMXViewerReceivingIsWhole) {
    DMXViewerController::Environment env;
    env.receiver.sacnPort = DMXTest::freePort();
    env.receiver.artNetPort = DMXTest::freePort();
    env.receiver.now = clock.function();
    env.receiver.publishTimer = false;
    env.receiver.readerThread = false;
    env.timers = timers;
    env.listenOnShow = [] { return false; };
    const std::uint16_t port = env.receiver.artNetPort;
    auto& view = show(Tool::dmx, std::make_unique<DMXViewerView>(*model, std::move(env)));
    view.controller().setUseSACN(false);
    view.controller().listen();
    ASSERT_TRUE(view.controller().receiver().running());

    DMXTest::Bytes levels(512, 0);
    for (size_t i = 0; i < levels.size(); i += 3) levels[i] = std::uint8_t(i % 256);
    DMXFake::Sender sender({"127.0.0.7", std::nullopt});
    ASSERT_TRUE(sender.error().empty()) << sender.error();
    ASSERT_TRUE(sender.send({"127.0.0.1", port, DMXFake::artNetPacket(18, levels, 0)}));
    ASSERT_TRUE(eventually([&] { return view.controller().receiver().receiveRun(0) > 0; }));
    clock.advance(Ms(100));
    view.controller().receiver().publishTick();
    ASSERT_TRUE(until([&] { return view.showsStreams(); }));
    // Sixteen columns of cells, each at least 22 wide, need more than the room beside the 300-wide stream
    // list at this size: the slot grid alone scrolls sideways, its header line wrapping in sight.
    expectWhole(Tool::dmx, "receiving", "sideways scroll bar: slotArea");
}

INSTANTIATE_TEST_SUITE_P(PingPanel, ToolPanesFitTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Open" : "Closed"; });

}  // namespace

}  // namespace ToolPanesFitTests
