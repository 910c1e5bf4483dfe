// NETGEAR discovery: Bonjour names are filtered to the AV line, each found switch is resolved, its IPv4
// address asked for, and listed once a TCP connection to its port is made. Against a scripted DNS-SD
// library; the addresses are loopback listeners of the test.
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include "Platform/Defaults.h"
#include "Support/FakeDnsSd.h"
#include "Switches/NetgearService.h"

namespace {

class NetgearDiscovery : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        Defaults::setFolder(folder.path());
        ASSERT_TRUE(listener.listen(QHostAddress("127.0.0.2"), 0));
        NetgearService::Options options;
        options.makeDnsSd = [dns = dns] { return dns; };
        service = std::make_unique<NetgearService>(options);
    }

    QTemporaryDir folder;
    QTcpServer listener;
    std::shared_ptr<FakeDnsSd> dns = std::make_shared<FakeDnsSd>();
    std::unique_ptr<NetgearService> service;
};

TEST_F(NetgearDiscovery, OnlyAVLineNamesAreResolved) {
    service->startDiscovery();
    service->startDiscovery();
    EXPECT_EQ(dns->count("browse"), 1);
    EXPECT_TRUE(service->discovering());
    const std::vector<std::pair<std::string, bool>> names = {
        {"M4250-26G4F-PoE+ (Rack 1)", true}, {"m4300-52G", true},           {"M4500-48XF8C", true},
        {"m4350 Stage", true},               {"M4250", false},              {"NETGEAR M4250-10G2F", false},
        {"GS724T", false},                   {"M4100-26G", false},
    };
    for (const auto& [name, wanted] : names) {
        dns->advert(name, 2);
        EXPECT_EQ(dns->count("resolve", name), wanted ? 1 : 0) << name;
    }
    // Announced again while its resolution runs: resolved once.
    dns->advert("m4300-52G", 2);
    EXPECT_EQ(dns->count("resolve", "m4300-52G"), 1);
}

TEST_F(NetgearDiscovery, AFoundSwitchIsListedByItsIPv4AddressOnceItAnswers) {
    service->startDiscovery();
    const std::string name = "M4250-26G4F-PoE+ (Rack 1)";
    dns->advert(name, 2);
    dns->host(name, "rack1.local.", listener.serverPort(), 2);
    EXPECT_EQ(dns->count("A", "rack1.local."), 1);
    EXPECT_EQ(dns->count("AAAA", "rack1.local."), 0);  // IPv4 only
    dns->address("rack1.local.", "127.0.0.2", false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return service->discovered().count(name) > 0; }, 30000));
    EXPECT_EQ(service->discovered().at(name), "127.0.0.2");
    EXPECT_EQ(dns->live("resolve", name), 0);

    // One that refuses the connection is not listed.
    const std::string silent = "M4300-8X8F";
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress("127.0.0.2"), 0));
    const quint16 port = closed.serverPort();
    closed.close();
    dns->advert(silent, 2);
    dns->host(silent, "rack2.local.", port, 2);
    dns->address("rack2.local.", "127.0.0.2", false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dns->live("resolve", silent) == 0; }, 30000));
    EXPECT_FALSE(service->discovered().count(silent));

    // Hidden screen: browsing stops, what was found stays.
    service->stopDiscovery();
    EXPECT_FALSE(service->discovering());
    EXPECT_EQ(dns->live("browse"), 0);
    EXPECT_EQ(service->discovered().size(), 1u);
    service->startDiscovery();
    EXPECT_EQ(dns->count("browse"), 2);
}

}  // namespace
