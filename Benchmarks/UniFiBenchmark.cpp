// The UniFi service against a fake cloud served from a thread of its own, run by hand:
//  - a site of 100 switches (24 ports each) and 5,000 clients: the time from connecting to a built port
//    map, the most requests the cloud had in flight at once, and the longest time the main thread did not
//    get back to its event loop;
//  - the client list's search over 10,000 clients, per keystroke.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "Http/TestCertificates.h"
#include "Platform/Defaults.h"
#include "Platform/Keychain.h"
#include "Platform/MemoryKeychainBackend.h"
#include "Switches/UniFiScreen.h"
#include "Switches/UniFiService.h"
#include "UniFi/FakeUniFiCloud.h"

namespace {

using Json = nlohmann::json;

std::string mac(int prefix, int n) {
    char text[18];
    std::snprintf(text, sizeof text, "02:%02x:00:%02x:%02x:%02x", prefix, (n >> 16) & 0xFF, (n >> 8) & 0xFF, n & 0xFF);
    return text;
}

FakeUniFi::Cloud::Site bigSite(int switches, int clients) {
    FakeUniFi::Cloud::Site site;
    site.id = "big";
    site.name = "Arena";
    site.internalReference = "arena";
    Json legacy = Json::array();
    for (int s = 0; s < switches; ++s) {
        Json ports = Json::array(), table = Json::array();
        for (int p = 1; p <= 24; ++p) {
            ports.push_back({{"idx", p}, {"state", "UP"}, {"connector", "RJ45"}, {"speedMbps", 1000},
                             {"poe", {{"enabled", true}, {"state", "UP"}, {"standard", "802.3at"}}}});
            table.push_back({{"port_idx", p}, {"up", true}, {"speed", 1000}, {"port_poe", true}, {"poe_enable", true},
                             {"poe_power", "3.20"}, {"native_networkconf_id", "n1"}, {"tagged_vlan_mgmt", "auto"}});
        }
        site.devices.push_back({{"id", "sw" + std::to_string(s)}, {"name", "Switch " + std::to_string(s)}, {"model", "USW-24-PoE"},
                                {"macAddress", mac(1, s)}, {"ipAddress", "10.0.1." + std::to_string(s)}, {"state", "ONLINE"},
                                {"interfaces", {{"ports", ports}}}});
        legacy.push_back({{"mac", mac(1, s)}, {"name", "Switch " + std::to_string(s)}, {"port_table", table}});
    }
    Json stations = Json::array();
    for (int c = 0; c < clients; ++c) {
        const int s = c % switches;
        site.clients.push_back({{"id", "c" + std::to_string(c)}, {"name", "Client " + std::to_string(c)}, {"type", "WIRED"},
                                {"ipAddress", "10.1." + std::to_string(c / 250) + "." + std::to_string(c % 250)},
                                {"macAddress", mac(2, c)}, {"uplinkDeviceId", "sw" + std::to_string(s)}});
        stations.push_back({{"mac", mac(2, c)}, {"sw_mac", mac(1, s)}, {"sw_port", 1 + c % 24}, {"is_wired", true},
                            {"network", "Show"}, {"vlan", 10}});
    }
    site.stations = stations;
    site.legacyDevices = legacy;
    site.networks = Json::array({{{"_id", "n1"}, {"name", "Show"}, {"purpose", "corporate"}, {"vlan_enabled", true}, {"vlan", 10}}});
    return site;
}

// The fake cloud lives on this thread, so that its work does not count as the service's.
class Cloud : public QThread {
public:
    explicit Cloud(QSslConfiguration tls) : m_tls(std::move(tls)) {}
    std::atomic<bool> ready{false};
    std::atomic<int> peak{0};
    std::string base;

protected:
    void run() override {
        FakeUniFi::Cloud cloud({QHostAddress(QStringLiteral("127.0.0.1")), 0, m_tls, "bench-key"});
        cloud.hosts = {{{"id", "C1"}, {"reportedState", {{"name", "Arena UDM"}}}}};
        cloud.sites = {{{"hostId", "C1"}, {"siteId", "big"}, {"meta", {{"name", "arena"}, {"gatewayMac", "02:ff:00:00:00:01"}}}}};
        cloud.consoles["C1"].sites = {bigSite(100, 5000)};
        // Each answer takes a few milliseconds, as a far cloud would.
        cloud.server().setDelay(std::chrono::milliseconds(5));
        if (!cloud.listen()) return;
        base = cloud.base();
        ready = true;
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [&] { peak = cloud.server().peakInFlight(); });
        poll->start(1);
        exec();
        peak = cloud.server().peakInFlight();
        delete poll;
    }

private:
    QSslConfiguration m_tls;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    Defaults::setFolder(dir.path());
    auto keychain = std::make_shared<MemoryKeychainBackend>();
    Keychain::setBackend(keychain);
    const auto authority = FakeHttp::Certificates::makeAuthority(dir.path(), "authority");
    if (!authority) return 1;
    FakeHttp::Certificates::Options leafOptions;
    leafOptions.signedBy = authority;
    leafOptions.altNames = {QStringLiteral("IP:127.0.0.1")};
    const auto leaf = FakeHttp::Certificates::make(dir.path(), "leaf", leafOptions);
    if (!leaf) return 1;
    const auto tls = FakeHttp::tlsFromFiles(leaf->certificate, leaf->key);

    Cloud cloud(*tls);
    cloud.start();
    while (!cloud.ready) QThread::msleep(5);
    keychain->store(UniFiService::keychainService, UniFiService::keychainAccount, "l", "bench-key");

    for (int round = 0; round < 3; ++round) {
        UniFiService::Options options;
        options.siteManagerBase = cloud.base;
        options.extraCACertificates = QSslCertificate::fromPath(authority->certificate);
        options.readGatewayMAC = [] { return std::optional<std::string>("02:ff:00:00:00:01"); };
        UniFiService service(options);

        // The longest gap between two turns of the main thread's event loop.
        QElapsedTimer sinceTick;
        qint64 longest = 0;
        QTimer tick;
        tick.setInterval(0);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longest = std::max(longest, sinceTick.restart());
        });
        QEventLoop loop;
        QObject::connect(&service, &UniFiService::changed, [&] {
            if (service.portMapUpdated() && !service.busy()) loop.quit();
        });
        QElapsedTimer took;
        took.start();
        sinceTick.start();
        tick.start();
        service.connectAccount();
        loop.exec();
        tick.stop();
        std::printf("site of 100 switches and 5,000 clients: loaded in %lld ms, %zu devices, %zu clients, %zu mapped; "
                    "longest main-thread stall %lld ms\n",
                    static_cast<long long>(took.elapsed()), service.devices().size(), service.clients().size(),
                    service.portMap().size(), static_cast<long long>(longest));
    }
    std::printf("most requests in flight at once at the cloud: %d\n", cloud.peak.load());
    cloud.quit();
    cloud.wait();
    std::printf("most requests in flight at once at the cloud (final): %d\n", cloud.peak.load());

    // The client search, over 10,000 clients.
    std::vector<UniFi::Client> clients;
    for (int c = 0; c < 10000; ++c) {
        UniFi::Client client;
        client.id = "c" + std::to_string(c);
        client.name = "Client " + std::to_string(c) + (c % 7 == 0 ? " camera" : "");
        client.type = c % 3 ? "WIRED" : "WIRELESS";
        client.ipAddress = "10.1." + std::to_string(c / 250) + "." + std::to_string(c % 250);
        client.macAddress = mac(2, c);
        clients.push_back(std::move(client));
    }
    QElapsedTimer built;
    built.start();
    const UniFiScreen::ClientSearch search(clients);
    std::printf("client search over 10,000 clients: index built in %.2f ms\n", built.nsecsElapsed() / 1e6);
    const QString typed = QStringLiteral("camera 1");
    for (int length = 1; length <= typed.size(); ++length) {
        const QString query = typed.left(length);
        QElapsedTimer one;
        size_t found = 0;
        one.start();
        constexpr int repeats = 20;
        for (int i = 0; i < repeats; ++i) found = search.matches(query).size();
        std::printf("  \"%s\": %.2f ms per keystroke, %zu found\n", query.toUtf8().constData(),
                    one.nsecsElapsed() / 1e6 / repeats, found);
    }
    Keychain::setBackend(nullptr);
    return 0;
}
