// Pictures of the Displays and Projectors screens for people to look at, taken by
// scripts/screenshot-displays under a real X server. Not part of the suite (disabled); it saves PNGs into
// $VANTREL_SHOT_DIR. Every device is a fake on a loopback address of its own.
#include <QDir>

#include "Displays/DisplaysManager.h"
#include "Displays/DisplaysTestSupport.h"
#include "Displays/DisplaysView.h"
#include "Displays/ProjectorsManager.h"
#include "Displays/ProjectorsView.h"
#include "Platform/CancelToken.h"
#include "Support/Screenshot.h"

namespace {

using Displays::Brand;

class DisplaysScreenshots : public DisplaysTest {
protected:
    static void save(QWidget* widget, const char* name) {
        const QString dir = qEnvironmentVariable("VANTREL_SHOT_DIR", QDir::tempPath());
        EXPECT_TRUE(saveScreenshot(*widget, dir + "/" + name));
    }
};

TEST_F(DisplaysScreenshots, DISABLED_Displays) {
    makeModel();
    FakeDisplay samsung(FakeDisplay::Dialect::samsung, QStringLiteral("127.0.0.21"));
    samsung.power = true;
    samsung.input = 0x21;
    samsung.volume = 35;
    FakeDisplay nec(FakeDisplay::Dialect::nec, QStringLiteral("127.0.0.22"));
    nec.input = 0x1A;
    FakeDisplay lg(FakeDisplay::Dialect::lg, QStringLiteral("127.0.0.23"));
    FakeDisplay philips(FakeDisplay::Dialect::philips, QStringLiteral("127.0.0.24"));
    philips.refuse();
    const std::vector<Displays::Config> saved{
        {"127.0.0.21", Brand::samsung, 1, "00:16:32:aa:bb:01", "Main stage left \u2014 Samsung QM85R portrait wall"},
        {"127.0.0.22", Brand::nec, 3, std::nullopt, std::nullopt},
        {"127.0.0.23", Brand::lg, 1, "a8:23:fe:00:00:23", "Green room"},
        {"127.0.0.24", Brand::philips, 1, std::nullopt, std::nullopt}};
    Defaults::set(DisplaysManager::key, QString::fromStdString(Displays::encodeConfigs(saved)));
    DisplaysManager::Options options;
    options.client.port = [&](Brand brand) {
        switch (brand) {
        case Brand::samsung: return samsung.port();
        case Brand::nec: return nec.port();
        case Brand::lg: return lg.port();
        case Brand::philips: return philips.port();
        }
        return quint16(1);
    };
    DisplaysManager manager(options);
    DisplaysView view(*model, manager);
    view.resize(900, 640);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return manager.clients()[0]->state().volume == 35 && manager.clients()[1]->state().input == 0x1A &&
               manager.clients()[3]->status().kind == DisplayClient::Status::Kind::failed;
    }, 15000));
    manager.clients()[0]->handleBytes(QByteArray::fromHex("AAFF01034E140100"));  // a refused input
    save(&view, "displays.png");

    Defaults::remove(DisplaysManager::key);
    DisplaysManager none(options);
    DisplaysView emptyView(*model, none);
    emptyView.resize(900, 300);
    save(&emptyView, "displays-empty.png");
}

TEST_F(DisplaysScreenshots, DISABLED_Projectors) {
    makeModel();
    FakeProjector secured(QStringLiteral("127.0.0.31"));
    secured.knobs.password = QStringLiteral("booth");
    const quint16 port = secured.port();
    FakeProjector warming(QStringLiteral("127.0.0.32"), port);
    warming.power = 3;
    warming.name = QStringLiteral("Balcony rear");
    FakeProjector on(QStringLiteral("127.0.0.33"), port);
    on.power = 1;
    on.name = QStringLiteral("Main house projector with a rather long name");
    on.manufacturer = QStringLiteral("Alpha Visual");
    on.product = QStringLiteral("PX-12000 WUXGA");
    on.lamps = QStringLiteral("1200 1 310 1");
    on.errors = QStringLiteral("020010");
    FakeProjector standby(QStringLiteral("127.0.0.34"), port);
    standby.lamps = QStringLiteral("ERR1");
    ASSERT_TRUE(warming.listening() && on.listening() && standby.listening());
    Defaults::set(ProjectorsManager::key, QStringList{"127.0.0.31", "127.0.0.32", "127.0.0.33", "127.0.0.34", "127.0.0.35"});
    ProjectorsManager::Options options;
    options.client.port = port;
    options.search = [](const std::vector<std::string>&, std::chrono::milliseconds, const CancelToken&) {
        return std::vector<std::string>{"127.0.0.36", "127.0.0.33", "127.0.0.4"};
    };
    ProjectorsManager manager(options);
    ProjectorsView view(*model, manager);
    view.resize(980, 760);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.findOnNetwork();
    using Kind = ProjectorClient::Status::Kind;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto& c = manager.clients();
        return !manager.searching() && c[0]->status().kind == Kind::needsPassword &&
               c[1]->state().power == PJLink::Power::warming && c[2]->state().lampHours.size() == 2 &&
               c[3]->state().power == PJLink::Power::off && c[4]->status().kind == Kind::failed;
    }, 15000));
    manager.clients()[2]->handleBytes("%1INPT=ERR2\r");
    save(&view, "projectors.png");
}

}  // namespace
