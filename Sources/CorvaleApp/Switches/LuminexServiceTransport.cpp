// The REST transport, the one road by which the service talks to a switch, and the sign-in.
#include <QUrl>

#include <algorithm>

#include "Foundation/Base64.h"
#include "Net/CertificatePins.h"
#include "Platform/Keychain.h"
#include "Switches/LuminexService.h"

namespace {

const LuminexService::Login defaultLogin{"admin", ""};

// The address as a URL host: an IPv6 literal goes in brackets; a name or address with one ":" keeps its port.
std::string urlHost(const std::string& host) {
    if (host.starts_with('[') || std::count(host.begin(), host.end(), ':') < 2) return host;
    return "[" + host + "]";
}

bool isNoAnswer(const HttpClient::Result& result) {
    return result.failure == HttpClient::Failure::timedOut ||
           result.networkError == QNetworkReply::ConnectionRefusedError ||
           result.networkError == QNetworkReply::TimeoutError;
}

}  // namespace

// One call under way: what it asks, and what its attempts have met.
struct LuminexService::Answer {
    Switch record;  // as it was when the call began
    std::string path;
    std::string method;
    std::optional<std::string> body;
    Login login;
    Reply done;
    std::shared_ptr<Flight> flight;
    std::vector<std::string> schemes;
    bool pinned = false;
    std::optional<HttpClient::Result> lastError;
};

std::string LuminexService::noAnswer(const std::string& host, bool hint) const {
    return "No answer from " + host + "." +
           (hint ? " Is it a GigaCore Gen2 on a port in a group that allows configuration?" : "");
}

void LuminexService::call(const Uuid& id, const std::string& path, const std::string& method,
                          const std::optional<std::string>& body, const std::optional<Login>& login, Reply done,
                          const std::shared_ptr<Flight>& flight) {
    const Switch* record = find(id);
    if (!record) {
        QMetaObject::invokeMethod(
            this, [done] { done({std::nullopt, Luminex::Failure{std::nullopt, "Switch removed"}}); }, Qt::QueuedConnection);
        return;
    }
    auto answer = std::make_shared<Answer>();
    answer->record = *record;
    answer->path = path;
    answer->method = method;
    answer->body = body;
    answer->done = std::move(done);
    answer->flight = flight;
    // A switch that has shown a certificate is never asked over plain HTTP: whoever blocks its HTTPS port
    // for a moment would otherwise have its password in clear from then on.
    answer->pinned = CertificatePins(CertificatePins::switchStore).isPinned(pinKey(*record));
    if (answer->pinned)
        answer->schemes = {"https"};
    else if (record->scheme)
        answer->schemes = {*record->scheme};
    else
        answer->schemes = {"https", "http"};
    if (login) {
        answer->login = *login;
        return attempt(id, answer, 0);
    }
    // The saved login, or the default one; the first request of a switch waits for the keychain's answer.
    // A login the keychain could not give is none here, as requests are mostly polls: the start of polling
    // asks for it again.
    QPointer<LuminexService> self(this);
    withLogin(
        *record,
        [self, id, answer](std::optional<Login> saved) {
            if (!self || (answer->flight && answer->flight->cancelled)) return;
            if (!self->find(id)) return answer->done({std::nullopt, Luminex::Failure{std::nullopt, "Switch removed"}});
            answer->login = saved.value_or(defaultLogin);
            self->attempt(id, answer, 0);
        },
        SwitchLogins::Unread::asNone);
}

void LuminexService::attempt(const Uuid& id, const std::shared_ptr<Answer>& answer, size_t scheme) {
    QPointer<LuminexService> self(this);
    const auto finish = [self, answer](Outcome outcome) {
        if (!self || (answer->flight && answer->flight->cancelled)) return;
        answer->done(outcome);
    };
    request(answer->record, answer->schemes[scheme], answer->path, answer->method, answer->body, answer->login,
            answer->flight, [self, id, answer, scheme, finish](const HttpClient::Result& result) {
        if (!self || (answer->flight && answer->flight->cancelled)) return;
        const std::string& host = answer->record.host;
        if (result.failure == HttpClient::Failure::notAllowed)
            return finish({std::nullopt, Luminex::Failure{std::nullopt, "Bad address " + host}});
        if (result.arrived()) {
            if (const auto at = self->index(id); at && self->m_switches[*at].scheme != answer->schemes[scheme]) {
                self->m_switches[*at].scheme = answer->schemes[scheme];
                self->save();
                emit self->changed();
            }
            const int status = *result.status;
            if (status >= 200 && status <= 299) {
                if (result.body.isEmpty()) return finish({});
                return self->decodeReply(
                    result.body, [](const QByteArray& body) { return Luminex::json(body.toStdString()); },
                    [finish](std::optional<Luminex::Json> value) { finish({std::move(value), {}}); });
            }
            if (status == 404 && answer->path == "/device")
                return finish({std::nullopt, Luminex::Failure{404, "No GigaCore API at " + host +
                                                                       ". First-generation GigaCores (10, 12, 14R, 16Xt, "
                                                                       "16RFO, 26i) don't have one \u2014 Vantrel supports Gen2 "
                                                                       "models (10t, 10i, 16t, 16i, 18t, 20t, 30i\u2026)."}});
            return finish({std::nullopt, Luminex::failure(status, result.body.toStdString())});
        }
        // A refused certificate ends the call: plain HTTP is no way around it.
        if (result.failure == HttpClient::Failure::refusedByPin) {
            if (CertificatePins(CertificatePins::switchStore).mismatched(pinKey(answer->record)))
                return finish({std::nullopt, Luminex::Failure{std::nullopt, certificateChanged}});
            return finish({std::nullopt, Luminex::Failure{std::nullopt, result.errorText.toStdString()}});
        }
        answer->lastError = result;
        if (!answer->record.scheme && scheme + 1 < answer->schemes.size()) return self->attempt(id, answer, scheme + 1);
        // The stored scheme failed: the next call finds out again, unless the switch is pinned to HTTPS.
        if (answer->record.scheme && !answer->pinned)
            if (const auto at = self->index(id); at && self->m_switches[*at].scheme) {
                self->m_switches[*at].scheme.reset();
                self->save();
                emit self->changed();
            }
        const auto& last = *answer->lastError;
        finish({std::nullopt, Luminex::Failure{std::nullopt, isNoAnswer(last) ? self->noAnswer(host, true)
                                                                               : last.errorText.toStdString()}});
    });
}

void LuminexService::request(const Switch& record, const std::string& scheme, const std::string& path,
                             const std::string& method, const std::optional<std::string>& body, const Login& login,
                             const std::shared_ptr<Flight>& flight, std::function<void(const HttpClient::Result&)> done) {
    QUrl url(QString::fromStdString(scheme + "://" + urlHost(record.host) + "/api" + path), QUrl::StrictMode);
    // No URL carries user info: Qt's error texts quote URLs, and they reach the event log.
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()) {
        QMetaObject::invokeMethod(
            this,
            [done] {
                HttpClient::Result refused;
                refused.failure = HttpClient::Failure::notAllowed;
                done(refused);
            },
            Qt::QueuedConnection);
        return;
    }
    const int port = scheme == "https" ? m_options.httpsPort : m_options.httpPort;
    if (url.port() == -1 && port != (scheme == "https" ? 443 : 80)) url.setPort(port);

    HttpClient::Request request = jsonRequest(url, method, body, m_options.requestTimeout);
    if (login != defaultLogin) {
        std::string credentials = login.user + ":" + login.password;
        std::string encoded = Base64::encode(credentials);
        request.headers.append(HttpClient::Header{"Authorization", "Basic " + QByteArray::fromStdString(encoded)});
        Keychain::wipeSecret(credentials);
        Keychain::wipeSecret(encoded);
    }
    request.schemes = HttpClient::Schemes::any;
    if (scheme == "https") request.pin = HttpClient::Request::Pin{CertificatePins::switchStore, pinKey(record)};
    auto handle = HttpClient::send(std::move(request), this, std::move(done), m_network);
    if (flight) flight->calls.push_back(handle);
}

void LuminexService::logIn(const Uuid& id, const std::string& user, const std::string& password, Done done) {
    QPointer<LuminexService> self(this);
    const Login typed{user, password};
    auto signIn = [self, id, typed, done] {
        if (!self) return;
        // A switch that is gone, or goes while the sign-in waits, gets no state back.
        if (!self->index(id)) {
            if (done) done();
            return;
        }
        self->setState(id, State::loading());
        const auto refused = [self, id, done](const Luminex::Failure& failure) {
            if (self->index(id)) self->setState(id, State::needsLogin(failure.message));
            if (done) done();
        };
        self->call(id, "/device", "GET", std::nullopt, typed, [self, id, typed, refused, done](const Outcome& device) {
            if (!self) return;
            if (device.failure) return refused(*device.failure);
            const auto reported = device.value ? Luminex::device(*device.value) : std::nullopt;
            self->call(id, "/security/enabled", "GET", std::nullopt, typed,
                       [self, id, typed, reported, refused, done](const Outcome& security) {
                           if (!self) return;
                           if (security.failure) return refused(*security.failure);
                           if (const auto at = self->index(id)) {
                               if (reported && reported->mac) self->setMAC(*at, *reported->mac);
                               if (reported && (reported->name || reported->model)) {
                                   self->m_switches[*at].name = reported->name ? reported->name : reported->model;
                                   self->save();
                               }
                               self->saveLogin(typed, self->m_switches[*at]);
                           }
                           self->refresh(id, done);
                       });
        });
    };
    // The MAC, when the ARP table knows it, names the pin and the keychain item from the first request on.
    const Switch* record = find(id);
    if (record && !record->mac)
        learnMAC(id, signIn);
    else
        signIn();
}
