#include "Displays/ProjectorClient.h"

#include <algorithm>

#include "Console/ConsoleAuth.h"
#include "Displays/PJLink.h"
#include "Foundation/Text.h"
#include "Interfaces/Credentials.h"
#include "Platform/DeviceSecret.h"
#include "Platform/Keychain.h"

namespace {

// The commands that read back what a control command changed.
const std::vector<std::string> readBack{"POWR ?", "AVMT ?", "INPT ?"};

bool listed(const std::vector<std::string>& list, const std::string& body) {
    return std::find(list.begin(), list.end(), body) != list.end();
}

}  // namespace

ProjectorClient::ProjectorClient(QString host, QObject* parent) : ProjectorClient(std::move(host), Options{}, parent) {}

ProjectorClient::ProjectorClient(QString host, Options options, QObject* parent)
    : QObject(parent), m_host(std::move(host)), m_options(std::move(options)),
      m_link(this, [this](StreamLink::State state) { linkStateChanged(state); },
             [this](const QByteArray& bytes) { handleBytes(bytes); }, readSize),
      m_password(this, DeviceSecret::projectors, m_host.toStdString()) {
    if (!m_options.timers) m_options.timers = Timers::system();
}

ProjectorClient::~ProjectorClient() {
    for (const auto handle : {m_poll, m_reconnect, m_timeout, m_reopened}) m_options.timers->cancel(handle);
    m_link.close();
}

void ProjectorClient::setStatus(Status status) {
    if (m_status == status) return;
    m_status = std::move(status);
    emit statusChanged();
}

void ProjectorClient::start() {
    if (m_wanted) return;
    m_wanted = true;
    open();
}

void ProjectorClient::stop() {
    m_wanted = false;
    for (auto* handle : {&m_poll, &m_reconnect, &m_timeout, &m_reopened}) {
        m_options.timers->cancel(*handle);
        *handle = 0;
    }
    m_read.clear();  // a new start reads everything again
    ++m_connection;  // a password lookup under way answers no one
    m_link.close();
}

void ProjectorClient::open() {
    setStatus({Status::Kind::connecting, {}});
    m_buffer.clear();
    m_discarding = false;
    m_greeted = false;
    m_answered = false;
    m_authPrefix.clear();
    // A command the last connection left unanswered goes first on this one, once: a projector that closes
    // after a command or a few still gets it, and one that drops every connection it is sent on is not sent
    // it for ever. A copy already queued takes its place.
    if (m_inFlight && m_inFlight != m_retried &&
        std::find(m_queue.begin(), m_queue.end(), *m_inFlight) == m_queue.end()) {
        m_queue.push_front(*m_inFlight);
        m_retried = m_inFlight;
    }
    m_inFlight.reset();
    m_options.timers->cancel(m_timeout);
    m_timeout = 0;
    ++m_connection;
    m_link.open(m_host, m_options.port);
    // One poll loop from the first connection until stop(); reconnects add none.
    if (!m_poll) m_poll = m_options.timers->after(m_options.pollInterval, [this] { pollTick(); });
}

void ProjectorClient::linkStateChanged(StreamLink::State state) {
    if (state == StreamLink::State::failed)
        dropped(m_link->errorText());
    else if (state == StreamLink::State::closed)
        peerClosed();
}

void ProjectorClient::dropped(const QString& message) {
    m_link.close();
    m_read.clear();  // what answers after a network failure may have restarted, or be another projector
    if (m_status.kind == Status::Kind::needsPassword) return;
    setStatus({Status::Kind::failed, message});
    if (m_wanted) reconnectLater();
}

void ProjectorClient::peerClosed() {
    const bool idle = m_answered && !m_inFlight;
    m_link.close();
    if (!m_wanted || m_status.kind == Status::Kind::needsPassword) return;
    // A projector closing a connection that served commands and waits for no answer has reached its own
    // idle time-out: it is opened again at once, once in a reconnect delay. Any other close (before an
    // answer: busy with another controller; with a command in flight: a projector that serves one command
    // or a few a connection) is tried again after the delay, never in a tight loop. One that closed before
    // answering anything is said on the card; one that answered stays connected meanwhile, so the card
    // keeps its controls and what they send waits in the queue for the next connection.
    if (idle && !m_reopened) {
        m_reopened = m_options.timers->after(m_options.reconnectDelay, [this] { m_reopened = 0; });
        open();
        return;
    }
    if (!m_answered) setStatus({Status::Kind::failed, closedText});
    reconnectLater();
}

void ProjectorClient::reconnectLater() {
    m_options.timers->cancel(m_reconnect);
    m_reconnect = m_options.timers->after(m_options.reconnectDelay, [this] {
        m_reconnect = 0;
        if (m_wanted && !m_link) open();
    });
}

void ProjectorClient::pollTick() {
    m_poll = m_options.timers->after(m_options.pollInterval, [this] { pollTick(); });
    // Due again: queued now, or by the next greeting if there is no connection to send them on.
    for (const auto& command : PJLink::pollCommands) m_read.erase(command);
    if (m_status.kind != Status::Kind::connected) return;
    for (const auto& command : PJLink::pollCommands) enqueueOnce(command);
    pump();
}

void ProjectorClient::handleBytes(const QByteArray& bytes) {
    // Lines are cut on the bytes and decoded whole, so a character split between two reads stays whole.
    m_buffer.append(bytes.constData(), std::size_t(bytes.size()));
    drain();
}

void ProjectorClient::drain() {
    const std::uint64_t connection = m_connection;
    while (connection == m_connection) {
        const std::size_t end = m_buffer.find_first_of("\r\n");
        if (end == std::string::npos) {
            if (m_buffer.size() > lineLimit) {
                m_buffer.clear();
                m_discarding = true;
            }
            return;
        }
        std::string line = m_buffer.substr(0, end);
        const std::size_t after = m_buffer.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1;
        m_buffer.erase(0, after);
        if (m_discarding || line.size() > lineLimit) {
            m_discarding = false;
            continue;
        }
        handleLine(Text::trimmedAll(Text::validUtf8(line)));
    }
}

void ProjectorClient::handleLine(const std::string& line) {
    if (!m_greeted) {
        greet(line);
        return;
    }
    if (line.starts_with("PJLINK ERRA")) {
        refused();
        return;
    }
    if (const auto reply = PJLink::parse(line)) {
        PJLink::State next = m_state;
        next.apply(*reply);
        if (next != m_state) {
            m_state = std::move(next);
            emit stateChanged();
        }
    }
    // Whatever the line was, it answers the command in flight.
    if (m_inFlight) {
        m_answered = true;
        m_retried.reset();
        if (listed(PJLink::infoCommands, *m_inFlight) || listed(PJLink::pollCommands, *m_inFlight))
            m_read.insert(*m_inFlight);
    }
    m_inFlight.reset();
    m_options.timers->cancel(m_timeout);
    m_timeout = 0;
    pump();
}

void ProjectorClient::refused() {
    // The next connection asks the keychain again rather than repeat what the projector turned down.
    m_password.forget();
    setStatus({Status::Kind::needsPassword, {}});
    ++m_connection;  // nothing more of this connection is read
    m_link.close();
}

void ProjectorClient::greet(const std::string& line) {
    if (!line.starts_with("PJLINK")) return;
    if (line.find("ERRA") != std::string::npos) {
        refused();
        return;
    }
    m_greeted = true;
    const auto greeting = ConsoleAuth::parseGreeting(line);
    if (!greeting || greeting->kind != ConsoleAuth::Greeting::Kind::pjlinkSecured) {
        greeted({});
        return;
    }
    const std::uint64_t connection = m_connection;
    // Known this run: answered at once; else the keychain is read (a failure reads as no password).
    m_password.fetch([this, connection, greeting = *greeting](std::optional<std::string> password) {
        // An answer for a connection since closed is dropped.
        if (connection == m_connection) {
            if (password)
                greeted(ConsoleAuth::prefix(greeting, "", *password).value_or(""));
            else
                setStatus({Status::Kind::needsPassword, {}});
        }
        if (password) Keychain::wipeSecret(*password);
    });
}

void ProjectorClient::greeted(const std::string& prefix) {
    m_authPrefix = prefix;
    setStatus({Status::Kind::connected, {}});
    // What was read and is not due again is not asked again: a projector that closes every connection
    // after a command or a few would otherwise never see the end of the queue.
    for (const auto* list : {&PJLink::infoCommands, &PJLink::pollCommands})
        for (const auto& command : *list)
            if (!m_read.contains(command)) enqueueOnce(command);
    pump();
}

void ProjectorClient::enqueueOnce(const std::string& body) {
    if (std::find(m_queue.begin(), m_queue.end(), body) == m_queue.end()) m_queue.push_back(body);
}

void ProjectorClient::pump() {
    if (m_inFlight || !m_greeted || m_status.kind != Status::Kind::connected || !m_link || m_queue.empty()) return;
    const std::string body = m_queue.front();
    m_queue.pop_front();
    m_inFlight = body;
    const std::string message = m_authPrefix + PJLink::command(body, 1);
    m_link->send(QByteArray::fromStdString(message));
    // The prefix goes before the first command of a connection only.
    m_authPrefix.clear();
    m_options.timers->cancel(m_timeout);
    m_timeout = m_options.timers->after(m_options.replyTimeout, [this, body] {
        m_timeout = 0;
        if (m_inFlight != body) return;
        m_inFlight.reset();
        pump();
    });
}

void ProjectorClient::send(const std::string& body) {
    m_queue.push_back(body);
    pump();
    for (const auto& command : readBack) enqueueOnce(command);
    if (m_status.kind != Status::Kind::connected && !m_link) open();
}

void ProjectorClient::setPassword(const std::string& password) {
    // The new connection greets with this password whatever the keychain makes of it.
    m_password.set(password, [this](bool) { emit passwordNotKeptChanged(); });
    m_link.close();
    open();
}
