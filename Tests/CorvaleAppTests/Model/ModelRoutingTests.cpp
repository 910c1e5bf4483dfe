// The service order and static routes through the model, against the simulated Mac.
#include "Support/ModelHarness.h"
#include "Support/FakeNetwork.h"
#include "Foundation/Text.h"

namespace {

constexpr const char* lan = "USB 10/100/1000 LAN";          // en7, first in the order, has a router
constexpr const char* slot = "Thunderbolt Ethernet Slot 1";  // en8, two static routes

StaticRoute route(const std::string& destination, const std::string& mask, const std::string& gateway) {
    return StaticRoute{Uuid::random(), destination, mask, gateway};
}

class ModelRoutingTest : public ModelTest {
protected:
    void answer() { ui->answerPassword(adminUser(), adminPassword); }
    std::string lastVerb() const { return ui->passwordAsks.empty() ? std::string() : ui->passwordAsks.back().verb; }
    std::string bannerText() const { return model->banner() ? model->banner()->text : std::string(); }

    std::vector<std::string> macOrder() const {
        const auto state = mac.dump();
        std::vector<std::string> names;
        for (const auto& service : state["services"]) names.push_back(service["name"]);
        return names;
    }
    // The arguments of the logged networksetup runs with this command word.
    std::vector<std::vector<std::string>> logged(const std::string& command) const {
        std::vector<std::vector<std::string>> runs;
        for (const auto& call : mac.loggedCalls())
            if (call.size() > 1 && call[0] == "networksetup" && call[1] == command)
                runs.push_back(std::vector<std::string>(call.begin() + 2, call.end()));
        return runs;
    }
    nlohmann::json macRoutes(const std::string& service) const {
        const auto state = mac.dump();
        for (const auto& s : state["services"])
            if (s["name"] == service) return s["routes"];
        return nullptr;
    }
    // Waits for the routes of the service to be read and returns them.
    std::optional<std::vector<StaticRoute>> loadedRoutes(const std::string& service) const {
        if (!eventually([&] { return model->routes().contains(service); })) return std::nullopt;
        return model->routes().at(service);
    }
};

// ---- The Internet service --------------------------------------------------------------------------

TEST_F(ModelRoutingTest, InternetServiceIsTheFirstInOrderOnTheRouteDevice) {
    struct Case {
        std::optional<std::string> internetDevice;
        std::vector<std::string> order;
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"en0", {"Wi-Fi 2", "Wi-Fi", "Ethernet"}, "Wi-Fi 2"},
        {"en0", {"Ethernet", "Wi-Fi", "Wi-Fi 2"}, "Wi-Fi"},
        {"en0", {"Ethernet", "PPPoE"}, "Wi-Fi"},  // neither named: the first in the service list
        {"en0", {}, "Wi-Fi"},
        {"en5", {"Wi-Fi 2", "Wi-Fi", "Ethernet"}, "Ethernet"},
        {"en9", {"Wi-Fi 2", "Wi-Fi", "Ethernet"}, std::nullopt},
        {std::nullopt, {"Wi-Fi 2", "Wi-Fi", "Ethernet"}, std::nullopt},
    };
    auto network = std::make_shared<FakeNetwork>();
    NetworkReader::Snapshot snapshot;
    snapshot.services = {FakeNetwork::service("PPPoE", std::nullopt), FakeNetwork::service("Wi-Fi", "en0"),
                         FakeNetwork::service("Wi-Fi 2", "en0"), FakeNetwork::service("Ethernet", "en5")};
    network->set(snapshot);
    auto env = environment();
    env.readSnapshot = FakeNetwork::reader(network);
    makeModel(std::move(env));
    for (const auto& c : cases) {
        snapshot.internetDevice = c.internetDevice;
        snapshot.serviceOrder = c.order;
        network->set(snapshot);
        refreshNow();
        EXPECT_EQ(model->internetService(), c.expected)
            << c.internetDevice.value_or("-") << " / " << Text::joined(c.order, ", ");
    }
}

// ---- Changing the order ----------------------------------------------------------------------------

TEST_F(ModelRoutingTest, UseForInternetMovesTheServiceFirstAndTheDefaultRouteFollows) {
    makeModel();
    ASSERT_EQ(model->internetDevice(), std::optional<std::string>("en7"));
    ASSERT_EQ(model->internetService(), std::optional<std::string>(lan));
    const auto before = model->serviceOrder();

    answer();
    model->useForInternet("Wi-Fi");
    EXPECT_EQ(lastVerb(), "make Wi-Fi the first service (internet)");
    EXPECT_EQ(bannerText(), "Wi-Fi is now first — it carries internet when it has a router.");
    std::vector<std::string> expected = {"Wi-Fi"};
    for (const auto& name : before)
        if (name != "Wi-Fi") expected.push_back(name);
    EXPECT_EQ(macOrder(), expected);

    waitForRefresh();
    EXPECT_EQ(model->serviceOrder(), expected);
    EXPECT_EQ(model->internetDevice(), std::optional<std::string>("en0"));
    EXPECT_EQ(model->internetService(), std::optional<std::string>("Wi-Fi"));
}

TEST_F(ModelRoutingTest, UseForInternetWritesTheOrderEvenWhenNothingMoves) {
    makeModel();
    const auto order = model->serviceOrder();
    for (const std::string& name : {std::string(lan), std::string("Not a service")}) {
        mac.clearLog();
        answer();
        model->useForInternet(name);
        EXPECT_EQ(logged("-ordernetworkservices"), std::vector<std::vector<std::string>>{order}) << name;
        EXPECT_EQ(bannerText(), name + " is now first — it carries internet when it has a router.");
        EXPECT_EQ(macOrder(), order);
        waitForRefresh();
    }
    EXPECT_TRUE(ui->alerts.empty());
}

TEST_F(ModelRoutingTest, ApplyServiceOrder) {
    makeModel();
    const std::vector<std::string> order = {"Wi-Fi", slot, "Stage", lan, "Thunderbolt Bridge"};
    answer();
    model->applyServiceOrder(order);
    EXPECT_EQ(lastVerb(), "change the network service order");
    EXPECT_EQ(bannerText(), "Service order updated — Wi-Fi is first.");
    EXPECT_EQ(macOrder(), order);
    waitForRefresh();
    EXPECT_EQ(model->serviceOrder(), order);
    EXPECT_EQ(model->internetService(), std::optional<std::string>("Wi-Fi"));

    // The tool refuses an order that leaves services out; the alert carries its message.
    answer();
    model->applyServiceOrder({});
    ASSERT_EQ(ui->alerts.size(), 1u);
    EXPECT_EQ(ui->alerts[0].informative.rfind("Couldn't change the service order.\n\n", 0), 0u);
    EXPECT_NE(ui->alerts[0].informative.find("** Error"), std::string::npos);
    waitForRefresh();
    EXPECT_EQ(model->serviceOrder(), order);
}

// ---- Static routes ---------------------------------------------------------------------------------

TEST_F(ModelRoutingTest, LoadRoutesStoresWhatTheToolLists) {
    makeModel();
    QSignalSpy changed(model.get(), &AppModel::routesChanged);
    model->loadRoutes("Wi-Fi");
    const auto none = loadedRoutes("Wi-Fi");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());

    model->loadRoutes(slot);
    const auto two = loadedRoutes(slot);
    ASSERT_TRUE(two);
    EXPECT_TRUE(StaticRoute::sameRoutes(*two, {route("10.20.0.0", "255.255.0.0", "10.10.0.1"),
                                               route("192.168.50.0", "255.255.255.0", "10.10.0.254")}));

    // An unknown service: the tool's sentence names no address.
    model->loadRoutes("Not a service");
    const auto unknown = loadedRoutes("Not a service");
    ASSERT_TRUE(unknown);
    EXPECT_TRUE(unknown->empty());
    EXPECT_EQ(changed.count(), 3);
    EXPECT_TRUE(ui->passwordAsks.empty());  // reading needs no rights
}

TEST_F(ModelRoutingTest, ApplyRoutesSetsAndReadsBack) {
    struct Case {
        std::vector<StaticRoute> routes;
        std::string verb;
        std::string banner;
        nlohmann::json onMac;
    };
    const std::vector<Case> cases = {
        {{route("10.20.0.0", "/16", "192.168.0.1"), route(" 172.16.5.0 ", "255.255.255.0", "192.168.0.1"),
          route("10.99.0.0", "24", "192.168.0.254")},
         "set 3 static routes on Wi-Fi",
         "Saved static routes on Wi-Fi.",
         nlohmann::json::parse(R"([{"destination":"10.20.0.0","mask":"255.255.0.0","gateway":"192.168.0.1"},
                                   {"destination":"172.16.5.0","mask":"255.255.255.0","gateway":"192.168.0.1"},
                                   {"destination":"10.99.0.0","mask":"255.255.255.0","gateway":"192.168.0.254"}])")},
        {{route("192.168.50.0", "/24", "192.168.0.1")},
         "set 1 static route on Wi-Fi",
         "Saved static routes on Wi-Fi.",
         nlohmann::json::parse(R"([{"destination":"192.168.50.0","mask":"255.255.255.0","gateway":"192.168.0.1"}])")},
        {{}, "remove the static routes on Wi-Fi", "Removed static routes on Wi-Fi.", nlohmann::json::array()},
    };
    makeModel();
    for (const auto& c : cases) {
        answer();
        EXPECT_TRUE(model->applyRoutes(c.routes, "Wi-Fi")) << c.verb;
        EXPECT_EQ(lastVerb(), c.verb);
        EXPECT_EQ(bannerText(), c.banner);
        EXPECT_EQ(macRoutes("Wi-Fi"), c.onMac) << c.verb;
        // The entry is replaced by what the system holds after the change.
        std::vector<StaticRoute> held;
        for (const auto& r : c.onMac) held.push_back(route(r["destination"], r["mask"], r["gateway"]));
        EXPECT_TRUE(eventually([&] {
            const auto it = model->routes().find("Wi-Fi");
            return it != model->routes().end() && StaticRoute::sameRoutes(it->second, held);
        })) << c.verb;
        waitForRefresh();
    }
    EXPECT_TRUE(ui->alerts.empty());
}

TEST_F(ModelRoutingTest, AFailedOrCancelledRouteChangeStillReadsTheRoutesBack) {
    makeModel();
    ASSERT_EQ(mac.ctl({"fail-next", "networksetup:-setadditionalroutes", "** Error: The parameters were not valid."})
                  .exitCode,
              0);
    answer();
    EXPECT_FALSE(model->applyRoutes({}, slot));
    ASSERT_EQ(ui->alerts.size(), 1u);
    EXPECT_EQ(ui->alerts[0].informative,
              "Couldn't set static routes on Thunderbolt Ethernet Slot 1.\n\n** Error: The parameters were not valid.");
    const auto kept = loadedRoutes(slot);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(StaticRoute::sameRoutes(*kept, {route("10.20.0.0", "255.255.0.0", "10.10.0.1"),
                                                route("192.168.50.0", "255.255.255.0", "10.10.0.254")}));

    // A cancelled prompt shows nothing and still reads back.
    ui->answerCancel();
    EXPECT_FALSE(model->applyRoutes({route("10.1.0.0", "/16", "192.168.0.1")}, "Wi-Fi"));
    EXPECT_EQ(ui->alerts.size(), 1u);
    const auto none = loadedRoutes("Wi-Fi");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
    EXPECT_TRUE(macRoutes("Wi-Fi").empty());
}

}  // namespace
