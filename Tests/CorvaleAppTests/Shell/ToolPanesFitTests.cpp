// Every tool of the sidebar in the main window at its default size, as a new user first sees it, and at
// the window's smallest size: each text whole, wrapped, or cut with "…" and whole in its tooltip, no
// control out of sight and none laid over another, both empty and, for the device panels, connected to
// their fakes; each with the ping panel closed and open beside it. With VANTREL_SHOT_DIR set, each window
// is also saved there as a picture.
#include <QCoreApplication>
#include <QDir>
#include <QScrollBar>
#include <QSlider>
#include <QSplitter>
#include <QTcpServer>
#include <QTemporaryDir>

#include "ATEM/FakeATEMSwitcher.h"
#include "Audio/ManualShureClock.h"
#include "Audio/QSYSTestSupport.h"
#include "Audio/QSYSView.h"
#include "Audio/ShureAudioCard.h"
#include "Audio/ShureAudioManager.h"
#include "Audio/ShureAudioView.h"
#include "Audio/ShureNetworkProbe.h"
#include "Audio/ShureReceiverSection.h"
#include "Audio/ShureWirelessManager.h"
#include "Audio/ShureWirelessView.h"
#include "Audio/TesiraClient.h"
#include "Audio/TesiraView.h"
#include "Cameras/ViscaCameraClient.h"
#include "Cameras/ViscaCameraView.h"
#include "Console/CommandConsoleView.h"
#include "Console/ConsoleDeviceDetail.h"
#include "Console/ConsoleTemplates.h"
#include "Console/NewDeviceRules.h"
#include "DMX/DMXTestSupport.h"
#include "DMX/DMXViewerView.h"
#include "Displays/ProjectorCard.h"
#include "Displays/ProjectorsManager.h"
#include "Displays/ProjectorsView.h"
#include "DMXFakePackets.h"
#include "Displays/DisplaysManager.h"
#include "Displays/DisplaysView.h"
#include "FakeDisplay.h"
#include "FakeProjector.h"
#include "FakeTelnetPdu.h"
#include "LEDWalls/LEDWallManager.h"
#include "LEDWalls/LEDWallView.h"
#include "Matrix/FakeMatrix.h"
#include "Matrix/MatrixClient.h"
#include "Matrix/MatrixView.h"
#include "NovaStar/FakeNovaStar.h"
#include "Platform/CancelToken.h"
#include "Platform/DeviceSecret.h"
#include "Platform/Migration.h"
#include "Ping/PingPanel.h"
#include "Platform/ToolVisibility.h"
#include "Power/PowerManager.h"
#include "Power/PowerView.h"
#include "Shell/DetailArea.h"
#include "Shell/MainSidebar.h"
#include "Shell/MainWindow.h"
#include "Shell/Tool.h"
#include "Support/AppShellHarness.h"
#include "Support/ConsoleTestSupport.h"
#include "Support/ManualTimers.h"
#include "Support/WidgetChecks.h"
#include "HyperDeck/FakeHyperDeck.h"
#include "Http/TestCertificates.h"
#include "Luminex/FakeLuminexSwitch.h"
#include "Netgear/FakeNetgearSwitch.h"
#include "Support/FakeDnsSd.h"
#include "Switches/LuminexSwitchDetail.h"
#include "Switches/LuminexView.h"
#include "Switches/NetgearLoginForm.h"
#include "Switches/NetgearView.h"
#include "Shure/FakeShureAudio.h"
#include "Shure/FakeShureReceiver.h"
#include "Tesira/FakeTesira.h"
#include "Tessera/FakeTessera.h"
#include "Video/ATEMClient.h"
#include "Video/ATEMView.h"
#include "Video/HyperDeckClient.h"
#include "Video/HyperDeckView.h"
#include "Video/VideohubClient.h"
#include "Video/VideohubView.h"
#include "Videohub/FakeVideohub.h"
#include "Ui/ConnectBar.h"
#include "Visca/FakeViscaCamera.h"

namespace ToolPanesFitTests {

namespace {

using Ms = std::chrono::milliseconds;

QString titleOf(Tool tool) { return QString::fromUtf8(tool.title().data(), qsizetype(tool.title().size())); }

// A receiver's section as the screen makes it, its network probe aimed at the fake: the network mode's
// badge then stands in its header beside the names and the buttons.
ShureReceiverSection::Options probing(const FakeShureReceiver& receiver, const std::shared_ptr<ManualShureClock>& clock) {
    ShureReceiverSection::Options options;
    options.clock = clock;
    options.probe = [port = receiver.port(), clock](const QString& host, double timeout,
                                                    std::function<void(std::optional<ShureNetworkProbe::Result>)> done) {
        ShureNetworkProbe::Options probeOptions;
        probeOptions.port = port;
        probeOptions.clock = clock;
        ShureNetworkProbe::probe(host, timeout, std::move(done), probeOptions);
    };
    return options;
}

// Whether the screen's first receiver is connected and shows its four channels and its network mode.
bool showsFourChannels(const ShureWirelessView& view) {
    const auto sections = view.sections();
    for (auto* section : sections) section->flush();
    return !sections.empty() && sections[0]->controller().link() == ShureWireless::Screen::Link::connected &&
           sections[0]->stripCount() == 4 && sections[0]->badge();
}

// How the window came to its size: opened at its default size, shrunk to its smallest once shown, or
// started at the smallest size a former run left it at (the sizes and splitters restored before it shows).
enum class Size { byDefault, shrunk, startedSmallest };

// The parameters: whether the ping panel is open (at the start), and the window's size.
class ToolPanesFitTest : public ModelTest, public ::testing::WithParamInterface<std::tuple<bool, Size>> {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // The DMX scenes file stays in this test's home.
        Migration::setSupportBaseForTesting(home.filePath("support"));
        makeModel();
        tools = std::make_unique<ToolVisibility>();
        tools->showAll();
        updater = shell::makeUpdater(false);
        if (size() == Size::startedSmallest) {
            // A former run left the window at its smallest, the panel as it was, and quit.
            ASSERT_NO_FATAL_FAILURE(open());
            if (pingWasOpen()) {
                ASSERT_NO_FATAL_FAILURE(togglePanel());
            }
            ASSERT_NO_FATAL_FAILURE(shrink());
            window->saveLayout();  // as closing or quitting does
            window.reset();
            ASSERT_NO_FATAL_FAILURE(open());
            ASSERT_TRUE(until([&] { return window->size() == window->minimumSize(); }));
            ASSERT_EQ(window->pingPanel()->isVisible(), pingWasOpen());
            ASSERT_NO_FATAL_FAILURE(expectLeastContent());
            return;
        }
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_EQ(window->size(), QSize(MainWindow::defaultWidth, MainWindow::defaultHeight));
        if (pingWasOpen()) {
            // Opened as a user does, with its toolbar button: the tool keeps the room it had.
            const int detail = window->detail()->width();
            ASSERT_NO_FATAL_FAILURE(togglePanel(false));
            ASSERT_EQ(window->detail()->width(), detail);
        }
        if (size() == Size::shrunk) {
            ASSERT_NO_FATAL_FAILURE(shrink());
        }
    }
    void open() {
        window = std::make_unique<MainWindow>(*model, *updater, *tools, MainWindow::Hooks{});
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        settle();
    }
    // As narrow and as low as the window goes.
    void shrink() {
        window->resize(1, 1);
        ASSERT_TRUE(until([&] { return window->size() == window->minimumSize(); }));
        ASSERT_NO_FATAL_FAILURE(expectLeastContent());
    }
    // At the smallest size the sidebar and the tool keep the content's least size, the open panel its own
    // least width beside them.
    void expectLeastContent() const {
        const auto* content = qobject_cast<QSplitter*>(window->centralWidget());
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(content->height(), MainWindow::minimumContentHeight);
        EXPECT_EQ(content->widget(0)->width(), MainWindow::minimumContentWidth);
        if (pingOpen()) {
            EXPECT_EQ(window->pingPanel()->width(), PingPanel::minimumWidth);
        }
    }
    // Opens or closes the ping panel with its toolbar button, as a user does; a window at its smallest is
    // brought back to it (opening the panel widens the window by more than its least width).
    void togglePanel(bool backToSmallest = smallest()) {
        const bool was = pingOpen();
        window->pingButton()->trigger();
        ASSERT_TRUE(until([&] { return pingOpen() != was && window->pingPanel()->isVisible() != was; }));
        if (backToSmallest) {
            ASSERT_NO_FATAL_FAILURE(shrink());
        }
    }
    static bool pingWasOpen() { return std::get<0>(GetParam()); }
    static Size size() { return std::get<1>(GetParam()); }
    static bool smallest() { return size() != Size::byDefault; }
    bool pingOpen() const { return model->showPing(); }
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

    // What the detail area (or another part of the window) shows cut, each finding named by its kind.
    QString cuts(const QWidget* detail = nullptr) const {
        if (!detail) detail = window->detail();
        QStringList out;
        const auto add = [&](const char* kind, const QStringList& names) {
            for (const QString& name : names) out << QString::fromLatin1(kind) + ": " + name;
        };
        add("out of sight", WidgetChecks::outOfSight(detail));
        add("squeezed", WidgetChecks::squeezed(detail));
        add("text cut", WidgetChecks::cutTexts(detail));
        add("laid over", WidgetChecks::overlapping(detail));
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
        EXPECT_EQ(cuts().toStdString(), allowed) << titleOf(tool).toStdString() << ", " << state
                                                 << (pingOpen() ? ", ping panel open" : "")
                                                 << (smallest() ? ", smallest window" : "");
        shoot(QString::fromUtf8(tool.id().data(), qsizetype(tool.id().size())) + QLatin1Char('-') + QLatin1String(state) +
              suffix());
    }
    // Whole as it is, and again once the ping panel has been opened or closed beside it.
    void expectWholeEitherWay(Tool tool, const char* state) {
        expectWhole(tool, state);
        ASSERT_NO_FATAL_FAILURE(togglePanel());
        expectWhole(tool, (std::string(state) + "-panel-toggled").c_str());
    }
    // What tells the pictures of the window's sizes and of the panel apart.
    QString suffix() const {
        return (size() == Size::startedSmallest ? QStringLiteral("-started") : QString()) +
               (smallest() ? QStringLiteral("-smallest") : QString()) + (pingOpen() ? QStringLiteral("-ping") : QString());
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
    fake.outputNames = {{1, QStringLiteral("Projector L")},
                        {3, QStringLiteral("Stage monitor downstage right \u2014 the drum riser wedge mix")}};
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

TEST_P(ToolPanesFitTest, AHyperDeckPlayingWithLongClipNamesIsWhole) {
    FakeHyperDeck::Setup setup;
    setup.name = "Stage left playback deck \u2014 rehearsal room B";
    setup.clips = {{"Walk-in loop with the sponsor reel and the long countdown.mov", "00:00:00:00", "01:12:45:17"},
                   {"Act 1 opener", "01:12:45:17", "00:03:12:04"},
                   {"Interval music \u2014 playlist 3 (strings only, no vocals)", "01:15:57:21", "00:20:00:00"},
                   {"Bows", "01:35:57:21", "00:00:45:00"}};
    setup.mediaSlots = {{1, {{"status", "mounted"}, {"volume name", "Stage left SSD \u2014 show copy"},
                             {"recording time", "7260"}, {"video format", "1080p30"}}},
                        {2, {{"status", "mounted"}, {"volume name", "Backup"}, {"recording time", "35999"},
                             {"video format", "1080p30"}}}};
    setup.timecode = "00:00:11:00";
    FakeHyperDeck deck(setup);
    ASSERT_TRUE(deck.listen(QHostAddress(QStringLiteral("127.0.0.1"))));
    LineConnection::Options options;
    options.timers = timers;
    auto& client = keep(std::make_unique<HyperDeckClient>(options));
    auto& view = show(Tool::hyperdeck, std::make_unique<HyperDeckView>(*model, client));
    view.bar()->setHost(QStringLiteral("127.0.0.1"));
    client.line().connectTo(QStringLiteral("127.0.0.1"), deck.port());
    ASSERT_TRUE(until([&] {
        view.flush();
        const HyperDeck::State& state = client.state();
        return client.status().is(LineStatus::Kind::connected) && state.clips.size() == 4 &&
               state.remoteEnabled.has_value() && state.mediaSlots.size() == 2;
    }));
    deck.setStatus("play");  // the timecode runs
    timers->advance(Ms(500));
    ASSERT_TRUE(until([&] {
        view.flush();
        return client.state().isPlaying();
    }));
    expectWhole(Tool::hyperdeck, "connected");
}

TEST_P(ToolPanesFitTest, AConnectedVideohubWithLongLabelsIsWhole) {
    FakeVideohub::Setup setup;
    setup.model = "Blackmagic Universal Videohub 72";
    setup.inputs = 12;
    setup.outputs = 8;
    setup.inputLabels = {{0, "Camera 1 \u2014 wide shot from the back of the hall"}, {1, "Graphics"},
                         {2, "Playback deck A (stage left, rehearsal room B)"}};
    setup.outputLabels = {{0, "Projector L \u2014 main screen over the stage"}, {1, "Record"},
                          {2, "Confidence monitor downstage right"}};
    setup.routing = {{0, 2}, {1, 0}, {2, 1}};
    FakeVideohub router(setup);
    ASSERT_TRUE(router.listen(QHostAddress(QStringLiteral("127.0.0.1"))));
    LineConnection::Options options;
    options.timers = timers;
    auto& client = keep(std::make_unique<VideohubClient>(options));
    auto& view = show(Tool::videohub, std::make_unique<VideohubView>(*model, client));
    view.bar()->setHost(QStringLiteral("127.0.0.1"));
    client.line().connectTo(QStringLiteral("127.0.0.1"), router.port());
    ASSERT_TRUE(until([&] {
        view.flush();
        const Videohub::State& state = client.state();
        return client.status().is(LineStatus::Kind::connected) && state.routing.size() == 3 &&
               state.inputLabels.count(2) == 1 && state.outputLabels.count(2) == 1;
    }));
    expectWhole(Tool::videohub, "connected");
}

TEST_P(ToolPanesFitTest, AConnectedATEMWithLongSourceNamesIsWhole) {
    FakeATEMSwitcher::Setup setup;
    setup.product = "ATEM 2 M/E Constellation HD \u2014 studio B";
    setup.mixEffects = 2;
    setup.macros = {{0, "Opener with the long lower third"}, {1, "Close"}};
    setup.inputs = {{1, "Camera 1 \u2014 wide from the back", "CAM1", 0}, {2, "Camera 2", "", 0},
                    {3, "Playback deck with a long name", "PLAY", 0}, {3010, "Media Player 1", "MP1", 4},
                    {10010, "ME 1 Prog", "PGM", 128}};
    FakeATEMSwitcher switcher(setup);
    ASSERT_TRUE(switcher.listen(QHostAddress::LocalHost, 0));
    ATEMClient::Options options;
    options.port = switcher.port();
    options.runTimer = false;
    auto& client = keep(std::make_unique<ATEMClient>(options));
    auto& view = show(Tool::atem, std::make_unique<ATEMView>(*model, client));
    view.controller().setHostDraft(QStringLiteral("127.0.0.1"));
    view.controller().connect();
    ASSERT_TRUE(until([&] {
        view.flush();
        return client.status() == ATEMClient::Status::connected();
    }));
    expectWhole(Tool::atem, "connected");
}

TEST_P(ToolPanesFitTest, AConnectedQSYSCoreIsWhole) {
    std::unique_ptr<FakeQSYSCore> core = startCore();
    core->knobs().autoPollTimer = false;
    core->design()[0].name = "Main gain \u2014 left and right arrays with the front fills";
    // A long control name beside a long text from the Core: each keeps to its line, cut with "…".
    const std::string fault = "Fault \u2014 amplifier channel 3 does not answer on the left array";
    core->design()[0].controls.push_back(
        {"amplifier.channel.3.fault.message", "String", fault, fault, std::nullopt, std::nullopt, "Read Only"});
    auto& client = keep(qsysClient(*core, timers));
    auto& view = show(Tool::qsys, std::make_unique<QSYSView>(*model, client));
    view.bar()->setHost(core->host());
    view.bar()->go();
    ASSERT_TRUE(until([&] {
        view.flush();
        return client.components().size() == core->design().size();
    }));
    client.select(core->design()[0].name);
    ASSERT_TRUE(until([&] {
        view.flush();
        return !client.controls().empty();
    }));
    expectWhole(Tool::qsys, "connected");
}

TEST_P(ToolPanesFitTest, AConnectedTesiraWithLongAliasesIsWhole) {
    FakeTesira server;
    server.blocks.front().alias = QStringLiteral("Lobby ceiling speakers \u2014 zone 3 level");
    server.blocks.front().channels = 4;
    TesiraClient::Options options;
    options.timers = timers;
    auto& client = keep(std::make_unique<TesiraClient>(options));
    auto& view = show(Tool::tesira, std::make_unique<TesiraView>(*model, client));
    view.bar()->setHost(server.host());
    view.bar()->go();
    ASSERT_TRUE(until([&] {
        view.flush();
        const Tesira::Block* block = client.selected() ? client.block(*client.selected()) : nullptr;
        return client.status().kind == TesiraClient::Status::Kind::connected && !client.probing() &&
               client.blocks().size() == 2 && block && int(block->mutes.size()) == block->channels;
    }));
    // Each channel's level slider is in the pane (the checks then find any squeezed below its least width).
    const auto sliders = [&] {
        int shown = 0;
        for (const QSlider* slider : view.findChildren<QSlider*>()) shown += slider->isVisible() ? 1 : 0;
        return shown;
    };
    EXPECT_EQ(sliders(), 4);
    ASSERT_NO_FATAL_FAILURE(expectWholeEitherWay(Tool::tesira, "connected"));
    EXPECT_EQ(sliders(), 4);
}

TEST_P(ToolPanesFitTest, ConnectedShureDevicesWithLongNamesAreWhole) {
    auto clock = std::make_shared<ManualShureClock>();
    FakeShureAudio mic(QStringLiteral("MXA910"));
    ASSERT_TRUE(mic.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
    mic.channels()[1].name = QStringLiteral("Lectern \u2014 presenter");
    ShureAudioManager::Options audioOptions;
    audioOptions.port = mic.port();
    audioOptions.clock = clock;
    // A DCA901 beside it, on the same port of another loopback address: its channels have the most controls.
    FakeShureAudio dca(QStringLiteral("DCA901"));
    ASSERT_TRUE(dca.listen(QHostAddress(QStringLiteral("127.0.0.2")), mic.port()));
    dca.channels()[1].name = QStringLiteral("Panel moderator");
    dca.channels()[1].noiseReduction = true;
    auto& audio = keep(std::make_unique<ShureAudioManager>(audioOptions));
    audio.add(mic.host());
    audio.add(dca.host());
    auto& audioView = show(Tool::shureAudio, std::make_unique<ShureAudioView>(*model, audio));
    ASSERT_TRUE(until([&] {
        const auto cards = audioView.cards();
        return cards.size() == 2 && std::all_of(cards.begin(), cards.end(), [](ShureAudioCard* card) {
                   return card->client().status() == ShureAudioClient::Status::connected() &&
                          !card->client().device().channels.empty() && card->body() &&
                          card->body()->findChild<QWidget*>(QStringLiteral("channel1"));
               });
    }));
    expectWhole(Tool::shureAudio, "connected");

    FakeShureReceiver receiver(QStringLiteral("ULXD4Q"));
    ASSERT_TRUE(receiver.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
    receiver.channels()[1].name = QStringLiteral("Lead Vox");
    ShureWirelessManager::Options wirelessOptions;
    wirelessOptions.port = receiver.port();
    wirelessOptions.clock = clock;
    wirelessOptions.quitWait = [] {};
    auto& wireless = keep(std::make_unique<ShureWirelessManager>(wirelessOptions));
    wireless.add(receiver.host());
    const ShureReceiverSection::Options sectionOptions = probing(receiver, clock);
    auto& wirelessView = show(Tool::shureWireless, std::make_unique<ShureWirelessView>(*model, wireless, sectionOptions));
    ASSERT_TRUE(until([&] { return showsFourChannels(wirelessView); }));
    expectWhole(Tool::shureWireless, "connected");
}

TEST_P(ToolPanesFitTest, ConnectedProjectorsAreWhole) {
    FakeProjector hall(QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(hall.listening());
    hall.name = QStringLiteral("Main hall \u2014 left projector over the balcony rail");
    hall.manufacturer = QStringLiteral("Panasonic Connect");
    hall.product = QStringLiteral("PT-RQ35K with the ET-D3LEW850 lens");
    hall.power = 1;
    hall.errors = QStringLiteral("210000");
    ProjectorsManager::Options options;
    options.client.timers = timers;
    options.client.port = hall.port();
    // The search finds a room full of projectors not added yet: their addresses go above the cards.
    options.search = [](const std::vector<std::string>&, std::chrono::milliseconds, const CancelToken&) {
        std::vector<std::string> found;
        for (int last = 11; last <= 22; ++last) found.push_back("127.100.100." + std::to_string(last));
        return found;
    };
    auto& manager = keep(std::make_unique<ProjectorsManager>(options));
    manager.add("127.0.0.1");
    auto& view = show(Tool::projectors, std::make_unique<ProjectorsView>(*model, manager));
    manager.search({"127.255.255.255"});
    ProjectorClient* client = manager.clients().front();
    ASSERT_TRUE(until([&] {
        return client->status().kind == ProjectorClient::Status::Kind::connected && client->queue().empty() &&
               !client->awaitingReply() && client->state().errors.has_value() && !client->state().lampHours.empty() &&
               !manager.searching() && manager.found().size() == 12;
    }));
    ASSERT_TRUE(view.card(QStringLiteral("127.0.0.1")));
    expectWhole(Tool::projectors, "connected");
}

TEST_P(ToolPanesFitTest, AConnectedConsoleDeviceWithALongNameIsWhole) {
    TcpPeer peer;
    auto device = ConsoleTemplates::find(std::string("pjlink"))
                      ->makeDevice(std::string("Booth projector \u2014 balcony rail, house left"), "127.0.0.1");
    device.port = peer.port();
    device.auth = ConsoleDevice::Auth::none;
    model->setConsoleDevices({device});
    ASSERT_NO_FATAL_FAILURE(select(Tool::console));
    auto* console = window->findChild<CommandConsoleView*>();
    ASSERT_NE(console, nullptr);
    ConsoleDeviceDetail* detail = console->detail();
    ASSERT_NE(detail, nullptr);
    detail->connectButton()->click();
    ASSERT_TRUE(until([&] { return detail->statusPill()->text() == "Connected" && !detail->commandButtons().empty(); }));
    expectWhole(Tool::console, "connected");
}

// The sequences a user goes through in the window as it is, whatever its size: the tool chosen first, then the
// device added while it shows and connected, then the ping panel opened or closed beside it.

TEST_P(ToolPanesFitTest, ABlankConsoleDeviceAddedWhileTheConsoleShowsIsWholeAndStaysWholeConnected) {
    TcpPeer peer;
    ASSERT_NO_FATAL_FAILURE(select(Tool::console));
    auto* console = window->findChild<CommandConsoleView*>();
    ASSERT_NE(console, nullptr);
    ASSERT_TRUE(console->showsEmptyState());
    // As the new-device sheet adds its "Blank device": no template, no commands, no login.
    ConsoleDevice device = NewDeviceRules::create(ConsoleTemplates::all(), std::nullopt, "", "127.0.0.1");
    ASSERT_TRUE(device.commands.empty());
    device.port = peer.port();
    model->setConsoleDevices({device});
    console->select(device.id);
    settle();
    ConsoleDeviceDetail* detail = console->detail();
    ASSERT_NE(detail, nullptr);
    expectWhole(Tool::console, "blank");
    detail->connectButton()->click();
    ASSERT_TRUE(until([&] { return detail->statusPill()->text() == "Connected"; }));
    expectWholeEitherWay(Tool::console, "blank-connected");
}

TEST_P(ToolPanesFitTest, AShureReceiverAddedWhileItsScreenShowsIsWholeConnected) {
    auto clock = std::make_shared<ManualShureClock>();
    // As the fake for trying by hand starts: a four-channel receiver on a redundant network.
    FakeShureReceiver receiver(QStringLiteral("ULXD4Q"));
    receiver.setNetworkMode(FakeShureReceiver::NetworkMode::redundant);
    ASSERT_TRUE(receiver.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
    ShureWirelessManager::Options options;
    options.port = receiver.port();
    options.clock = clock;
    options.quitWait = [] {};
    auto& wireless = keep(std::make_unique<ShureWirelessManager>(options));
    const ShureReceiverSection::Options sectionOptions = probing(receiver, clock);
    auto& view = show(Tool::shureWireless, std::make_unique<ShureWirelessView>(*model, wireless, sectionOptions));
    wireless.add(receiver.host());
    ASSERT_TRUE(until([&] { return showsFourChannels(view); }));
    expectWholeEitherWay(Tool::shureWireless, "added");
}

TEST_P(ToolPanesFitTest, TheNETGEARLoginFormOfASwitchAddedWhileShownIsWhole) {
    static QTemporaryDir folder;
    static const auto files = FakeHttp::Certificates::make(folder.path(), "switch");
    ASSERT_TRUE(files) << "openssl could not make the test certificate";
    FakeNetgear::Switch::Options fakeOptions;
    fakeOptions.tls = FakeHttp::tlsFromFiles(files->certificate, files->key).value_or(QSslConfiguration());
    FakeNetgear::Switch fake(fakeOptions);
    ASSERT_TRUE(fake.listen());
    NetgearService::Options options;
    options.port = fake.port();
    options.makeDnsSd = [] { return std::make_shared<FakeDnsSd>(); };
    auto& netgear = keep(std::make_unique<NetgearService>(options));
    auto& view = show(Tool::netgear, std::make_unique<NetgearView>(*model, netgear));
    QTest::keyClicks(view.addField(), QStringLiteral("127.0.0.2"));
    QTest::keyClick(view.addField(), Qt::Key_Return);
    ASSERT_TRUE(until([&] {
        view.flush();
        return view.loginForm() != nullptr;
    }));
    expectWholeEitherWay(Tool::netgear, "login");
}

TEST_P(ToolPanesFitTest, LuminexPortTilesOfASwitchAddedWhileShownAreWhole) {
    FakeLuminex::Switch fake(FakeLuminex::Switch::Options{});  // PoE on its ports, plain HTTP
    ASSERT_TRUE(fake.listen());
    QTcpServer unused;  // no HTTPS: nothing listens on the port the service tries first
    ASSERT_TRUE(unused.listen(QHostAddress(QStringLiteral("127.0.0.2")), 0));
    LuminexService::Options options;
    options.httpsPort = unused.serverPort();
    unused.close();
    options.httpPort = fake.httpPort();
    options.readARP = [](const std::string&) { return std::string(); };
    options.schedule = [](std::chrono::milliseconds, std::function<void()>) {};  // no polls after the first
    options.eventsFolder = home.filePath("LuminexEvents");
    auto& service = keep(std::make_unique<LuminexService>(options));
    auto& view = show(Tool::luminex, std::make_unique<LuminexView>(*model, service, LuminexView::Options{}));
    QTest::keyClicks(view.addField(), QStringLiteral("127.0.0.2"));
    QTest::keyClick(view.addField(), Qt::Key_Return);
    ASSERT_TRUE(until([&] {
        view.flush();
        return view.detail() && !view.detail()->tiles().empty();
    }));
    expectWholeEitherWay(Tool::luminex, "ports");
}

// The open panel's devices, their rows laid out while the panel had the room it takes at the default size,
// stay whole once the window is at its size, and after the panel is closed and opened again.
TEST_P(ToolPanesFitTest, ThePingPanelsDevicesAreWhole) {
    model->addPingGroup();
    model->addPingTarget("FOH console", "127.0.0.9");
    model->addPingTarget("Stage box \u2014 stage left", "127.0.0.2");
    if (pingOpen()) {
        ASSERT_NO_FATAL_FAILURE(togglePanel(false));
    }
    window->resize(MainWindow::defaultWidth, MainWindow::defaultHeight);
    ASSERT_TRUE(until([&] { return window->size() == QSize(MainWindow::defaultWidth, MainWindow::defaultHeight); }));
    ASSERT_NO_FATAL_FAILURE(togglePanel());
    ASSERT_EQ(window->pingPanel()->rows().size(), 2u);
    const auto expectPanelWhole = [&](const char* state) {
        EXPECT_EQ(cuts(window->pingPanel()).toStdString(), "") << state << (smallest() ? ", smallest window" : "");
        shoot(QStringLiteral("ping-") + QLatin1String(state) + suffix());
    };
    expectPanelWhole("devices");
    ASSERT_NO_FATAL_FAILURE(togglePanel());
    ASSERT_NO_FATAL_FAILURE(togglePanel());
    expectPanelWhole("devices-reopened");
}

// For scripts/screenshot-fit, on the system's clock as a user meets it: a projector that serves one command
// a connection, listed first, connects again every few seconds between two that keep theirs; the list,
// scrolled to its end, stays there each time, as the pictures show.
TEST_P(ToolPanesFitTest, DISABLED_AProjectorConnectingAgainLeavesTheScrolledListAlone) {
    FakeProjector flaky(QStringLiteral("127.0.0.1"));
    flaky.knobs.answersPerConnection = 1;
    ASSERT_TRUE(flaky.listening());
    FakeProjector hallB(QStringLiteral("127.0.0.2"), flaky.port());
    FakeProjector hallC(QStringLiteral("127.0.0.3"), flaky.port());
    for (FakeProjector* fake : {&hallB, &hallC}) {
        ASSERT_TRUE(fake->listening());
        fake->power = 1;
    }
    hallC.name = QStringLiteral("Hall C \u2014 the last card in the list");
    ProjectorsManager::Options options;
    options.client.port = flaky.port();
    auto& manager = keep(std::make_unique<ProjectorsManager>(options));
    for (const char* host : {"127.0.0.1", "127.0.0.2", "127.0.0.3"}) manager.add(host);
    auto& view = show(Tool::projectors, std::make_unique<ProjectorsView>(*model, manager));
    QScrollBar* bar = view.grid()->verticalScrollBar();
    const auto connected = [&](const char* host) {
        const ProjectorCard* card = view.card(QString::fromLatin1(host));
        return card && card->client()->status().kind == ProjectorClient::Status::Kind::connected;
    };
    ASSERT_TRUE(until([&] {
        bar->setValue(bar->maximum());  // down the list as a user scrolls, the cards made as they show
        return connected("127.0.0.1") && connected("127.0.0.2") && connected("127.0.0.3") && bar->maximum() > 0 &&
               bar->value() == bar->maximum();
    }));
    const QString panel = suffix();
    shoot(QStringLiteral("projectors-scrolled") + panel);
    ProjectorClient* client = view.card(QStringLiteral("127.0.0.1"))->client();
    for (int round = 1; round <= 3; ++round) {
        const int connections = flaky.connections();
        ASSERT_TRUE(until([&] { return flaky.connections() > connections && connected("127.0.0.1"); })) << round;
        EXPECT_EQ(client->status().kind, ProjectorClient::Status::Kind::connected);
        EXPECT_EQ(bar->value(), bar->maximum()) << round;
        shoot(QStringLiteral("projectors-reconnected-%1").arg(round) + panel);
    }
}

INSTANTIATE_TEST_SUITE_P(PingPanel, ToolPanesFitTest,
                         ::testing::Combine(::testing::Bool(),
                                            ::testing::Values(Size::byDefault, Size::shrunk, Size::startedSmallest)),
                         [](const ::testing::TestParamInfo<std::tuple<bool, Size>>& info) {
                             const Size size = std::get<1>(info.param);
                             return std::string(std::get<0>(info.param) ? "Open" : "Closed") +
                                    (size == Size::byDefault ? "AtTheDefaultSize"
                                     : size == Size::shrunk  ? "AtTheSmallestSize"
                                                             : "StartedAtTheSmallestSize");
                         });

}  // namespace

}  // namespace ToolPanesFitTests
