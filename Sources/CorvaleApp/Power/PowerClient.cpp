#include "Power/PowerClient.h"

#include <QUrl>

#include <algorithm>
#include <utility>

#include "Console/Telnet.h"
#include "Foundation/HostPort.h"
#include "Foundation/TerminalText.h"
#include "Foundation/Text.h"
#include "Net/HttpClient.h"
#include "Platform/DeviceSecret.h"
#include "Power/PowerCommands.h"
#include "Power/PowerLogin.h"
#include "Power/PowerReplies.h"

namespace {

using Kind = PowerClient::Status::Kind;

std::string outletWord(int number) { return "outlet " + Text::formatInt(number); }

// Only a path on the controller itself: anything else could carry the request (and its credentials) to
// another host once it is put behind the address.
std::optional<std::string> usableRid(const std::string& rid) {
    if (!rid.starts_with('/')) return std::nullopt;
    return rid;
}

// Keeps the last `limit` bytes, starting at a whole character.
void keepTail(std::string& text, std::size_t limit) {
    if (text.size() <= limit) return;
    std::size_t cut = text.size() - limit;
    while (cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) ++cut;
    text.erase(0, cut);
}

}  // namespace

PowerClient::PowerClient(Power::Config config, QObject* parent) : PowerClient(std::move(config), Options{}, parent) {}

PowerClient::PowerClient(Power::Config config, Options options, QObject* parent)
    : QObject(parent), m_config(std::move(config)), m_id(QString::fromStdString(m_config.host)),
      m_options(std::move(options)), m_password(this, DeviceSecret::power, m_config.host),
      m_link(this, [this](StreamLink::State state) { linkStateChanged(state); },
             [this](const QByteArray& bytes) { handleBytes(bytes); }),
      m_login(Power::loginRules(m_config.brand)) {
    if (!m_options.timers) m_options.timers = Timers::system();
}

PowerClient::~PowerClient() {
    m_options.timers->cancel(m_pollTimer);
    m_loginTimer.stop();
    m_link.close();
}

void PowerClient::setHTTPS(bool https) {
    if (m_config.https == https) return;
    m_config.https = https;
    emit changed();
}

void PowerClient::setStatus(Status status) {
    if (m_status == status) return;
    m_status = std::move(status);
    emit changed();
}

// ---- polling

void PowerClient::start() {
    if (m_wanted) return;
    m_wanted = true;
    m_passwordLookedUp = false;
    if (m_status.kind == Kind::needsLogin) setStatus(Status{});
    pollCycle(++m_pollGeneration);
}

void PowerClient::pollCycle(std::uint64_t generation) {
    m_pollTimer = 0;
    refresh([self = QPointer(this), generation] {
        if (!self || !self->m_wanted || self->m_pollGeneration != generation) return;
        self->m_pollTimer = self->m_options.timers->after(self->m_options.pollInterval, [self, generation] {
            if (self && self->m_wanted && self->m_pollGeneration == generation) self->pollCycle(generation);
        });
    });
}

void PowerClient::stop() {
    m_wanted = false;
    ++m_pollGeneration;
    m_options.timers->cancel(m_pollTimer);
    m_pollTimer = 0;
    m_loginTimer.stop();
    m_link.close();
}

// Polls go on with the password in hand: asking the keychain every few seconds would put a locked
// keyring's window up again at every poll. A read that failed leaves nothing known, so the next start
// asks again.
void PowerClient::withPassword(std::function<void()> next) {
    if (m_passwordLookedUp) return next();
    m_password.fetch([this, next = std::move(next)](const std::optional<std::string>&) {
        m_passwordLookedUp = true;
        next();
    });
}

std::string PowerClient::currentPassword() const { return m_password.value().value_or(std::string()); }

// The controller refused the password in hand: the next connection looks it up again.
void PowerClient::refused() {
    m_password.forget();
    m_passwordLookedUp = false;
}

void PowerClient::refresh(std::function<void()> done) {
    if (!done) done = [] {};
    if (m_status.kind == Kind::needsLogin) return done();
    withPassword([this, done = std::move(done)]() mutable {
        if (m_status.kind == Kind::needsLogin) return done();
        poll(std::move(done));
    });
}

void PowerClient::setStatesByNumber(const std::map<int, bool>& states) {
    if (states.empty()) return;
    std::vector<Power::Outlet> outlets;
    for (const auto& [number, on] : states)
        outlets.push_back(Power::Outlet{number, "Outlet " + Text::formatInt(number), on, std::nullopt});
    m_outlets = std::move(outlets);
    emit changed();
}

void PowerClient::poll(std::function<void()> done) {
    using Power::Brand;
    const auto listReply = [this, done](std::vector<Power::Outlet> (*parse)(std::string_view)) {
        return [this, done, parse](Reply reply) {
            if (reply.text) {
                auto list = parse(*reply.text);
                if (!list.empty()) {
                    m_outlets = std::move(list);
                    emit changed();
                }
            }
            done();
        };
    };
    switch (m_config.brand) {
    case Brand::wattbox: return pollWattBox(std::move(done));
    case Brand::apc: return run(Power::statusCommands(Brand::apc).front(), listReply(&Power::apcStatus));
    case Brand::iboot: return run(Power::statusCommands(Brand::iboot).front(), listReply(&Power::ibootStatus));
    case Brand::panamax:
        return run(Power::statusCommands(Brand::panamax).front(), [this, done](Reply reply) {
            if (reply.text) setStatesByNumber(Power::panamaxStatus(*reply.text));
            done();
        });
    case Brand::synaccess:
        return http(Power::synaccessPath(Power::synaccessStatusCommand), std::nullopt,
                    [this, done](std::optional<QByteArray> body) {
                        if (body) setStatesByNumber(Power::synaccessStatus(Text::validUtf8(body->toStdString())));
                        done();
                    });
    case Brand::raritan: return pollRaritan(std::move(done));
    case Brand::cyberpower:
        // No status to read: the session is kept open so that the login runs and commands go at once.
        if (!m_link) openTelnet();
        if (m_outlets.empty()) {
            for (int number = 1; number <= 8; ++number)
                m_outlets.push_back(Power::Outlet{number, "Outlet " + Text::formatInt(number), std::nullopt, std::nullopt});
            emit changed();
        }
        return done();
    }
    done();
}

void PowerClient::pollWattBox(std::function<void()> done) {
    const auto queries = Power::statusCommands(Power::Brand::wattbox);
    auto names = std::make_shared<std::map<int, std::string>>();
    auto readStates = [this, queries, names, done] {
        run(queries[2], [this, names, done](Reply reply) {
            if (m_status.kind == Kind::needsLogin) return done();
            const auto states = reply.text ? Power::wattboxStatus(*reply.text) : std::map<int, bool>{};
            if (!states.empty()) {
                std::vector<Power::Outlet> outlets;
                for (const auto& [number, on] : states) {
                    std::string name;
                    if (const auto named = names->find(number); named != names->end()) {
                        name = named->second;
                    } else {
                        const auto present = std::find_if(m_outlets.begin(), m_outlets.end(),
                                                          [number = number](const auto& o) { return o.number == number; });
                        if (present != m_outlets.end()) name = present->name;
                    }
                    outlets.push_back(Power::Outlet{number, std::move(name), on, std::nullopt});
                }
                m_outlets = std::move(outlets);
                emit changed();
            }
            done();
        });
    };
    // A refused login ends the poll: the next query would only open a session to be refused again.
    auto readNames = [this, queries, names, readStates, done] {
        run(queries[1], [this, names, readStates, done](Reply reply) {
            if (m_status.kind == Kind::needsLogin) return done();
            if (reply.text) *names = Power::wattboxNames(*reply.text);
            readStates();
        });
    };
    if (!m_model.empty()) return readNames();
    run(queries[0], [this, readNames, done](Reply reply) {
        if (m_status.kind == Kind::needsLogin) return done();
        if (reply.text) {
            if (auto model = Power::wattboxModel(*reply.text)) {
                m_model = std::move(*model);
                emit changed();
            }
        }
        readNames();
    });
}

// A refusal ends the poll at once: each request still to come would only send the refused login again.
void PowerClient::pollRaritan(std::function<void()> done) {
    auto states = [this, done] { readRaritanStates(0, m_outlets.size(), done); };
    if (!m_outlets.empty()) return states();
    http(std::string(Power::raritanOutletsPath), Power::rpc("getOutlets"), [this, states, done](std::optional<QByteArray> body) {
        if (m_status.kind == Kind::needsLogin) return done();
        if (!body) return states();
        const auto rids = Power::raritanRIDs(body->toStdString());
        if (rids.empty()) {
            m_outlets.clear();
            emit changed();
            return states();
        }
        // Names are read one outlet after the other; the list is published once, complete. The walk holds
        // itself only weakly: the request under way keeps it alive, so a dropped request ends it.
        auto made = std::make_shared<std::vector<Power::Outlet>>();
        auto next = std::make_shared<std::function<void()>>();
        std::weak_ptr<std::function<void()>> weak = next;
        *next = [this, rids, made, weak, states, done] {
            if (m_status.kind == Kind::needsLogin) return done();
            const std::size_t i = made->size();
            if (i == rids.size()) {
                m_outlets = std::move(*made);
                emit changed();
                return states();
            }
            const auto rid = usableRid(rids[i]);
            if (!rid) {
                made->push_back(Power::Outlet{int(i) + 1, std::string(), std::nullopt, std::nullopt});
                if (const auto self = weak.lock()) (*self)();
                return;
            }
            http(*rid, Power::rpc("getSettings"), [made, self = weak.lock(), rid, i](std::optional<QByteArray> reply) {
                const auto name = reply ? Power::raritanName(reply->toStdString()) : std::nullopt;
                made->push_back(Power::Outlet{int(i) + 1, name.value_or(std::string()), std::nullopt, rid});
                if (self) (*self)();
            });
        };
        (*next)();
    });
}

void PowerClient::readRaritanStates(std::size_t position, std::size_t count, std::function<void()> done) {
    for (; position < count && position < m_outlets.size(); ++position) {
        if (!m_outlets[position].rid) continue;
        return http(*m_outlets[position].rid, Power::rpc("getState"),
                    [this, position, count, done](std::optional<QByteArray> body) {
                        if (m_status.kind == Kind::needsLogin) return done();
                        if (body && position < m_outlets.size()) {
                            const auto on = Power::raritanState(body->toStdString());
                            if (m_outlets[position].on != on) {
                                m_outlets[position].on = on;
                                emit changed();
                            }
                        }
                        readRaritanStates(position + 1, count, done);
                    });
    }
    done();
}

// ---- actions and login data

void PowerClient::act(Power::Action action, int number) {
    withPassword([this, action, number] {
        const auto outlet = std::find_if(m_outlets.begin(), m_outlets.end(), [number](const auto& o) { return o.number == number; });
        const std::string label = outlet != m_outlets.end() && !outlet->name.empty() ? outlet->name : outletWord(number);
        switch (m_config.brand) {
        case Power::Brand::raritan: {
            if (outlet == m_outlets.end() || !outlet->rid) return;
            const std::string body = action == Power::Action::reboot
                                         ? Power::rpc("cyclePowerState")
                                         : Power::rpc("setPowerState", {{"pstate", action == Power::Action::on ? 1 : 0}});
            return http(*outlet->rid, body, [this, action, number, label](std::optional<QByteArray> reply) {
                if (reply) actionSent(action, number, label);
                settleThenRefresh();
            });
        }
        case Power::Brand::synaccess:
            return http(Power::synaccessPath(Power::synaccessCommand(action, number)), std::nullopt,
                        [this, action, number, label](std::optional<QByteArray> reply) {
                            if (reply) actionSent(action, number, label);
                            settleThenRefresh();
                        });
        default: {
            const auto line = Power::command(m_config.brand, action, number);
            if (!line) return;
            run(*line, [this, action, number, label](Reply reply) {
                if (reply.written) actionSent(action, number, label);
                settleThenRefresh();
            });
        }
        }
    });
}

void PowerClient::actionSent(Power::Action action, int number, const std::string& label) {
    const char* verb = action == Power::Action::on ? "Turned on " : action == Power::Action::off ? "Turned off " : "Rebooting ";
    m_lastAction = verb + label + ".";
    if (m_config.brand == Power::Brand::cyberpower) {
        // It reports no states: the card shows the last one commanded.
        for (auto& outlet : m_outlets)
            if (outlet.number == number) outlet.on = action != Power::Action::off;
    }
    emit changed();
}

void PowerClient::settleThenRefresh() {
    m_options.timers->after(m_options.actionSettle, [self = QPointer(this)] {
        if (self) self->refresh();
    });
}

void PowerClient::setLogin(const std::string& user, const std::string& password) {
    m_config.user = user;
    ++m_loginGeneration;
    // What was typed is used at once, whatever the keychain makes of it.
    m_password.set(password, [this, notKeptBefore = m_password.notKept()](bool) {
        if (m_password.notKept() != notKeptBefore) emit changed();
    });
    m_passwordLookedUp = true;
    m_link.close();
    resetLogin();
    m_status = Status{};
    emit changed();
    refresh();
}

void PowerClient::forgetCertificate() {
    HttpClient::forgetPin(HttpClient::Request::Pin{pinStore, pinKey()}, m_options.network);
}

// ---- the Telnet session

void PowerClient::openTelnet() {
    m_link.close();
    m_text.clear();
    m_textCarry.clear();
    m_refusals = {};
    resetLogin();
    const auto endpoint = HostPort::split(m_config.host, Power::port(m_config.brand));
    ++m_connection;
    m_link.open(QString::fromStdString(endpoint.host), endpoint.port);
}

void PowerClient::resetLogin() {
    m_login.reset();
    m_announced = false;
    m_loginTimer.stop();
}

void PowerClient::linkStateChanged(StreamLink::State state) {
    switch (state) {
    case StreamLink::State::connected: follow(m_login.connected(m_options.timers->now())); break;
    // A controller that turns the login down and hangs up has refused it, whatever the socket says.
    case StreamLink::State::failed:
    case StreamLink::State::closed: {
        const QString message = state == StreamLink::State::failed ? m_link->errorText() : closedText;
        if (m_login.closed(m_options.timers->now()).state == TelnetLogin::State::refused) return reject();
        fail(message);
        break;
    }
    default: break;
    }
}

void PowerClient::write(const std::string& text) {
    if (m_link) m_link->send(QByteArray::fromStdString(text));
}

void PowerClient::handleBytes(const QByteArray& bytes) {
    const auto* begin = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    const auto filtered = Telnet::filter(std::vector<std::uint8_t>(begin, begin + bytes.size()), m_refusals);
    if (!filtered.replies.empty() && m_link)
        m_link->send(QByteArray(reinterpret_cast<const char*>(filtered.replies.data()), qsizetype(filtered.replies.size())));
    const std::string_view data(reinterpret_cast<const char*>(filtered.data.data()), filtered.data.size());
    // Only the end of a chunk longer than the text kept can stay: the rest is not decoded at all.
    std::string_view kept = data;
    if (kept.size() > textLimit) {
        kept.remove_prefix(kept.size() - textLimit);
        m_textCarry.clear();
    }
    m_text += Text::validUtf8(kept, m_textCarry);
    keepTail(m_text, textLimit);
    follow(m_login.received(data, m_options.timers->now()));
}

bool PowerClient::replyComplete() const {
    const std::string t = Text::trimmedAll(m_text);
    return m_config.brand == Power::Brand::wattbox
               ? m_text.find('\n') != std::string::npos &&
                     (t.find('=') != std::string::npos || t.starts_with("OK") || t.starts_with("#"))
               : t.ends_with('>');
}

// Does what the login judge said: answers a prompt, ends a refused or logged-out session, or lets commands
// and their replies go on; and waits for the judge's next moment.
void PowerClient::follow(const TelnetLogin::Step& step) {
    if (step.answer != TelnetLogin::Answer::none) {
        // One password per connection: the judge refuses a login the controller asks for again.
        write((step.answer == TelnetLogin::Answer::user ? m_config.user : currentPassword()) + "\r\n");
        m_text.clear();
    }
    if (step.changed && step.state == TelnetLogin::State::refused) return reject();
    // The controller logged the session out, or left the login: the next poll opens a new one, as after a
    // close.
    if (step.changed && step.state == TelnetLogin::State::loggedOut) return fail(closedText);
    m_loginTimer.at(*m_options.timers, m_login.nextDeadline(), [this, connection = m_connection] {
        if (m_connection == connection && m_link) follow(m_login.tick(m_options.timers->now()));
    });
    // Nothing is written, and no reply taken, while what the controller said is being judged: it may be
    // asking for a login.
    if (!m_login.mayCommand()) return;
    if (!m_announced) {
        m_announced = true;
        m_text.clear();
        setStatus(Status{Kind::connected, {}});
    }
    if (m_current && replyComplete()) {
        // An answer to a command: the login stands.
        if (!m_login.proven()) return follow(m_login.commandAnswered(m_options.timers->now()));
        std::string reply = std::move(m_text);
        m_text.clear();
        return finishCurrent(std::move(reply));
    }
    pump();
}

void PowerClient::reject() {
    m_loginTimer.stop();
    refused();
    setStatus(Status{Kind::needsLogin, rejectedText});
    fail(rejectedText);
}

void PowerClient::run(const std::string& command, Completion done) {
    if (!m_link) openTelnet();
    m_queue.push_back(Command{command, std::move(done), false, 0});
    pump();
}

void PowerClient::pump() {
    if (!m_login.mayCommand() || m_current || m_queue.empty()) return;
    m_current = std::move(m_queue.front());
    m_queue.pop_front();
    m_current->serial = ++m_serial;
    m_text.clear();
    m_current->written = m_link && m_link->send(QByteArray::fromStdString(m_current->text));
    m_options.timers->after(m_options.replyTimeout, [self = QPointer(this), serial = m_current->serial] {
        if (!self || !self->m_current || self->m_current->serial != serial) return;
        std::optional<std::string> partial;
        if (!self->m_text.empty()) partial = std::move(self->m_text);
        self->m_text.clear();
        // Text that shows something, while nothing is being judged, answered the command.
        if (partial && self->m_login.mayCommand() && !Text::trimmedAll(TerminalText::shown(*partial)).empty())
            self->m_login.commandAnswered(self->m_options.timers->now());
        self->finishCurrent(std::move(partial));
    });
}

void PowerClient::finishCurrent(std::optional<std::string> text) {
    Command command = std::move(*m_current);
    m_current.reset();
    command.done(Reply{std::move(text), command.written});
    pump();
}

void PowerClient::fail(const QString& message) {
    m_loginTimer.stop();
    m_link.close();
    if (m_status.kind != Kind::needsLogin) setStatus(Status{Kind::failed, message});
    std::vector<Command> ended;
    if (m_current) ended.push_back(std::move(*m_current));
    m_current.reset();
    for (auto& command : m_queue) ended.push_back(std::move(command));
    m_queue.clear();
    for (auto& command : ended) command.done(Reply{std::nullopt, command.written});
}

// ---- HTTP

void PowerClient::http(const std::string& path, std::optional<std::string> body,
                       std::function<void(std::optional<QByteArray>)> done) {
    const QString text = QString::fromStdString((m_config.https ? "https://" : "http://") + m_config.host + path);
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return done(std::nullopt);
    HttpClient::Request request;
    request.url = url;
    request.idleTimeout = m_options.httpTimeout;
    request.maxBodyBytes = bodyLimit;
    request.redirects = HttpClient::Redirects::none;
    const QByteArray credentials = QByteArray::fromStdString(m_config.user + ":" + currentPassword());
    request.headers.append(HttpClient::Header("Authorization", "Basic " + credentials.toBase64()));
    if (body) {
        request.method = "POST";
        request.body = QByteArray::fromStdString(*body);
        request.headers.append(HttpClient::Header("Content-Type", "application/json"));
    }
    if (m_config.https) request.pin = HttpClient::Request::Pin{pinStore, pinKey()};
    HttpClient::send(
        std::move(request), this,
        [this, generation = m_loginGeneration, done = std::move(done)](const HttpClient::Result& result) {
            if (result.failure == HttpClient::Failure::refusedByPin) {
                setStatus(Status{Kind::failed, certificateChangedText});
                return done(std::nullopt);
            }
            if (!result.arrived()) {
                setStatus(Status{Kind::failed, result.errorText});
                return done(std::nullopt);
            }
            const int code = *result.status;
            if (code == 200) {
                setStatus(Status{Kind::connected, {}});
                return done(result.body);
            }
            if (code == 401 || code == 403) {
                // A refusal of the login data before the last change says nothing about the new ones.
                if (generation != m_loginGeneration) return done(std::nullopt);
                refused();
                setStatus(Status{Kind::needsLogin, QStringLiteral("The PDU refused the login (HTTP %1).").arg(code)});
            } else {
                setStatus(Status{Kind::failed, QStringLiteral("HTTP %1").arg(code)});
            }
            done(std::nullopt);
        },
        m_options.network);
}
