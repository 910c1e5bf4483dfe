// The service order editor and the static routes section against the simulated Mac: a reorder applied
// and read back, routes removed and added, and a save that cannot happen before the routes have loaded.
#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

#include <condition_variable>
#include <mutex>

#include "Interfaces/ServiceOrderView.h"
#include "Interfaces/StaticRoutesSection.h"
#include "Platform/Shell.h"
#include "Support/PaneHarness.h"

namespace {

constexpr const char* slot = "Thunderbolt Ethernet Slot 1";  // en8, two saved routes

class RoutingViewsTest : public PaneTest {
protected:
    static QAction* moveToTopAction(QWidget* view, int index) {
        auto* list = child<QListWidget>(view, "rows");
        QWidget* row = list->itemWidget(list->item(index));
        return row ? row->findChild<QAction*>("moveToTop") : nullptr;
    }
    std::vector<std::string> macOrder() const {
        std::vector<std::string> names;
        const nlohmann::json state = mac.dump();  // held: a loop over a member of a temporary reads freed memory
        for (const auto& s : state["services"]) names.push_back(s["name"]);
        return names;
    }
    nlohmann::json macRoutes(const std::string& service) const { return stateService(mac.dump(), service)["routes"]; }
};

TEST_F(RoutingViewsTest, ReorderServicesAndApplyReadsBack) {
    makeModel();
    ServiceOrderView view(*model);
    view.resize(700, 600);
    view.show();
    const auto before = model->serviceOrder();
    ASSERT_EQ(before.size(), 5u);
    auto* list = child<QListWidget>(&view, "rows");
    EXPECT_EQ(list->count(), 5);
    auto* unsaved = child<QLabel>(&view, "unsaved");
    auto* apply = child<QPushButton>(&view, "applyOrder");
    auto* revert = child<QPushButton>(&view, "revert");
    EXPECT_FALSE(unsaved->isVisible());
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_FALSE(revert->isEnabled());
    ASSERT_TRUE(model->internetService());
    EXPECT_TRUE(child<QWidget>(&view, "internetLine")->isVisible());
    EXPECT_TRUE(child<QLabel>(&view, "internetText")->text().contains("<b>" + QString::fromStdString(*model->internetService())));

    // "Move to Top" on the first row changes nothing; on the third it goes first.
    moveToTopAction(&view, 0)->trigger();
    EXPECT_EQ(view.draft(), before);
    EXPECT_FALSE(unsaved->isVisible());
    moveToTopAction(&view, 2)->trigger();
    const std::vector<std::string> wanted{before[2], before[0], before[1], before[3], before[4]};
    EXPECT_EQ(view.draft(), wanted);
    EXPECT_TRUE(unsaved->isVisible());
    EXPECT_TRUE(revert->isEnabled());
    ASSERT_TRUE(apply->isEnabled());
    EXPECT_EQ(list->item(0)->data(Qt::UserRole).toString().toStdString(), before[2]);

    revert->click();
    EXPECT_EQ(view.draft(), before);
    moveToTopAction(&view, 2)->trigger();

    answer();
    apply->click();
    ASSERT_TRUE(eventually([&] { return macOrder() == wanted; }));
    // A refresh already under way when the change ended may publish the old order; the next one reads the new.
    refreshNow();
    ASSERT_EQ(model->serviceOrder(), wanted);
    view.refreshNow();
    EXPECT_EQ(view.draft(), wanted);
    EXPECT_FALSE(unsaved->isVisible());
    EXPECT_FALSE(apply->isEnabled());
}

TEST_F(RoutingViewsTest, RoutesCannotBeSavedBeforeTheyHaveLoaded) {
    // Route reads pass while the gate is open and wait (on the reading thread) while it is shut.
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        bool open = true;
        void set(bool value) {
            {
                const std::lock_guard lock(mutex);
                open = value;
            }
            changed.notify_all();
        }
        void pass() {
            std::unique_lock lock(mutex);
            changed.wait(lock, [this] { return open; });
        }
    };
    auto gate = std::make_shared<Gate>();
    auto env = environment();
    env.runTool = [gate](const std::string& path, const std::vector<std::string>& args) {
        if (!args.empty() && args[0] == "-getadditionalroutes") gate->pass();
        return Shell::run(path, args);
    };
    makeModel(std::move(env));
    // An earlier visit left the saved routes in the model.
    QSignalSpy loaded(model.get(), &AppModel::routesLoaded);
    model->loadRoutes(slot);
    ASSERT_TRUE(loaded.wait(20000));
    ASSERT_EQ(model->routes().at(slot).size(), 2u);

    gate->set(false);
    StaticRoutesSection section(*model, slot);
    section.resize(700, 400);
    section.show();
    auto* save = child<QPushButton>(&section, "saveRoutes");
    auto* revert = child<QPushButton>(&section, "revertRoutes");
    // The draft is still empty while the saved routes are known: nothing is offered for saving.
    EXPECT_TRUE(section.draft().routes.empty());
    EXPECT_FALSE(save->isVisible());
    EXPECT_FALSE(revert->isVisible());
    child<QPushButton>(&section, "addRoute")->click();
    EXPECT_FALSE(save->isVisible());
    save->click();  // even a click that reached it would do nothing
    QCoreApplication::processEvents();
    EXPECT_TRUE(ui->passwordAsks.empty());

    gate->set(true);
    ASSERT_TRUE(loaded.wait(20000));
    EXPECT_EQ(section.draft().routes.size(), 2u);
    EXPECT_FALSE(save->isVisible());
    EXPECT_EQ(macRoutes(slot).size(), 2u);
}

TEST_F(RoutingViewsTest, RemoveAllRoutesThenAddOne) {
    makeModel();
    StaticRoutesSection section(*model, slot);
    section.resize(700, 400);
    section.show();
    ASSERT_TRUE(eventually([&] { return section.findChildren<RouteRow*>().size() == 2; }));
    auto* save = child<QPushButton>(&section, "saveRoutes");
    EXPECT_FALSE(save->isVisible());

    for (int i = 0; i < 2; ++i) {
        auto rows = section.findChildren<RouteRow*>();
        ASSERT_FALSE(rows.isEmpty());
        child<QToolButton>(rows.front(), "remove")->click();
        ASSERT_TRUE(eventually([&] { return section.findChildren<RouteRow*>().size() == rows.size() - 1; }));
    }
    EXPECT_TRUE(child<QLabel>(&section, "noRoutes")->isVisible());
    ASSERT_TRUE(save->isVisible());
    ASSERT_TRUE(save->isEnabled());
    answer();
    save->click();
    ASSERT_TRUE(eventually([&] { return macRoutes(slot).empty(); }));
    // The reload finds what was saved: nothing left to save.
    ASSERT_TRUE(eventually([&] { return !save->isVisible(); }));

    child<QPushButton>(&section, "addRoute")->click();
    auto* row = section.findChildren<RouteRow*>().value(0);
    ASSERT_TRUE(row);
    EXPECT_TRUE(save->isVisible());
    EXPECT_FALSE(save->isEnabled());  // the new route has no destination yet
    type(child<QLineEdit>(row, "Destination"), "10.40.0.0");
    type(child<QLineEdit>(row, "Mask"), "/16");
    type(child<QLineEdit>(row, "Gateway"), "10.10.0.1");
    ASSERT_TRUE(save->isEnabled());
    answer();
    save->click();
    ASSERT_TRUE(eventually([&] { return macRoutes(slot).size() == 1; }));
    EXPECT_EQ(macRoutes(slot)[0]["destination"], "10.40.0.0");
    EXPECT_EQ(macRoutes(slot)[0]["gateway"], "10.10.0.1");
}

}  // namespace
