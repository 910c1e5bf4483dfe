#include "FakeKumo.h"

#include <nlohmann/json.hpp>

namespace {

const QByteArray cookieName = "serenity-session";

std::string decoded(const std::optional<QByteArray>& value) {
    return value ? QByteArray::fromPercentEncoding(*value).toStdString() : std::string();
}

bool wholeNumber(const std::string& text) {
    if (text.empty() || text.size() > 18) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

FakeHttp::Response page(int status, const QByteArray& title) {
    FakeHttp::Response response =
        FakeHttp::Response::text("<html><head><title>" + title + "</title></head><body>" + title + "</body></html>\n", status);
    response.headers = {{"Content-Type", "text/html"}};
    return response;
}

}  // namespace

FakeKumo::FakeKumo(FakeHttp::Server::Options options)
    : m_server(std::make_unique<FakeHttp::Server>(std::move(options))) {
    m_server->route("*", "/config", [this](const FakeHttp::Request& request) { return config(request); });
    m_server->route("POST", "/authenticator/login", [this](const FakeHttp::Request& request) { return login(request); });
    setUp(2, 16, 4);
}

QString FakeKumo::host() const {
    return m_server->address().toString() + QLatin1Char(':') + QString::number(m_server->port());
}

void FakeKumo::setUp(std::optional<std::int64_t> product, std::int64_t sources, std::int64_t destinations) {
    params.clear();
    if (product) params["eParamID_KumoProductID"] = std::to_string(*product);
    params["eParamID_SysName"] = "KUMO";
    for (std::int64_t d = 1; d <= destinations; ++d) {
        const std::string n = std::to_string(d);
        params["eParamID_XPT_Destination" + n + "_Status"] = std::to_string((d - 1) % std::max<std::int64_t>(sources, 1) + 1);
        params["eParamID_XPT_Destination" + n + "_Line_1"] = "Out " + n;
        params["eParamID_XPT_Destination" + n + "_Line_2"] = "";
    }
    for (std::int64_t s = 1; s <= sources; ++s) {
        const std::string n = std::to_string(s);
        params["eParamID_XPT_Source" + n + "_Line_1"] = "In " + n;
        params["eParamID_XPT_Source" + n + "_Line_2"] = "";
    }
}

bool FakeKumo::authorized(const FakeHttp::Request& request) const {
    if (!password) return true;
    if (m_session.isEmpty()) return false;
    for (const QByteArray& part : request.header("cookie").split(';'))
        if (part.trimmed() == cookieName + "=" + m_session) return true;
    return false;
}

FakeHttp::Response FakeKumo::login(const FakeHttp::Request& request) {
    std::optional<QByteArray> given;
    for (const QByteArray& pair : request.body.split('&'))
        if (pair.startsWith("password_provided=")) given = QByteArray::fromPercentEncoding(pair.mid(18));
    if (!password || refuseLogin || given != password) return page(200, "Login");
    m_session = QByteArray::number(qint64(m_server->requests().size()) * 7919 + 104729, 16);
    FakeHttp::Response response = page(200, "Welcome");
    response.headers << qMakePair(QByteArray("Set-Cookie"), cookieName + "=" + m_session + "; Path=/");
    return response;
}

FakeHttp::Response FakeKumo::config(const FakeHttp::Request& request) {
    if (!authorized(request)) return page(refusal, "Authentication required");
    const std::string action = decoded(request.queryValue("action"));
    const std::string name = decoded(request.queryValue("paramid"));
    if (const auto answer = answers.find(name); answer != answers.end()) return answer->second;
    const auto found = params.find(name);
    if (found == params.end() || (action != "get" && action != "set")) return page(200, "Error: unknown parameter");
    if (action == "set") {
        if (!request.queryValue("value")) return page(400, "Error: no value");
        found->second = decoded(request.queryValue("value"));
    }
    const std::string& value = found->second;
    if (body == Body::bare) return FakeHttp::Response::text(QByteArray::fromStdString(" " + value + " \n"));
    nlohmann::json reply{{"paramid", name}, {"name", name}};
    if (body == Body::number && wholeNumber(value))
        reply["value"] = std::stoll(value);
    else
        reply["value"] = value;
    return FakeHttp::Response::json(QByteArray::fromStdString(reply.dump()));
}

QStringList FakeKumo::calls() const {
    QStringList out;
    for (const auto& request : m_server->requests(QByteArray("/config"))) {
        const QString name = QString::fromStdString(decoded(request.queryValue("paramid")));
        if (decoded(request.queryValue("action")) == "set")
            out << QStringLiteral("set ") + name + QLatin1Char('=') + QString::fromStdString(decoded(request.queryValue("value")));
        else
            out << name;
    }
    return out;
}

QList<QByteArray> FakeKumo::logins() const {
    QList<QByteArray> out;
    for (const auto& request : m_server->requests(QByteArray("/authenticator/login"))) out << request.body;
    return out;
}

int FakeKumo::routingReads() const {
    int count = 0;
    for (const QString& call : calls())
        if (!call.startsWith(QLatin1String("set ")) && call.endsWith(QLatin1String("_Status"))) ++count;
    return count;
}
