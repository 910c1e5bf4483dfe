#pragma once
// Fake HTTP(S) power controllers on the shared HTTP server, written from the makers' published
// interfaces: a Synaccess netBooter ("/cmd.cgi?$A5" for the states, "$A3 <n> <0|1>" to switch, "$A4 <n>"
// to power-cycle) and a Raritan PX (JSON-RPC 2.0: "getOutlets" on "/model/pdu/0", then "getSettings",
// "getState", "setPowerState" and "cyclePowerState" on each outlet's resource path). Both check Basic
// authorization and can be told to answer with an error status instead, or to come back with another
// HTTPS certificate after their first connection (a unit reset or replaced while the client knows it).
#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Http/FakeHttpServer.h"

class FakeHttpPdu {
public:
    enum class Maker { synaccess, raritan };
    struct Outlet {
        QString name;
        bool on = false;
        QString rid;  // Raritan: the outlet's resource path ("/tfwopaque/outlet.N" when empty)
    };

    FakeHttpPdu(Maker maker, FakeHttp::Server::Options options);

    FakeHttp::Server& server() { return *m_server; }
    bool listen() { return m_server->listen(); }
    // "127.0.0.x:port", as a saved host.
    QString host() const;
    // JSON-RPC method names received, in order, with their path ("getState /tfwopaque/outlet.0").
    QStringList calls() const;

    QByteArray user = "admin";
    QByteArray password = "secret";
    std::optional<int> status;  // every request answered with this status (401, 403, 500)
    // Requests from this one on (counting from 1) are refused with 401, as after the password was changed
    // on the unit.
    std::optional<int> refuseFrom;
    // HTTPS: the first connection ends with its first answer ("Connection: close"), and every connection
    // after it gets this certificate.
    std::optional<QSslConfiguration> laterCertificate;
    std::vector<Outlet> outlets{{QStringLiteral("Amp rack"), true, {}}, {QStringLiteral("Projector"), false, {}}};
    // Called for every request with the user of its Basic authorization (empty without one), whether the
    // password matched and whether the request was let in.
    std::function<void(const QString& user, bool passwordMatched, bool accepted)> loginTried;

private:
    std::optional<FakeHttp::Response> answer(const FakeHttp::Request& request);
    bool authorized(const FakeHttp::Request& request) const;
    QString ridOf(std::size_t index) const;
    std::optional<FakeHttp::Response> synaccess(const FakeHttp::Request& request);
    std::optional<FakeHttp::Response> raritan(const FakeHttp::Request& request);

    Maker m_maker;
    std::unique_ptr<FakeHttp::Server> m_server;
    int m_requests = 0;
};
