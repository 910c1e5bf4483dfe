#pragma once
// A fake Luminex GigaCore Gen2 switch: its REST interface under "/api" on an HTTPS and an HTTP listener of
// one address, with HTTP basic authentication (admin without a password by default), the device, health,
// port, PoE, group, trunk, link-aggregation, redundancy, spanning-tree, snooping, LLDP, MAC-table and
// profile replies, and writes that change its state so that the next poll shows them.
//
// Knobs: a set password and how a wrong login is refused (401 or 403, with or without a "reason"), a
// first-generation mode (no API), "quirks" (numbers as texts, flags as 1/"on"/"enabled", wrapped lists),
// scenarios that make each kind of change the event log reports, failures of chosen paths, refused and
// silent modes, a certificate swap and the downtime of a reboot. Every request is logged with the
// listener it reached and a monotonic time. The same knobs are reachable over HTTP under "/__fake/" for
// runs by hand.
#include <QElapsedTimer>
#include <QObject>
#include <QSslConfiguration>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <nlohmann/json.hpp>

#include "Http/FakeHttpServer.h"

namespace FakeLuminex {

using Json = nlohmann::json;

class Switch : public QObject {
    Q_OBJECT
public:
    struct Options {
        QHostAddress address = QHostAddress(QStringLiteral("127.0.0.2"));
        quint16 httpsPort = 0;
        quint16 httpPort = 0;
        std::optional<QSslConfiguration> tls;  // none: no HTTPS listener
        bool http = true;                      // a plain HTTP listener as well
        std::string user = "admin";
        std::string password;                  // empty: the factory default, admin without a password
        int refusalStatus = 401;               // for a wrong or missing login
        std::optional<std::string> refusalReason;
        std::string name = "Stage Left";
        std::string model = "GigaCore 16t";
        std::string mac = "00:50:C2:AA:BB:CC";
        int portCount = 16;                    // the last two are SFP cages
        bool quirks = false;
        bool gen1 = false;
    };

    struct Logged {
        QByteArray scheme;  // "https" or "http"
        FakeHttp::Request request;
        qint64 atMs = 0;    // monotonic, since the fake was made
    };

    explicit Switch(Options options, QObject* parent = nullptr);
    ~Switch() override;

    bool listen();
    quint16 httpsPort() const;
    quint16 httpPort() const;
    FakeHttp::Server* https() { return m_https.get(); }
    FakeHttp::Server* http() { return m_http.get(); }
    Options& options() { return m_options; }

    // State, in the shapes the switch reports.
    Json device;
    Json system;
    Json statusMessage;
    Json powerMessages = Json::array();    // [{reason}]
    Json duplicateIPs = Json::array();     // [{ip_address, mac_address}]
    std::map<int, Json> ports;             // by port number
    Json poeBudget;                        // the /poe object without its ports
    std::map<int, Json> poePorts;          // by port number
    std::map<int, Json> groups;            // by group number
    std::map<int, Json> trunks;            // by trunk number
    std::map<int, Json> lagConfig;         // by LAG number
    std::map<int, Json> lagStatus;         // by logical port
    bool rlinkxEnabled = true;
    std::map<int, std::string> rlinkxStates;
    Json stp;                              // the first spanning-tree instance, ports under "ports"
    std::map<int, Json> snoopVLANs;        // by VLAN
    Json duplicateQueriers = Json::array();
    std::map<int, Json> neighbors;         // by port number
    Json macTable = Json::array();
    std::map<int, Json> profiles;          // by slot: {slot, name, protected} and the saved settings
    bool securityEnabled = false;
    int identifies = 0;
    int reboots = 0;

    // Makes one kind of change the event log reports, for example "link-down 3", "speed 3 100mbps fdx",
    // "flaps 2 3", "poe-fault 4 ovlo", "rlinkx off", "lag-active 101 2,3", "querier 10", "status warning Fan
    // failure". False for a scenario it does not know. The list is in the source.
    bool apply(const std::string& scenario);
    // `count` learnt MAC addresses spread over the ports (benchmarks).
    void fillMACTable(int count);

    void setRefused(bool refused);                   // connections are refused
    void setSilent(bool silent);                     // connections are taken, requests never answered
    // The next `times` requests of the path (under "/api") get this reply.
    void failPath(const QByteArray& apiPath, int status, QByteArray body = {}, int times = 1);
    void swapCertificate(const QSslConfiguration& tls);
    // After a reboot request the switch refuses connections for this long, then comes back.
    void setRebootDowntime(std::chrono::milliseconds downtime) { m_rebootDowntime = downtime; }
    bool down() const { return m_down; }

    const QList<Logged>& log() const { return m_log; }
    QList<Logged> log(const QByteArray& method, const QByteArray& apiPath) const;
    // The requests that changed something (not GETs), in order: "PUT /api/ports/port/7/enabled false".
    QStringList writes() const;
    // Empties the log, and the servers' own request logs and byte counts.
    void clearLog();

signals:
    void received(const FakeHttp::Request& request);

private:
    void makeDefaults();
    std::optional<FakeHttp::Response> handle(const FakeHttp::Request& request);
    std::optional<FakeHttp::Response> control(const FakeHttp::Request& request);
    std::optional<FakeHttp::Response> read(const QByteArray& path);
    std::optional<FakeHttp::Response> change(const FakeHttp::Request& request);
    bool authorised(const FakeHttp::Request& request) const;
    FakeHttp::Response reply(Json value, int status = 200) const;
    void startReboot();
    void eachServer(const std::function<void(FakeHttp::Server&)>& action);

    Options m_options;
    std::unique_ptr<FakeHttp::Server> m_https;
    std::unique_ptr<FakeHttp::Server> m_http;
    QElapsedTimer m_clock;
    QList<Logged> m_log;
    std::chrono::milliseconds m_rebootDowntime{2000};
    bool m_down = false;
};

}  // namespace FakeLuminex
