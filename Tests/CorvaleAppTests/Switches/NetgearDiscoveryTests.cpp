// NETGEAR discovery: Bonjour names are filtered to the AV line, each found switch is resolved, its IPv4
// address asked for, and listed once a TCP connection to its port is made. Against a scripted DNS-SD
// library with loopback listeners of the test, and against real Avahi daemons in namespaces of the test.
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include "Platform/Defaults.h"
#include "Support/AvahiPair.h"
#include "Support/FakeDnsSd.h"
#include "Support/TestNamespaces.h"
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

// Against a real Avahi daemon, across a veth link between two namespaces made by the test: the switch's
// web service is announced and answers on its address in one, the service browses from the other.
class NetgearDiscoveryAvahi : public AvahiTest::AvahiPair {};

TEST_F(NetgearDiscoveryAvahi, AnAnnouncedSwitchIsFoundByItsAddress) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DBUS_SYSTEM_BUS_ADDRESS", publishBus);
    const auto publish = [&](const QStringList& args) {
        processes.push_back(std::make_unique<QProcess>());
        QProcess* process = processes.back().get();
        process->setProcessEnvironment(env);
        process->setStandardOutputFile(QProcess::nullDevice());
        process->start("ip", QStringList{"netns", "exec", publishing} + args);
        return process->waitForStarted(10000);
    };
    // The switch's web port: a listener on its address in the publishing namespace.
    ASSERT_TRUE(publish({"python3", "-c",
                         "import socket,time\ns=socket.socket()\ns.bind(('10.90.0.2',18443))\ns.listen(8)\n"
                         "while True:\n c,_=s.accept()\n c.close()\n"}));
    ASSERT_TRUE(publish({"avahi-publish", "-s", "M4250-26G4F-PoE+ (Rack 1)", "_http._tcp", "18443"}));
    ASSERT_TRUE(publish({"avahi-publish", "-s", "GS724T", "_http._tcp", "18443"}));

    qputenv("DBUS_SYSTEM_BUS_ADDRESS", browseBus.toUtf8());
    TestNamespaces::Entered entered(browsing);
    ASSERT_TRUE(entered);
    QTemporaryDir folder;
    Defaults::setFolder(folder.path());
    NetgearService service;
    service.startDiscovery();
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.discovered().count("M4250-26G4F-PoE+ (Rack 1)") > 0; }, 30000));
    EXPECT_EQ(service.discovered().at("M4250-26G4F-PoE+ (Rack 1)"), "10.90.0.2");
    EXPECT_EQ(service.discovered().size(), 1u);
    service.stopDiscovery();
    qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
}

}  // namespace
