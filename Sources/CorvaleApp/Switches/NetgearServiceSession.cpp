// The REST session: the one road by which the service talks to a switch.
#include <QNetworkAccessManager>
#include <QPointer>
#include <QUrl>

#include <algorithm>

#include "Foundation/Text.h"
#include "Net/CertificatePins.h"
#include "Net/HttpClient.h"
#include "Switches/NetgearReply.h"
#include "Switches/NetgearService.h"

namespace {

QString pinKey(const NetgearService::Switch& record) { return QString::fromStdString(record.mac.value_or(record.host)); }

}  // namespace

std::string NetgearService::noAnswer(const Switch& record) const {
    return "No answer from " + record.host + ":" + std::to_string(m_options.port) +
           ". Is this an M4250/M4300/M4350 with current firmware?";
}

void NetgearService::call(const Switch& record, const std::string& path, const std::string& method,
                          const std::optional<std::string>& body, bool authed, const std::shared_ptr<Flight>& flight,
                          Reply done) {
    if (authed && !m_tokens.count(record.id)) {
        QPointer<NetgearService> self(this);
        signIn(record, flight, [self, record, path, method, body, flight, done](const Outcome& signedIn) {
            if (!self || (flight && flight->cancelled)) return;
            if (signedIn.error || signedIn.gone) return done(signedIn);
            self->send(record, path, method, body, true, flight, done);
        });
        return;
    }
    send(record, path, method, body, authed, flight, std::move(done));
}

void NetgearService::send(const Switch& record, const std::string& path, const std::string& method,
                          const std::optional<std::string>& body, bool authed, const std::shared_ptr<Flight>& flight,
                          Reply done) {
    std::string host = record.host;
    if (host.find(':') != std::string::npos && !host.starts_with('[')) host = "[" + host + "]";
    const QUrl url(QString::fromStdString("https://" + host + ":" + std::to_string(m_options.port) + Netgear::basePath + path),
                   QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) {
        QMetaObject::invokeMethod(
            this, [done, host = record.host] { done({std::nullopt, Error{{std::nullopt, "Bad address " + host}, true}}); },
            Qt::QueuedConnection);
        return;
    }

    HttpClient::Request request = jsonRequest(url, method, body, m_options.requestTimeout);
    if (authed) {
        const auto token = m_tokens.find(record.id);
        request.headers.append(HttpClient::Header{"Authorization", "Bearer " + QByteArray::fromStdString(token == m_tokens.end() ? std::string() : token->second)});
    }
    // The pin is looked up under the switch's MAC once known; a pin made under its address moves over.
    CertificatePins pins(CertificatePins::switchStore);
    if (record.mac) pins.adopt(QString::fromStdString(record.host), pinKey(record));
    request.pin = HttpClient::Request::Pin{CertificatePins::switchStore, pinKey(record)};

    QPointer<NetgearService> self(this);
    auto handle = HttpClient::send(
        std::move(request), this,
        [self, record, authed, flight, done](const HttpClient::Result& result) {
            if (!self || (flight && flight->cancelled)) return;
            const auto fail = [&](std::string message, std::optional<std::int64_t> code = std::nullopt, bool recognised = true) {
                done({std::nullopt, Error{{code, std::move(message)}, recognised}});
            };
            switch (result.failure) {
            case HttpClient::Failure::timedOut: return fail(self->noAnswer(record));
            case HttpClient::Failure::refusedByPin:
                if (CertificatePins(CertificatePins::switchStore).mismatched(pinKey(record))) return fail(certificateChanged);
                return fail(result.errorText.toStdString(), std::nullopt, false);
            case HttpClient::Failure::none: break;
            default:
                switch (result.networkError) {
                case QNetworkReply::ConnectionRefusedError:
                case QNetworkReply::HostNotFoundError:
                case QNetworkReply::TimeoutError: return fail(self->noAnswer(record));
                default: return fail(result.errorText.toStdString(), std::nullopt, false);
                }
            }
            const int status = result.status.value_or(0);
            if (authed && (status == 401 || status == 403)) {
                self->m_tokens.erase(record.id);
                return fail("Session expired", status);
            }
            // A switch reports its own errors in the reply's envelope, whose message then stands; an error
            // status without one (a proxy's page, an empty body) is reported by its status, never a success.
            const auto conclude = [self, record, authed, flight, done](Netgear::Payload payload) {
                if (!self || (flight && flight->cancelled)) return;
                if (!payload.ok()) {
                    const std::string message = Text::lowercased(payload.failure->message);
                    if (authed && (message.find("token") != std::string::npos || message.find("auth") != std::string::npos))
                        self->m_tokens.erase(record.id);
                    return done({std::nullopt, Error{*payload.failure, true}});
                }
                done({std::move(payload.value), std::nullopt});
            };
            // A large reply (a forwarding table of thousands of entries) is read off the main thread.
            self->decodeReply(
                result.body, [status](const QByteArray& body) { return Netgear::reply(status, body.toStdString()); }, conclude);
        },
        m_network);
    if (flight) flight->calls.push_back(handle);
}

void NetgearService::request(const Uuid& id, const std::string& path, const std::string& method,
                             const std::optional<std::string>& body, Reply done, const std::shared_ptr<Flight>& flight) {
    const Switch* found = find(id);
    if (!found) {
        QMetaObject::invokeMethod(this, [done] { done(Outcome::switchGone()); }, Qt::QueuedConnection);
        return;
    }
    const Switch record = *found;
    QPointer<NetgearService> self(this);
    // The user may remove the switch while a request, its sign-in or its repeat waits: it is asked nothing
    // more then, and whatever it answered is reported neither as done nor as failed.
    const auto answer = [self, id, done](const Outcome& outcome) {
        if (self) done(self->find(id) ? outcome : Outcome::switchGone());
    };
    call(record, path, method, body, true, flight, [self, record, path, method, body, flight, answer](const Outcome& first) {
        if (!self) return;
        const bool retry = first.error && first.error->recognised && !self->m_tokens.count(record.id) &&
                           first.error->message() != "Bad address " + record.host && self->find(record.id);
        if (!retry) return answer(first);
        self->call(record, path, method, body, true, flight, answer);
    });
}

void NetgearService::signIn(const Switch& record, const std::shared_ptr<Flight>& flight, Reply done) {
    QPointer<NetgearService> self(this);
    withLogin(record, [self, record, flight, done](const std::optional<Login>& saved) {
        if (!self) return;
        // The keychain may have kept the sign-in waiting (its unlock window) while the switch was removed.
        if (!self->find(record.id)) return done(Outcome::switchGone());
        self->signInWith(record, saved, flight, done);
    });
}

void NetgearService::signInWith(const Switch& record, const std::optional<Login>& saved,
                                const std::shared_ptr<Flight>& flight, Reply done) {
    if (!saved) {
        setState(record.id, State::needsLogin());
        QMetaObject::invokeMethod(
            this, [done] { done({std::nullopt, Error{{std::nullopt, "Log in to this switch first."}, true}}); },
            Qt::QueuedConnection);
        return;
    }
    QPointer<NetgearService> self(this);
    const auto body = Netgear::loginBody(saved->user, saved->password);
    call(record, "/login", "POST", body.value_or(std::string()), false, flight, [self, record, done](const Outcome& outcome) {
        if (!self) return;
        // Removed while the login was under way: no token and no state are kept for it.
        if (!self->find(record.id)) return done(Outcome::switchGone());
        std::optional<Error> error = outcome.error;
        if (!error) {
            if (const auto token = outcome.value ? Netgear::token(*outcome.value) : std::nullopt)
                self->m_tokens[record.id] = *token;
            else
                error = Error{{std::nullopt, "The switch didn't return a session token."}, true};
        }
        if (error && error->recognised) self->setState(record.id, State::needsLogin(error->message()));
        done({std::nullopt, std::move(error)});
    });
}

void NetgearService::logIn(const Uuid& id, const std::string& user, const std::string& password, Done done) {
    const Switch* found = find(id);
    if (!found) {
        if (done) done();
        return;
    }
    QPointer<NetgearService> self(this);
    auto afterMAC = [self, id, user, password, done] {
        if (!self) return;
        const Switch* current = self->find(id);
        if (!current) {
            if (done) done();
            return;
        }
        const Switch record = *current;
        self->setState(id, State::loading());
        // A switch removed while the sign-in was under way is asked nothing more and keeps no token or state.
        const auto failed = [self, id, done](const Error& error) {
            if (self->find(id)) self->setState(id, State::needsLogin(error.message()));
            if (done) done();
        };
        const Login typed{user, password};
        self->call(record, "/login", "POST", Netgear::loginBody(user, password).value_or(std::string()), false, nullptr,
                   [self, id, typed, record, failed, done](const Outcome& outcome) {
                       if (!self) return;
                       if (!self->find(id)) {
                           if (done) done();
                           return;
                       }
                       if (outcome.error) return failed(*outcome.error);
                       const auto token = outcome.value ? Netgear::token(*outcome.value) : std::nullopt;
                       if (!token) return failed(Error{{std::nullopt, "The switch didn't return a session token."}, true});
                       self->m_tokens[id] = *token;
                       self->call(record, "/device_info", "GET", std::nullopt, true, nullptr,
                                  [self, id, typed, failed, done](const Outcome& info) {
                                      if (!self) return;
                                      if (info.error) return failed(*info.error);
                                      if (const auto at = self->index(id)) {
                                          const auto device = info.value ? Netgear::deviceInfo(*info.value) : std::nullopt;
                                          if (device && device->mac) {
                                              self->m_switches[*at].mac = device->mac;
                                              self->save();
                                          }
                                          if (device && (device->name || device->model)) {
                                              self->m_switches[*at].name = device->name ? device->name : device->model;
                                              self->save();
                                          }
                                          self->saveLogin(typed, self->m_switches[*at]);
                                      }
                                      self->refresh(id, done);
                                  });
                   });
    };
    if (!found->mac)
        learnMAC(id, afterMAC);
    else
        afterMAC();
}
