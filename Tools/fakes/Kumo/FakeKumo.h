#pragma once
// A fake AJA KUMO router on the shared HTTP server, written from AJA's published parameter interface:
// "GET /config?action=get&configid=0&paramid=<name>&alt=json" answers {"paramid": …, "value": …};
// "action=set&…&value=<percent-encoded>" writes a parameter and answers with its new value. With a password
// set, every request without the session cookie gets 401 (or `refusal`), and "POST /authenticator/login"
// with the form field "password_provided" sets the cookie when the password matches.
//
// A parameter the router does not have is answered with an HTML error page, as a web server does. Knobs:
// the body's form, answers per parameter (a status, silence, a page), the server's own delay and
// silence, and its record of requests and of the most answered at once.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Http/FakeHttpServer.h"

class FakeKumo {
public:
    enum class Body {
        text,    // {"paramid":"…","value":"12"}
        number,  // {"paramid":"…","value":12} where the value is a whole number
        bare,    // the value alone, followed by a line feed
    };

    explicit FakeKumo(FakeHttp::Server::Options options = {});

    FakeHttp::Server& server() { return *m_server; }
    bool listen() { return m_server->listen(); }
    // "127.0.0.x:port", as typed into the panel.
    QString host() const;

    // A router of `sources` × `destinations` with product number `product` (none: the parameter is
    // missing), destination d routed from source ((d − 1) mod sources) + 1 and the labels "In n" / "Out n"
    // on line 1 with an empty line 2.
    void setUp(std::optional<std::int64_t> product, std::int64_t sources, std::int64_t destinations);
    // The parameters as the router holds them, by name.
    std::map<std::string, std::string> params;

    std::optional<QByteArray> password;  // none: no login
    int refusal = 401;                   // the answer to a request without the cookie
    bool refuseLogin = false;            // the login never sets the cookie
    Body body = Body::text;
    // Answers that replace the router's for one parameter (a status, silence, a page), every time.
    std::map<std::string, FakeHttp::Response> answers;

    // The parameter names read ("get") and written ("set name=value", the value decoded), in order.
    QStringList calls() const;
    // The login bodies received, as sent.
    QList<QByteArray> logins() const;
    int routingReads() const;  // reads of a destination's status

private:
    bool authorized(const FakeHttp::Request& request) const;
    FakeHttp::Response config(const FakeHttp::Request& request);
    FakeHttp::Response login(const FakeHttp::Request& request);

    std::unique_ptr<FakeHttp::Server> m_server;
    QByteArray m_session;
};
