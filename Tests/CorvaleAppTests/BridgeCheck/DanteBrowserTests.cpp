// The Dante browser against a stand-in for the DNS-SD library: the complete set of adverts, the sort
// order, resolution with its time limit, and what is kept between sets.
#include "Support/ModelHarness.h"

#include <QSignalSpy>
#include <QTest>

#include "Net/DanteBrowser.h"
#include "Support/FakeDnsSd.h"

namespace {

class DanteBrowserTest : public ::testing::Test {
protected:
    void SetUp() override { makeBrowser(std::chrono::milliseconds(4000)); }

    void makeBrowser(std::chrono::milliseconds limit) {
        DanteBrowser::Environment env;
        env.dnsSd = dns;
        env.resolveLimit = limit;
        env.secondFamilyWait = std::chrono::milliseconds(20);
        env.lookUpMAC = [this](const std::string& ip, std::function<void(std::optional<std::string>)> done) {
            lookUps.push_back(ip);
            done(arp.contains(ip) ? std::optional(arp.at(ip)) : std::nullopt);
        };
        env.vendor = [](const std::string& mac) -> std::optional<std::string> {
            if (mac.starts_with("00:1d:c1")) return "Audinate";
            return std::nullopt;
        };
        browser = std::make_unique<DanteBrowser>("_netaudio-arc._udp", env);
    }

    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& d : browser->devices()) out.push_back(d.name);
        return out;
    }
    const DanteDevice& device(const std::string& name) const {
        for (const auto& d : browser->devices())
            if (d.name == name) return d;
        throw std::runtime_error("no device " + name);
    }

    std::shared_ptr<FakeDnsSd> dns = std::make_shared<FakeDnsSd>();
    std::map<std::string, std::string> arp;
    std::vector<std::string> lookUps;
    std::unique_ptr<DanteBrowser> browser;
};

TEST_F(DanteBrowserTest, KeepsTheCompleteSetOfAdvertsSortedByName) {
    browser->start();
    EXPECT_TRUE(browser->browsing());
    EXPECT_EQ(dns->count("browse", "_netaudio-arc._udp"), 1);
    QSignalSpy changed(browser.get(), &DanteBrowser::devicesChanged);

    // A batch is taken in once it is complete.
    dns->advert("gamma", 2, true, true);
    dns->advert("beta", 2, true, true);
    EXPECT_EQ(changed.count(), 0);
    dns->advert("Alpha", 7);
    EXPECT_EQ(names(), (std::vector<std::string>{"Alpha", "beta", "gamma"}));
    EXPECT_EQ(changed.count(), 1);

    // One advert heard on two interfaces is one device heard on both.
    dns->advert("beta", 7);
    EXPECT_EQ(device("beta").heardOn, (std::vector<std::string>{"en0", "en7"}));
    dns->advert("beta", 2, false);
    EXPECT_EQ(device("beta").heardOn, (std::vector<std::string>{"en7"}));

    // A device that goes is dropped; when it comes back it starts from nothing.
    dns->host("gamma", "gamma.local.", 4440);
    dns->address("gamma.local.", "10.0.0.3", false);
    EXPECT_EQ(device("gamma").ipv4, "10.0.0.3");
    dns->advert("gamma", 2, false);
    EXPECT_EQ(names(), (std::vector<std::string>{"Alpha", "beta"}));
    dns->advert("gamma", 2);
    EXPECT_EQ(device("gamma").ipv4, std::nullopt);
    EXPECT_EQ(dns->count("resolve", "gamma"), 2);
}

TEST_F(DanteBrowserTest, ResolvesThenAsksForAddressesThenLooksUpTheMAC) {
    arp["192.168.1.20"] = "00:1d:c1:00:00:20";
    browser->start();
    dns->advert("Stage Box", 7);
    ASSERT_EQ(dns->live("resolve", "Stage Box"), 1);
    dns->host("Stage Box", "stage-box.local.", 4440, 7);
    EXPECT_EQ(dns->live("resolve"), 0);  // the host is known: its record is not followed
    EXPECT_EQ(dns->calls.back().interfaceIndex, 7u);
    EXPECT_EQ(dns->live("A", "stage-box.local."), 1);
    EXPECT_EQ(dns->live("AAAA", "stage-box.local."), 1);

    dns->address("stage-box.local.", "fe80::1", true);
    dns->address("stage-box.local.", "192.168.1.20", false);
    const auto& d = device("Stage Box");
    EXPECT_EQ(d.ipv4, "192.168.1.20");
    EXPECT_FALSE(d.ipv6Only);
    EXPECT_EQ(d.port, 4440);
    EXPECT_EQ(d.mac, "00:1d:c1:00:00:20");
    EXPECT_EQ(d.vendor, "Audinate");
    EXPECT_EQ(lookUps, std::vector<std::string>{"192.168.1.20"});
    EXPECT_EQ(dns->live("A") + dns->live("AAAA"), 0);
    EXPECT_TRUE(browser->resolving().empty());

    // Kept across later sets, with the interfaces rebuilt; nothing is resolved again.
    dns->advert("Stage Box", 2);
    EXPECT_EQ(device("Stage Box").ipv4, "192.168.1.20");
    EXPECT_EQ(device("Stage Box").mac, "00:1d:c1:00:00:20");
    EXPECT_EQ(device("Stage Box").heardOn, (std::vector<std::string>{"en0", "en7"}));
    EXPECT_EQ(dns->count("resolve", "Stage Box"), 1);
}

TEST_F(DanteBrowserTest, TheFirstIPv4AddressWinsAndAnUnknownMACChangesNothing) {
    browser->start();
    dns->advert("Amp", 7);
    dns->host("Amp", "amp.local.", 0);  // port 0: no port
    dns->address("amp.local.", "169.254.3.4", false);
    dns->address("amp.local.", "10.0.0.9", false);  // after the end: ignored
    EXPECT_EQ(device("Amp").ipv4, "169.254.3.4");
    EXPECT_EQ(device("Amp").port, std::nullopt);
    EXPECT_EQ(device("Amp").mac, std::nullopt);
    EXPECT_EQ(device("Amp").vendor, std::nullopt);
}

TEST_F(DanteBrowserTest, IPv6OnlyDevicesAreResolvedAgainOnEverySet) {
    browser->start();
    dns->advert("Mic", 7);
    dns->host("Mic", "mic.local.", 8700);
    dns->address("mic.local.", "fe80::1", true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser->resolving().empty(); }, 5000));
    EXPECT_TRUE(device("Mic").ipv6Only);
    EXPECT_EQ(device("Mic").ipv4, std::nullopt);
    EXPECT_EQ(device("Mic").port, 8700);
    EXPECT_TRUE(lookUps.empty());

    dns->advert("Mic", 2);
    EXPECT_EQ(dns->count("resolve", "Mic"), 2);
}

TEST_F(DanteBrowserTest, OneResolutionPerNameAndATimeLimit) {
    makeBrowser(std::chrono::milliseconds(50));
    browser->start();
    dns->advert("Slow", 7);
    dns->advert("Slow", 2);  // another set while the resolution runs: no second one
    EXPECT_EQ(dns->count("resolve", "Slow"), 1);
    EXPECT_EQ(browser->resolving(), std::set<std::string>{"Slow"});

    ASSERT_TRUE(QTest::qWaitFor([&] { return browser->resolving().empty(); }, 5000));
    EXPECT_EQ(dns->live("resolve"), 0);
    EXPECT_EQ(device("Slow").ipv4, std::nullopt);
    EXPECT_FALSE(device("Slow").ipv6Only);
    EXPECT_EQ(device("Slow").port, std::nullopt);

    dns->advert("Slow", 7, false);  // the next set tries again
    EXPECT_EQ(dns->count("resolve", "Slow"), 2);
}

TEST_F(DanteBrowserTest, AFailedResolutionEndsAtOnceAndAGoneDeviceIsNotUpdated) {
    browser->start();
    dns->advert("A", 7);
    dns->resolveFails("A");
    EXPECT_TRUE(browser->resolving().empty());
    EXPECT_EQ(device("A").ipv4, std::nullopt);

    dns->advert("A", 7, false);
    dns->advert("B", 7);
    dns->host("B", "b.local.", 4440);
    browser->setDevices({});  // the owner empties the list (a refresh)
    dns->address("b.local.", "10.0.0.2", false);
    EXPECT_TRUE(browser->devices().empty());
    EXPECT_TRUE(lookUps.empty());
}

TEST_F(DanteBrowserTest, StartStopAndFailure) {
    browser->start();
    browser->start();
    EXPECT_EQ(dns->count("browse"), 1);
    dns->advert("A", 7);
    browser->stop();
    EXPECT_FALSE(browser->browsing());
    EXPECT_EQ(dns->live("browse"), 0);
    EXPECT_EQ(names(), std::vector<std::string>{"A"});  // the owner decides whether to empty the list

    browser->start();
    dns->browseFails(-65563);
    EXPECT_FALSE(browser->browsing());
    EXPECT_EQ(browser->failure(), QString::fromUtf8("Discovery failed: the service is not running. Check that the "
                                                    "Avahi daemon (avahi-daemon) is running."));
    browser->start();  // a failed browse stays until stop()
    EXPECT_EQ(dns->count("browse"), 2);
    browser->stop();
    dns->browseError = -65563;
    browser->start();
    EXPECT_FALSE(browser->browsing());
    EXPECT_TRUE(browser->failure());
    browser->stop();
    dns->browseError = 0;
    browser->start();
    EXPECT_FALSE(browser->failure());
    EXPECT_TRUE(browser->browsing());
}

}  // namespace

namespace {

// The MAC look-up on the simulated Mac's ARP table (the stand-in's, whose entries are its services' routers).
class DanteBrowserARPTest : public ModelTest {};

TEST_F(DanteBrowserARPTest, TheMACComesFromTheARPTableAfterThePing) {
    EXPECT_EQ(DanteBrowser::macFromARPTable("192.168.1.1"), "02:00:c0:a8:01:01");
    EXPECT_EQ(DanteBrowser::macFromARPTable("192.168.1.77"), std::nullopt);
    EXPECT_EQ(DanteBrowser::macFromARPTable("192.168.1.10"), std::nullopt);  // a prefix of a listed address

    auto dns = std::make_shared<FakeDnsSd>();
    std::vector<std::string> pinged;
    DanteBrowser::Environment env;
    env.dnsSd = dns;
    env.ping = [&](const std::string& ip, std::function<void()> done) {
        pinged.push_back(ip);
        done();
    };
    DanteBrowser browser("_netaudio-arc._udp", env);
    browser.start();
    dns->advert("Router", 7);
    dns->host("Router", "router.local.", 4440);
    dns->address("router.local.", "192.168.1.1", false);
    EXPECT_EQ(pinged, std::vector<std::string>{"192.168.1.1"});
    ASSERT_TRUE(eventually([&] { return browser.devices().front().mac.has_value(); }));
    EXPECT_EQ(browser.devices().front().mac, "02:00:c0:a8:01:01");
    EXPECT_EQ(browser.devices().front().vendor, std::nullopt);  // locally administered: no maker
}

}  // namespace
