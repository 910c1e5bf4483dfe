// The NDI sources page on the system's DNS-SD library against a real advert, in the Dante browser's Avahi
// namespaces: `avahi-publish` advertises an "_ndi._tcp" source in the publishing namespace and the page,
// browsing from the other, lists it. Skipped where namespaces or the Avahi programs are not available.
#include <QAbstractItemModel>
#include <QTableView>

#include "NDI/NDIRouter.h"
#include "NDI/NDISourcesTableModel.h"
#include "NDI/NDISourcesView.h"
#include "Support/AvahiPair.h"
#include "Support/ModelHarness.h"

namespace {

class NDISourcesAvahi : public AvahiTest::AvahiPair {
protected:
    // The model's home, keychain and stand-in, set up and torn down by hand inside this fixture.
    struct Home : ModelTest {
        using ModelTest::SetUp;
        using ModelTest::TearDown;
        using ModelTest::makeModel;
        using ModelTest::model;
        void TestBody() override {}
    };
};

TEST_F(NDISourcesAvahi, ThePageListsAnAdvertisedSource) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DBUS_SYSTEM_BUS_ADDRESS", publishBus);
    processes.push_back(std::make_unique<QProcess>());
    QProcess* publisher = processes.back().get();
    publisher->setProcessEnvironment(env);
    publisher->setStandardOutputFile(QProcess::nullDevice());
    publisher->start("ip", {"netns", "exec", publishing, "avahi-publish", "-s", "STUDIO-PC (Cam 1)", "_ndi._tcp", "5961"});
    ASSERT_TRUE(publisher->waitForStarted(10000));

    Home home;
    home.SetUp();
    home.makeModel();
    NDIRouter::Environment routerEnv;
    routerEnv.loadRuntime = [] { return NDIRuntimeLoad{nullptr, std::nullopt, QStringLiteral("no runtime in this test")}; };
    NDIRouter router(routerEnv);

    // The library reaches the browsing daemon through its bus, from the browsing namespace.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", browseBus.toUtf8());
    {
        TestNamespaces::Entered entered(browsing);
        ASSERT_TRUE(entered);
        NDISourcesView view(*home.model, router);
        view.resize(1000, 600);
        view.show();
        EXPECT_TRUE(view.browser().browsing());
        EXPECT_FALSE(view.browser().failure()) << view.browser().failure().value_or(QString()).toStdString();

        const auto listed = [&] {
            for (const DanteDevice& source : view.shown())
                if (source.name == "STUDIO-PC (Cam 1)" && source.ipv4) return true;
            return false;
        };
        EXPECT_TRUE(QTest::qWaitFor(listed, 30000)) << "sources: " << view.shown().size();
        QCoreApplication::processEvents();
        auto* table = view.findChild<QTableView*>("table");
        ASSERT_NE(table, nullptr);
        EXPECT_TRUE(table->isVisible());
        const QAbstractItemModel* rows = table->model();
        ASSERT_EQ(rows->rowCount(), 1);
        const auto cell = [&](int column) { return rows->data(rows->index(0, column)).toString(); };
        EXPECT_EQ(cell(NDISourcesTableModel::sourceColumn), "Cam 1");
        EXPECT_EQ(cell(NDISourcesTableModel::machineColumn), "STUDIO-PC");
        EXPECT_EQ(cell(NDISourcesTableModel::addressColumn), "10.90.0.2:5961");
        view.hide();
    }
    qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    home.TearDown();
}

}  // namespace
