#include "FakeHttpPdu.h"

#include <nlohmann/json.hpp>

FakeHttpPdu::FakeHttpPdu(Maker maker, FakeHttp::Server::Options options)
    : m_maker(maker), m_server(std::make_unique<FakeHttp::Server>(std::move(options))) {
    m_server->setFallback([this](const FakeHttp::Request& request) {
        auto response = answer(request);
        if (response && laterCertificate && request.connection == 1) {
            response->last = true;
            m_server->setCertificate(*laterCertificate, FakeHttp::Server::OpenConnections::keep);
        }
        return response;
    });
}

std::optional<FakeHttp::Response> FakeHttpPdu::answer(const FakeHttp::Request& request) {
    const int number = ++m_requests;
    const bool accepted = authorized(request) && !(refuseFrom && number >= *refuseFrom);
    if (loginTried) {
        const QByteArray header = request.header("Authorization");
        const QByteArray given =
            header.startsWith("Basic ") ? QByteArray::fromBase64(header.mid(6)) : QByteArray();
        const qsizetype colon = given.indexOf(':');
        const QByteArray givenUser = colon < 0 ? QByteArray() : given.left(colon);
        const bool passwordOK = colon >= 0 && given.mid(colon + 1) == password;
        loginTried(QString::fromUtf8(givenUser), passwordOK, accepted);
    }
    if (status) return FakeHttp::Response::text("refused", *status);
    if (!accepted) return FakeHttp::Response::text("login", 401);
    return m_maker == Maker::synaccess ? synaccess(request) : raritan(request);
}

QString FakeHttpPdu::host() const {
    return m_server->address().toString() + QLatin1Char(':') + QString::number(m_server->port());
}

bool FakeHttpPdu::authorized(const FakeHttp::Request& request) const {
    return request.header("Authorization") == "Basic " + (user + ":" + password).toBase64();
}

QString FakeHttpPdu::ridOf(std::size_t index) const {
    return outlets[index].rid.isEmpty() ? QStringLiteral("/tfwopaque/outlet.%1").arg(index) : outlets[index].rid;
}

QStringList FakeHttpPdu::calls() const {
    QStringList out;
    for (const auto& request : m_server->requests()) {
        const auto json = nlohmann::json::parse(request.body.toStdString(), nullptr, false);
        const std::string method = json.is_object() && json.contains("method") && json["method"].is_string()
                                       ? json["method"].get<std::string>()
                                       : std::string(request.method.toStdString());
        out << QString::fromStdString(method) + QLatin1Char(' ') + QString::fromUtf8(request.target);
    }
    return out;
}

std::optional<FakeHttp::Response> FakeHttpPdu::synaccess(const FakeHttp::Request& request) {
    if (request.path != "/cmd.cgi") return FakeHttp::Response::text("", 404);
    const QString command = QString::fromUtf8(QByteArray::fromPercentEncoding(request.query));
    const QStringList words = command.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (command == QLatin1String("$A5")) {
        // Outlet 1 is the rightmost digit.
        QByteArray digits;
        for (const auto& outlet : outlets) digits.prepend(outlet.on ? '1' : '0');
        return FakeHttp::Response::text("$A0," + digits + ",0.15,XX");
    }
    const int number = words.size() >= 2 ? words[1].toInt() : 0;
    if (number < 1 || number > int(outlets.size())) return FakeHttp::Response::text("$AF");
    if (words.size() == 3 && words[0] == QLatin1String("$A3")) {
        outlets[std::size_t(number - 1)].on = words[2] == QLatin1String("1");
        return FakeHttp::Response::text("$A0");
    }
    if (words.size() == 2 && words[0] == QLatin1String("$A4")) {
        outlets[std::size_t(number - 1)].on = true;
        return FakeHttp::Response::text("$A0");
    }
    return FakeHttp::Response::text("$AF");
}

std::optional<FakeHttp::Response> FakeHttpPdu::raritan(const FakeHttp::Request& request) {
    const auto body = nlohmann::json::parse(request.body.toStdString(), nullptr, false);
    if (request.method != "POST" || !body.is_object() || !body.contains("method") || !body["method"].is_string())
        return FakeHttp::Response::text("", 400);
    const std::string method = body["method"].get<std::string>();
    const auto answer = [](nlohmann::json ret) {
        nlohmann::json reply{{"jsonrpc", "2.0"}, {"id", 1}, {"result", {{"_ret_", std::move(ret)}}}};
        return FakeHttp::Response::json(QByteArray::fromStdString(reply.dump()));
    };
    if (request.path == "/model/pdu/0" && method == "getOutlets") {
        nlohmann::json list = nlohmann::json::array();
        for (std::size_t i = 0; i < outlets.size(); ++i)
            list.push_back({{"rid", ridOf(i).toStdString()}, {"type", "pdumodel.Outlet"}});
        return answer(list);
    }
    for (std::size_t i = 0; i < outlets.size(); ++i) {
        if (request.path != ridOf(i).toUtf8()) continue;
        auto& outlet = outlets[i];
        if (method == "getSettings") return answer({{"name", outlet.name.toStdString()}, {"cycleDelay", 10}});
        if (method == "getState") return answer({{"powerState", outlet.on ? 1 : 0}, {"available", true}});
        if (method == "setPowerState") {
            const auto params = body.find("params");
            outlet.on = params != body.end() && params->is_object() && params->value("pstate", nlohmann::json()) == 1;
            return answer(0);
        }
        if (method == "cyclePowerState") {
            outlet.on = true;
            return answer(0);
        }
    }
    return FakeHttp::Response::json(R"({"jsonrpc":"2.0","id":1,"error":{"code":-32601,"message":"no such method"}})");
}
