// The KUMO panel: its rules on their own, then the page offscreen with its client talking to the fake
// router over loopback; the client's timers move by hand.
#include "Support/ModelHarness.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>

#include "FakeKumo.h"
#include "Matrix/KumoClient.h"
#include "Matrix/KumoPanelController.h"
#include "Matrix/KumoView.h"
#include "Support/FakeNetwork.h"
#include "Support/ManualTimers.h"
#include "Ui/AdaptiveGrid.h"
#include "Ui/ConnectBar.h"

namespace kumo_view_tests {

using Rules = KumoPanelController;
using Status = KumoClient::Status;
using Kind = Status::Kind;

AJAKumo::State router(std::int64_t sources, std::int64_t destinations) {
    AJAKumo::State state;
    state.sources = sources;
    state.destinations = destinations;
    return state;
}

std::vector<std::int64_t> ids(std::initializer_list<std::int64_t> list) { return list; }

TEST(KumoPanelRules, TitleSubtitleAndTheBarsButton) {
    AJAKumo::State state = router(32, 32);
    EXPECT_EQ(Rules::title(state), "AJA KUMO");
    state.name = "Truck <b>A</b>";
    EXPECT_EQ(Rules::title(state), "Truck <b>A</b>");
    EXPECT_EQ(Rules::subtitle({Kind::connected, {}}, "10.0.0.5", state), QStringLiteral("10.0.0.5 · 32×32"));
    for (const Status& status : {Status{Kind::idle, {}}, Status{Kind::connecting, {}}, Status{Kind::needsPassword, {}},
                                 Status::failure("x")}) {
        EXPECT_EQ(Rules::subtitle(status, "10.0.0.5", state), QStringLiteral("AJA KUMO router · HTTP"));
        EXPECT_EQ(Rules::barConnected(status), status.kind == Kind::connecting);
    }
    EXPECT_TRUE(Rules::barConnected({Kind::connected, {}}));
}

TEST(KumoPanelRules, TheSearchMatchesDestinationsAndTheirRoutedSources) {
    AJAKumo::State state = router(4, 4);
    state.destinationLabels = {{1, {"Program", ""}}, {2, {"Monitor", "Wall"}}, {3, {" Aux", ""}}};
    state.sourceLabels = {{1, {"Camera", "One"}}, {2, {"Graphics", ""}}, {0, {"Zero", ""}}};
    state.routing = {{1, 2}, {2, 2}, {3, 1}};  // destination 4 unrouted
    struct Case {
        const char* search;
        std::vector<std::int64_t> want;
    };
    const std::vector<Case> cases{
        {"", {1, 2, 3, 4}},
        {"PROG", {1}},
        {"prog", {1}},
        {"monitor wall", {2}},
        {" aux", {}},         // the label is trimmed to "Aux"
        {"graph", {1, 2}},    // only in the name of source 2: the destinations it feeds
        {"camera one", {3}},
        {"source 0", {}},     // source 0 has a label here
        {"zero", {4}},        // an unrouted destination is tested against source 0
        {"dest 4", {4}},
        {"nothing", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Rules::listed(state, QString::fromUtf8(c.search)), c.want) << c.search;

    AJAKumo::State unlabelled = router(2, 2);
    EXPECT_EQ(Rules::listed(unlabelled, " dest"), ids({}));
    EXPECT_EQ(Rules::listed(unlabelled, " 2"), ids({2}));
    EXPECT_EQ(Rules::listed(unlabelled, " 0"), ids({1, 2}));  // "Source 0"
    EXPECT_EQ(Rules::listed(unlabelled, "source 0"), ids({1, 2}));
    EXPECT_EQ(Rules::listed(router(0, 0), ""), ids({1}));
}

TEST(KumoPanelRules, RowsCellsAndSheetTitles) {
    AJAKumo::State state = router(0, 2);
    state.routing = {{1, 3}};
    EXPECT_EQ(Rules::routedLine(state, 1), QStringLiteral("← Source 3"));
    EXPECT_EQ(Rules::routedLine(state, 2), QStringLiteral("← —"));
    EXPECT_EQ(Rules::sourceCells(state), 1);
    EXPECT_EQ(Rules::sourceCells(router(64, 64)), 64);
    EXPECT_TRUE(Rules::isRouted(state, 1, 3));
    EXPECT_FALSE(Rules::isRouted(state, 1, 2));
    EXPECT_FALSE(Rules::isRouted(state, 2, 0));
    EXPECT_EQ(Rules::renameTitle({5, std::nullopt}), "Rename source 5");
    EXPECT_EQ(Rules::renameTitle({std::nullopt, 7}), "Rename destination 7");
    EXPECT_EQ(Rules::renameTitle({std::nullopt, std::nullopt}), "Rename destination 0");
}

class KumoViewTest : public ModelTest {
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
    }
    void makeView() {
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
        }, 10000);
    }
    // Connected, and every label read.
    bool connected() {
        return until([this] { return client->status().is(Kind::connected) && client->inFlight() == 0 && timers->pending() == 1; });
    }
    template <class W = QWidget>
    W* find(const char* name) const {
        W* found = view->findChild<W*>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    QString page() const { return find<QStackedWidget>("content")->currentWidget()->objectName(); }
    QStringList rows() const {
        QStringList out;
        auto* list = find<QListWidget>("destinations");
        for (int i = 0; i < list->count(); ++i) {
            QWidget* row = list->itemWidget(list->item(i));
            out << row->findChild<QLabel*>("name")->text() + " | " + row->findChild<QLabel*>("routed")->text();
        }
        return out;
    }
    void selectRow(int index) {
        auto* list = find<QListWidget>("destinations");
        list->item(index)->setSelected(true);
        view->flush();
    }
    QPushButton* cell(int n) const { return find<QPushButton>(QStringLiteral("source%1").arg(n).toLatin1().constData()); }

    std::shared_ptr<FakeNetwork> network = std::make_shared<FakeNetwork>();
    std::shared_ptr<ManualTimers> timers = std::make_shared<ManualTimers>();
    std::unique_ptr<KumoClient> client;
    FakeKumo fake;
    std::unique_ptr<KumoView> view;
};

TEST_F(KumoViewTest, PagesFollowTheClientsStatus) {
    makeView();
    EXPECT_EQ(page(), "placeholder");
    EXPECT_EQ(find<QLabel>("placeholderText")->text(), "Enter the router's IP address and connect.");
    EXPECT_FALSE(view->bar()->connected());

    fake.server().setSilent(true);
    view->bar()->setHost(fake.host());
    view->bar()->go();
    view->flush();
    EXPECT_EQ(page(), "connecting");
    EXPECT_TRUE(view->bar()->connected());
    EXPECT_EQ(view->bar()->recent(), std::vector<std::string>{fake.host().toStdString()});

    timers->advance(std::chrono::milliseconds(4000));
    view->flush();
    EXPECT_EQ(page(), "placeholder");
    EXPECT_EQ(find<QLabel>("placeholderText")->text(),
              QStringLiteral("No KUMO answered at %1 (HTTP). The request timed out.").arg(fake.host()));
    EXPECT_FALSE(view->bar()->connected());
}

TEST_F(KumoViewTest, ThePasswordFormLogsInWithTheClientsHost) {
    fake.password = "";
    fake.refuseLogin = true;
    makeView();
    client->connect(fake.host());
    ASSERT_TRUE(until([&] { return page() == "passwordForm"; }));
    EXPECT_FALSE(view->bar()->connected());
    view->bar()->setHost(QStringLiteral("10.9.9.9"));  // the field is not where the form logs in

    // An empty field is an empty password, not none; the button is never disabled.
    auto* logIn = find<QPushButton>("logIn");
    EXPECT_TRUE(logIn->isEnabled());
    logIn->click();
    ASSERT_TRUE(until([&] { return fake.logins().size() == 1; }));
    EXPECT_EQ(fake.logins().front(), "password_provided=");
    ASSERT_TRUE(until([&] { return page() == "passwordForm" && client->status().is(Kind::needsPassword); }));

    auto* field = find<QLineEdit>("password");
    QTest::keyClicks(field, "a b");
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(until([&] { return fake.logins().size() == 2; }));
    EXPECT_EQ(fake.logins().back(), "password_provided=a%20b");
    EXPECT_EQ(field->text(), "a b");
    EXPECT_EQ(client->host(), fake.host());
}

TEST_F(KumoViewTest, TheRouterPageListsSearchesSelectsAndRoutes) {
    fake.setUp(3, 32, 32);
    fake.params["eParamID_SysName"] = "Truck";
    fake.params["eParamID_XPT_Source5_Line_1"] = "<i>Cam</i>";
    makeView();
    view->bar()->setHost(fake.host());
    view->bar()->go();
    ASSERT_TRUE(connected());
    view->flush();
    EXPECT_EQ(page(), "router");
    EXPECT_EQ(client->state().sources, 32);
    EXPECT_EQ(rows().size(), 32);
    EXPECT_EQ(rows().front(), QStringLiteral("Out 1 | ← In 1"));
    EXPECT_EQ(find<QStackedWidget>("sourceArea")->currentWidget()->objectName(), "noSelection");

    // Search by a source's name: the destinations it feeds; device text shows as it is.
    find<QLineEdit>("search")->setText(QStringLiteral("<I>CAM"));
    view->flush();
    EXPECT_EQ(rows(), QStringList{QStringLiteral("Out 5 | ← <i>Cam</i>")});
    selectRow(0);
    EXPECT_EQ(view->controller().selected(), 5);
    EXPECT_EQ(find<QStackedWidget>("sourceArea")->currentWidget()->objectName(), "sourcePanel");
    EXPECT_EQ(find<AdaptiveGrid>("sourceGrid")->cells().size(), 32u);
    for (int n = 1; n <= 32; ++n) EXPECT_EQ(cell(n)->property("routed").toBool(), n == 5) << n;
    EXPECT_EQ(cell(5)->findChild<QLabel*>("name")->textFormat(), Qt::PlainText);

    // A narrower search that hides the selection keeps it.
    find<QLineEdit>("search")->setText(QStringLiteral("nothing"));
    view->flush();
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(view->controller().selected(), 5);
    find<QLineEdit>("search")->clear();
    view->flush();

    // A click routes, the already routed source too; the highlight follows the client, and the rows and
    // cells are updated where they are.
    QPushButton* const seventh = cell(7);
    QWidget* const firstRow = find<QListWidget>("destinations")->itemWidget(find<QListWidget>("destinations")->item(0));
    cell(7)->click();
    ASSERT_TRUE(until([&] { return cell(7)->property("routed").toBool(); }));
    EXPECT_FALSE(cell(5)->property("routed").toBool());
    EXPECT_EQ(cell(7), seventh);
    EXPECT_EQ(rows()[4], QStringLiteral("Out 5 | ← In 7"));
    EXPECT_EQ(find<QListWidget>("destinations")->itemWidget(find<QListWidget>("destinations")->item(0)), firstRow);
    EXPECT_TRUE(find<QListWidget>("destinations")->item(4)->isSelected());
    EXPECT_EQ(fake.calls().last(), "set eParamID_XPT_Destination5_Status=7");
    cell(7)->click();
    ASSERT_TRUE(until([&] { return fake.calls().count("set eParamID_XPT_Destination5_Status=7") == 2; }));
    EXPECT_EQ(find<QLabel>("sourceHeader")->text(), "Source for ");
    EXPECT_EQ(find<QLabel>("sourceName")->text(), "Out 5");

    EXPECT_TRUE(view->bar()->connected());

    // A failed route shows in the header while a destination is selected.
    fake.answers["eParamID_XPT_Destination5_Status"] = FakeHttp::Response::text("", 500);
    cell(2)->click();
    ASSERT_TRUE(until([&] { return find<QLabel>("lastError")->isVisible(); }));
    EXPECT_EQ(find<QLabel>("lastError")->text(), "Route failed: The router answered with HTTP status 500.");
}

TEST_F(KumoViewTest, TheRenameSheetFillsFromTheLabelsAndSendsWhatWasTyped) {
    fake.params["eParamID_XPT_Source2_Line_2"] = "Wide";
    makeView();
    client->connect(fake.host());
    ASSERT_TRUE(connected());

    struct Case {
        std::optional<std::int64_t> source, dest;
        QString title, line1, line2;
    };
    const std::vector<Case> cases{
        {2, std::nullopt, "Rename source 2", "In 2", "Wide"},
        {std::nullopt, 3, "Rename destination 3", "Out 3", ""},
    };
    for (const Case& c : cases) {
        view->controller().startRename(c.source, c.dest);
        view->flush();
        ASSERT_TRUE(view->sheet());
        EXPECT_EQ(view->sheet()->findChild<QLabel*>("title")->text(), c.title);
        EXPECT_EQ(view->sheet()->findChild<QLineEdit*>("line1")->text(), c.line1);
        EXPECT_EQ(view->sheet()->findChild<QLineEdit*>("line2")->text(), c.line2);
        // Escape: closed, nothing sent.
        const auto before = fake.calls().size();
        QTest::keyClick(view->sheet(), Qt::Key_Escape);
        view->flush();
        EXPECT_FALSE(view->sheet());
        EXPECT_FALSE(view->controller().renaming());
        EXPECT_EQ(fake.calls().size(), before);
    }

    // A source without labels: two empty fields. Return renames with the fields as typed.
    client->disconnect();
    view->controller().startRename(40, std::nullopt);
    view->flush();
    ASSERT_TRUE(view->sheet());
    EXPECT_EQ(view->sheet()->findChild<QLineEdit*>("line1")->text(), "");
    auto* line1 = view->sheet()->findChild<QLineEdit*>("line1");
    QTest::keyClicks(line1, " Cam A ");
    QTest::keyClick(line1, Qt::Key_Return);
    ASSERT_TRUE(until([&] { return !fake.calls().isEmpty() && fake.calls().last().startsWith("set eParamID_XPT_Source40_Line_2"); }));
    EXPECT_EQ(fake.calls()[fake.calls().size() - 2], "set eParamID_XPT_Source40_Line_1= Cam A ");
    EXPECT_FALSE(view->sheet());
}

TEST_F(KumoViewTest, ARequestedAddressConnectsWithoutJoiningTheRecentHosts) {
    FakeKumo other;
    ASSERT_TRUE(other.listen());
    makeView();
    client->connect(fake.host());
    ASSERT_TRUE(connected());
    model->setHostRequest(SidebarItem::Kind::kumo, other.host().toStdString());
    ASSERT_TRUE(until([&] { return client->host() == other.host(); }));
    EXPECT_EQ(view->bar()->host(), other.host());
    EXPECT_EQ(model->hostRequest(SidebarItem::Kind::kumo), std::nullopt);
    EXPECT_TRUE(view->bar()->recent().empty());
    ASSERT_TRUE(connected());
}

}  // namespace kumo_view_tests
