// The console window offscreen: the device list, selection and focus requests, deleting, and the
// new-device sheet; and the template catalogue shipped with the program.
#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QTreeWidget>

#include "Console/CommandConsoleView.h"
#include "Console/ConsoleDeviceDetail.h"
#include "Console/ConsoleTemplates.h"
#include "Console/NewConsoleDeviceSheet.h"
#include "Console/NewDeviceRules.h"
#include "Support/TestHttpServer.h"
#include "ConsoleViewTestSupport.h"
#include "Support/TemplateFixtures.h"

namespace {

// A small catalogue: the sheet opens on "pjlink".
std::vector<ConsoleTemplate> fixtureTemplates() {
    auto pjlink = TemplateFixtures::make("pjlink", "PJLink projector", ConsoleTemplate::Category::projector, 4352);
    pjlink.auth = ConsoleDevice::Auth::pjlink;
    pjlink.notes = "Class 1.";
    pjlink.source = "not a link";
    ConsoleCommand on;
    on.name = "Power on";
    on.payload = "%1POWR 1";
    pjlink.commands = {on};
    return {TemplateFixtures::make("samsung-mdc", "Samsung display (MDC)", ConsoleTemplate::Category::display, 1515), pjlink};
}

class WindowTest : public ConsoleViewTest {
protected:
    CommandConsoleView& open(std::vector<ConsoleDevice> devices, std::optional<bool> hook = false) {
        if (!model) makeModel();
        model->setConsoleDevices(std::move(devices));
        CommandConsoleView::Options options;
        options.learning = learning();
        options.templates = fixtureTemplates();
        options.sendFirstCommand = hook;
        view = std::make_unique<CommandConsoleView>(*model, std::move(options));
        view->resize(900, 600);
        view->show();
        return *view;
    }
    std::optional<Uuid> shownDevice() const {
        return view->detail() ? std::optional<Uuid>(view->detail()->device().id) : std::nullopt;
    }
    bool showsSelectDevice() const {
        const auto* label = view->findChild<QLabel*>(QStringLiteral("selectDevice"));
        return label && label->isVisible() && label->text() == "Select a device.";
    }

    std::unique_ptr<CommandConsoleView> view;
};

TEST_F(WindowTest, OpensOnTheFirstDeviceOrAPendingFocusRequest) {
    const auto a = device("A", "10.0.0.1", 23), b = device("B", "", 23), c = device("C", "10.0.0.3", 4352);
    open({a, b, c});
    EXPECT_FALSE(view->showsEmptyState());
    EXPECT_EQ(view->selected(), a.id);
    EXPECT_EQ(shownDevice(), a.id);
    ASSERT_EQ(view->deviceList()->count(), 3);
    const auto* row = view->deviceList()->itemWidget(view->deviceList()->item(1));
    QStringList texts;
    for (const auto* label : row->findChildren<QLabel*>())
        if (!label->text().isEmpty()) texts << label->text();
    EXPECT_EQ(texts, (QStringList{"B", "no host:23 \u00B7 TCP"}));

    view.reset();
    model->setConsoleFocus(c.id);
    open({a, b, c});
    EXPECT_EQ(view->selected(), c.id);
    EXPECT_EQ(model->consoleFocus(), std::nullopt);

    // A request while the console is shown selects at once.
    model->setConsoleFocus(b.id);
    EXPECT_EQ(view->selected(), b.id);
    EXPECT_EQ(shownDevice(), b.id);
    EXPECT_EQ(model->consoleFocus(), std::nullopt);
}

TEST_F(WindowTest, DeletingTheSelectedDeviceLeavesNothingSelected) {
    const auto a = device("A", "10.0.0.1", 23), b = device("B", "10.0.0.2", 23);
    open({a, b});
    view->deleteDevice(b.id);  // another device: the selection stays
    EXPECT_EQ(view->selected(), a.id);
    EXPECT_EQ(shownDevice(), a.id);
    view->deleteDevice(a.id);
    EXPECT_EQ(view->selected(), std::nullopt);
    EXPECT_TRUE(view->showsEmptyState());
    EXPECT_TRUE(model->consoleDevices().empty());

    view.reset();
    open({a, b});
    view->deleteDevice(a.id);
    EXPECT_EQ(view->selected(), std::nullopt);
    EXPECT_TRUE(showsSelectDevice());
    EXPECT_EQ(view->deviceList()->count(), 1);
}

TEST_F(WindowTest, TheEmptyStateAddsADeviceThroughTheSheet) {
    open({});
    EXPECT_TRUE(view->showsEmptyState());
    view->addDevice();
    auto* sheet = view->newDeviceSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->templateID(), "pjlink");
    EXPECT_EQ(sheet->nameField()->placeholderText(), "PJLink projector");
    EXPECT_EQ(sheet->searchField()->placeholderText(), "Search 2 templates");
    EXPECT_FALSE(sheet->pingPicker()->isVisibleTo(sheet));  // no ping lists
    EXPECT_FALSE(sheet->findChild<QLabel*>(QStringLiteral("protocolLink")));  // "not a link"
    sheet->addButton()->click();
    ASSERT_EQ(model->consoleDevices().size(), 1u);
    const auto made = model->consoleDevices().front();
    EXPECT_EQ(made.name, "PJLink projector");
    EXPECT_EQ(made.host, "");
    EXPECT_EQ(made.templateID, "pjlink");
    EXPECT_FALSE(view->showsEmptyState());
    EXPECT_EQ(view->selected(), made.id);
    EXPECT_EQ(shownDevice(), made.id);
}

TEST_F(WindowTest, BlankDeviceKeepsTheTypedFieldsWhateverTemplateIsChosen) {
    makeModel();
    const auto target = [](const char* name, const char* host) { return PingTarget{Uuid::random(), name, host}; };
    model->setPingGroups({{Uuid::random(), "Stage", {target("Stage left", "10.0.0.21"), target("Again", "10.0.0.21")}}});
    open({device("A", "10.0.0.1", 23)});
    view->addDevice();
    auto* sheet = view->newDeviceSheet();
    ASSERT_TRUE(sheet);
    auto* picker = sheet->pingPicker();
    ASSERT_TRUE(picker->isVisibleTo(sheet));
    ASSERT_EQ(picker->count(), 2);
    EXPECT_EQ(picker->itemText(1), "Stage left (10.0.0.21)");
    picker->setCurrentIndex(1);
    emit picker->activated(1);
    EXPECT_EQ(sheet->hostField()->text(), "10.0.0.21");
    EXPECT_EQ(picker->itemData(0).toString(), "10.0.0.21");
    PaneTest::type(sheet->nameField(), QStringLiteral("  Booth\t"));
    sheet->blankButton()->click();
    ASSERT_EQ(model->consoleDevices().size(), 2u);
    const auto made = model->consoleDevices().back();
    EXPECT_EQ(made.name, "Booth");
    EXPECT_EQ(made.host, "10.0.0.21");
    EXPECT_EQ(made.port, 23);
    EXPECT_EQ(made.transport, ConsoleDevice::Transport::tcp);
    EXPECT_FALSE(made.templateID);
    EXPECT_EQ(view->selected(), made.id);
}

TEST_F(WindowTest, TheSearchHidesSectionsButKeepsTheChosenTemplate) {
    open({});
    view->addDevice();
    auto* sheet = view->newDeviceSheet();
    ASSERT_TRUE(sheet);
    const auto sections = [&] {
        QStringList titles;
        for (int i = 0; i < sheet->templateList()->topLevelItemCount(); ++i)
            titles << sheet->templateList()->topLevelItem(i)->text(0);
        return titles;
    };
    EXPECT_EQ(sections(), (QStringList{"Custom", "Displays & TVs", "Projectors"}));
    QTest::keyClicks(sheet->searchField(), "MDC");
    EXPECT_EQ(sections(), (QStringList{"Custom", "Displays & TVs"}));
    EXPECT_EQ(sheet->templateID(), "pjlink");
    sheet->searchField()->setText(QStringLiteral("nothing like it"));
    EXPECT_EQ(sections(), (QStringList{"Custom"}));
    // A chosen template the search hides stays chosen, its details stay in the form, and the name field
    // still offers its name.
    EXPECT_EQ(sheet->templateID(), "pjlink");
    QStringList details;
    for (const auto* label : sheet->details()->findChildren<QLabel*>()) details << label->text();
    EXPECT_TRUE(details.contains("TCP port 4352")) << details.join('|').toStdString();
    EXPECT_EQ(sheet->nameField()->placeholderText(), "PJLink projector");
    sheet->reject();
    EXPECT_TRUE(model->consoleDevices().empty());
}

TEST_F(WindowTest, TheDevelopmentHookSendsTheFirstCommandOnce) {
    TestHttpServer server([](const TestHttpServer::Request&) {
        return std::optional<TestHttpServer::Response>(TestHttpServer::Response(200, "ok"));
    });
    auto http = device("Web", "127.0.0.1", server.port(), ConsoleDevice::Transport::http);
    auto command = textCommand("Status", "");
    command.ending = ConsolePayload::LineEnding::none;
    command.path = "/status";
    http.commands = {command};
    open({http}, true);
    auto* session = model->console()->session(http.id);
    ASSERT_TRUE(waitFor([&] {
        return std::any_of(session->log().begin(), session->log().end(),
                           [](const auto& e) { return e.kind == ConsoleSession::LogEntry::Kind::received; });
    }));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].path, "/status");
    EXPECT_EQ(server.requests()[0].method, "GET");

    // A first command that does not encode sends nothing.
    view.reset();
    auto tcp = device("Tcp", "127.0.0.1", 9);
    auto broken = textCommand("Broken", "AA 1");
    broken.format = ConsolePayload::Format::hex;
    tcp.commands = {broken};
    open({tcp}, true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(model->console()->session(tcp.id)->log().empty());
}

TEST(ShippedTemplates, TheCatalogueReadsAndHoldsEveryTemplateOtherFeaturesName) {
    ASSERT_FALSE(ConsoleTemplates::loadError()) << ConsoleTemplates::loadError()->toStdString();
    const auto& all = ConsoleTemplates::all();
    for (const char* id : {"pjlink", "sony-adcp", "panasonic-projector", "panasonic-display", "biamp-tesira", "extron-sis",
                           "birddog", "qsys-qrc", "qsys-ecp", "avpro-matrix", "atlona-matrix", "kramer-p3000",
                           "lightware-lw3", "novastar-coex", "brompton-tessera", "wattbox", "apc-pdu", "panamax",
                           "synaccess-netbooter", "raritan-px", "iboot-pdu", "cyberpower-pdu", "samsung-mdc",
                           "nec-display", "philips-sicp", "lg-tv-ip", "bmd-videohub", "bmd-hyperdeck", "racklink"})
        EXPECT_TRUE(ConsoleTemplates::find(std::string(id))) << id;
    EXPECT_EQ(ConsoleTemplates::find(std::string("pjlink"))->name, "PJLink projector");
    EXPECT_EQ(ConsoleTemplates::find(std::string("samsung-mdc"))->name, "Samsung display (MDC)");
    // The greeting ports the control detection relies on.
    const std::pair<const char*, int> ports[] = {{"pjlink", 4352}, {"sony-adcp", 53595}, {"panasonic-projector", 1024},
                                                 {"panasonic-display", 1024}, {"biamp-tesira", 23}, {"extron-sis", 23}};
    for (const auto& [id, port] : ports) EXPECT_EQ(ConsoleTemplates::find(std::string(id))->port, port) << id;
    bool shureOn2202 = false;
    for (const auto& t : all) {
        if (t.port == 2202 && t.transport == ConsoleDevice::Transport::tcp) shureOn2202 = true;
        for (const auto& command : t.commands) EXPECT_TRUE(command.bytes()) << t.id << ": " << command.name;
        if (t.keepalive) {
            EXPECT_TRUE(t.keepalive->bytes()) << t.id;
        }
    }
    EXPECT_TRUE(shureOn2202);
    EXPECT_EQ(&ConsoleTemplates::all(), &all);  // built once
}

// Connections whose port or transport a maker's protocol document states and a guess easily gets wrong
// (Ecler's TP-NET is UDP only; Linea Research's TiPi listens on 51456).
TEST(ShippedTemplates, ConnectionsFollowTheMakersProtocolDocuments) {
    using T = ConsoleDevice::Transport;
    const struct {
        const char* id;
        int port;
        T transport;
    } cases[] = {
        {"ecler-tpnet", 5800, T::udp},       {"linea-tipi", 51456, T::tcp},     {"sennheiser-ewdx", 45, T::udp},
        {"bosch-plena-matrix", 12128, T::udp}, {"db-ds100", 50010, T::udp},      {"rane-hal", 4996, T::tcp},
        {"lightware-lw3", 6107, T::tcp},      {"helvar-helvarnet", 50000, T::tcp}, {"axia-lwrp", 93, T::tcp},
    };
    for (const auto& c : cases) {
        const auto t = ConsoleTemplates::find(std::string(c.id));
        ASSERT_TRUE(t) << c.id;
        EXPECT_EQ(t->port, c.port) << c.id;
        EXPECT_EQ(t->transport, c.transport) << c.id;
    }
}

TEST(ShippedTemplates, ADamagedFileGivesAMessageAndNoTemplates) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.json"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"templates": [{"id": "a", "name": "A", "category": "Power", "port": 70000, "transport": "TCP"}]})");
    file.close();
    const auto loaded = ConsoleTemplates::load(path);
    EXPECT_TRUE(loaded.templates.empty());
    ASSERT_TRUE(loaded.error);
    EXPECT_TRUE(loaded.error->contains(QStringLiteral("templates[0].port"))) << loaded.error->toStdString();
    EXPECT_TRUE(ConsoleTemplates::load(dir.filePath(QStringLiteral("missing.json"))).error);
}

}  // namespace

namespace {

// The blank device's note wraps in the form's width: nothing goes past the sheet's right edge.
TEST_F(WindowTest, TheBlankDeviceFormFitsTheSheetsWidth) {
    makeModel();
    NewConsoleDeviceSheet sheet(fixtureTemplates(), {}, [](const ConsoleDevice&) {});
    sheet.show();
    sheet.chooseTemplate(std::string(NewDeviceRules::blankID));
    QCoreApplication::processEvents();
    auto* scroll = sheet.findChild<QScrollArea*>(QStringLiteral("formScroll"));
    ASSERT_NE(scroll, nullptr);
    ASSERT_NE(sheet.findChild<QLabel*>(QStringLiteral("blankNote")), nullptr);
    EXPECT_LE(scroll->widget()->minimumSizeHint().width(), scroll->viewport()->width());
    EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width());
}

}  // namespace
