#include "Matrix/MatrixClient.h"

#include <QPointer>

#include <algorithm>
#include <utility>
#include <vector>

#include "Console/Telnet.h"
#include "Foundation/HostPort.h"
#include "Foundation/Text.h"
#include "Matrix/MatrixCommands.h"
#include "Matrix/MatrixLogin.h"
#include "Platform/DeviceSecret.h"
#include "Platform/Keychain.h"

namespace {

// An Extron's answers to the status queries, to a route and to a preset. A name query is answered by a
// line of any other form, so only such a line takes the oldest pending name: the replies of the polls that
// run while the names are asked for would otherwise take names in their place and shift every later one.
bool extronReply(const std::string& line) {
    const std::vector<std::string> tokens = Text::words(Text::trimmedAll(line), " ");
    if (tokens.empty()) return false;
    const auto digits = [](std::string_view s) { return Text::isAsciiDigits(s); };
    const auto tagged = [&](std::string_view s, std::string_view tag) {
        return s.starts_with(tag) && digits(s.substr(tag.size()));
    };
    const std::string& first = tokens.front();
    // "V12X8 A12X8": the sizes.
    if (const auto x = first.find('X'); first.starts_with('V') && x != std::string::npos &&
                                         digits(std::string_view(first).substr(1, x - 1)) &&
                                         digits(std::string_view(first).substr(x + 1)))
        return true;
    // "Out7 In3 All": a route.
    if (tokens.size() >= 2 && tagged(tokens[0], "Out") && tagged(tokens[1], "In")) return true;
    // "2 1 1 4 Vid": the ties.
    if (tokens.size() >= 2 && (tokens.back() == "Vid" || tokens.back() == "All") &&
        std::all_of(tokens.begin(), tokens.end() - 1, digits))
        return true;
    // "Rpr05", "Spr05": a preset recalled or stored.
    return tokens.size() == 1 && (tagged(first, "Rpr") || tagged(first, "Spr"));
}

}  // namespace

MatrixClient::MatrixClient(QObject* parent) : MatrixClient(Options{}, parent) {}

MatrixClient::MatrixClient(Options options, QObject* parent)
    : QObject(parent), m_options(std::move(options)),
      m_link(this, [this](StreamLink::State state) { linkState(int(state)); },
             [this](const QByteArray& bytes) { handleBytes(bytes); }),
      m_login(Matrix::loginRules()),
      m_password(this, DeviceSecret::matrix) {
    if (!m_options.timers) m_options.timers = Timers::system();
}

MatrixClient::~MatrixClient() {
    m_options.timers->cancel(m_pollTimer);
    closeLink();
    if (m_promptAnswer) Keychain::wipeSecret(*m_promptAnswer);
}

void MatrixClient::setStatus(Status status) {
    if (m_status == status) return;
    m_status = std::move(status);
    emit changed();
}

void MatrixClient::setConfig(Config config) {
    if (m_config == config) return;
    m_config = std::move(config);
    followHost();
    emit changed();
}

// The password is the host's, as typed in the set-up (port included).
void MatrixClient::followHost() { m_password.setAccount(m_config ? m_config->host : std::string()); }

// ---- connecting

void MatrixClient::connectTo(const Config& config) {
    disconnect();
    m_config = config;
    followHost();
    m_status = Status{Status::Kind::connecting, {}};
    m_state = Matrix::State{};
    m_namesFetched = false;
    m_pendingNames.clear();
    open();
    emit changed();
}

void MatrixClient::disconnect() {
    ++m_connection;
    m_options.timers->cancel(m_pollTimer);
    m_pollTimer = 0;
    m_options.timers->cancel(std::exchange(m_reconnectTimer, 0));
    closeLink();
    setStatus(Status{});
}

void MatrixClient::open() {
    ++m_connection;
    m_openedAt = m_options.timers->now();
    m_cutter.clear();
    m_refusals = {};
    m_login.reset();
    m_announced = false;
    m_linkUp = false;
    if (m_promptAnswer) Keychain::wipeSecret(*m_promptAnswer);
    m_promptAnswer.reset();
    // The password is in hand before the switcher can ask for it, so that a prompt is answered at once and
    // the quiet second after it runs from when it went out. Known this run: at once; else the keychain is
    // read (a failure answers as none stored).
    m_password.fetch([this, connection = m_connection](std::optional<std::string> password) {
        if (connection != m_connection || !m_config) return;
        m_promptAnswer = password.value_or(std::string());
        if (password) Keychain::wipeSecret(*password);
        const auto endpoint = HostPort::split(m_config->host, Matrix::port(m_config->brand));
        StreamLink::Options options;
        options.connectTimeout = m_options.connectTimeout;
        m_link.open(QString::fromStdString(endpoint.host), endpoint.port, options);
    });
}

void MatrixClient::closeLink() {
    m_link.close();
    m_linkUp = false;
    m_loginTimer.stop();
    m_held.clear();
    m_waiting.clear();
}

void MatrixClient::linkState(int value) {
    const auto state = StreamLink::State(value);
    switch (state) {
    case StreamLink::State::connected:
        m_linkUp = true;
        follow(m_login.connected(m_options.timers->now()));
        break;
    case StreamLink::State::failed: {
        // A switcher that turns the login down and hangs up has refused it, whatever the socket says.
        if (m_login.closed(m_options.timers->now()).state == TelnetLogin::State::refused) return reject();
        // A connection that was up and then broke reads as closed, as an end of the stream does.
        const QString message =
            m_linkUp ? closedText : QString::fromStdString(m_config->host) + QStringLiteral(": ") + m_link->errorText();
        closeLink();
        setStatus(Status{Status::Kind::failed, message});
        break;
    }
    case StreamLink::State::closed:
        if (m_login.closed(m_options.timers->now()).state == TelnetLogin::State::refused) return reject();
        closeLink();
        setStatus(Status{Status::Kind::failed, closedText});
        break;
    default: break;
    }
}

// Runs `action` after `delay` while the connection that asked is the current one and still open.
void MatrixClient::later(std::chrono::milliseconds delay, std::function<void()> action) {
    m_options.timers->after(delay, [self = QPointer(this), connection = m_connection, action = std::move(action)] {
        if (self && self->m_connection == connection && self->m_link) action();
    });
}

bool MatrixClient::send(const std::string& text) {
    if (!m_link) return true;
    // No command is typed at a login prompt, nor while what the switcher said is being judged: it would go
    // in as the answer. It waits, and goes out once the login stands.
    if (!m_login.mayCommand()) {
        if (m_waiting.size() >= waitingLimit) {
            m_state.lastError = tooManyWaitingText;
            emit changed();
            return false;
        }
        m_waiting.push_back(text);
        return true;
    }
    answer(text);
    return true;
}

void MatrixClient::answer(const std::string& text) {
    if (m_link) m_link->send(QByteArray::fromStdString(text));
}

// ---- receiving

void MatrixClient::handleBytes(const QByteArray& bytes) {
    if (!m_config) return;
    std::string data;
    if (Matrix::isTelnet(m_config->brand)) {
        const auto* begin = reinterpret_cast<const std::uint8_t*>(bytes.constData());
        const auto filtered = Telnet::filter(std::vector<std::uint8_t>(begin, begin + bytes.size()), m_refusals);
        if (!filtered.replies.empty())
            answer(std::string(reinterpret_cast<const char*>(filtered.replies.data()), filtered.replies.size()));
        data.assign(reinterpret_cast<const char*>(filtered.data.data()), filtered.data.size());
    } else {
        data = bytes.toStdString();
    }
    const TelnetLogin::Step step = m_login.received(data, m_options.timers->now());
    if (step.answer != TelnetLogin::Answer::none || (step.changed && step.state == TelnetLogin::State::refused)) {
        // What came with a prompt, or with a refusal, is not read.
        m_held.clear();
        m_cutter.clear();
        return follow(step);
    }
    if (step.state == TelnetLogin::State::settling) {
        // A prompt or refusal words said last are held unread until they are judged.
        m_held += data;
        if (m_held.size() > m_cutter.limit()) m_held.erase(0, m_held.size() - m_cutter.limit());
        return follow(step);
    }
    data.insert(0, std::exchange(m_held, std::string()));
    if (readData(data)) return follow(m_login.commandAnswered(m_options.timers->now()));
    follow(step);
}

// Reads received text into the state; tells whether a line of it answered a command of an unproven login.
bool MatrixClient::readData(const std::string& data) {
    const Matrix::State before = m_state;
    // Until the login is proven, the first line the switcher's own syntax reads is the answer that proves it:
    // an echo or a banner line is none.
    const bool awaitingAnswer = m_login.loggedIn() && !m_login.proven();
    bool answered = false;
    for (const std::string& line : m_cutter.feed(data)) answered = readLine(line, awaitingAnswer && !answered) || answered;
    if (m_state != before) emit changed();
    return answered;
}

// Reads one line into the state; when asked, tells whether the line changed it.
bool MatrixClient::readLine(const std::string& line, bool tell) {
    std::optional<Matrix::PendingName> pending;
    if (m_config->brand == Matrix::Brand::extron && !m_pendingNames.empty() && !Text::trimmed(line).empty() &&
        !extronReply(line)) {
        pending = m_pendingNames.front();
        m_pendingNames.pop_front();
    }
    if (!tell) {
        Matrix::apply(m_config->brand, line, m_state, pending);
        return false;
    }
    const Matrix::State before = m_state;
    Matrix::apply(m_config->brand, line, m_state, pending);
    return m_state != before;
}

// Does what the login judge said: answers a prompt, ends a refused connection, or, once the login stands,
// lets polling and the commands that waited go out; and waits for the judge's next moment.
void MatrixClient::follow(const TelnetLogin::Step& step) {
    if (step.answer == TelnetLogin::Answer::user) answer(m_config->user + "\r\n");
    if (step.answer == TelnetLogin::Answer::password) answer(m_promptAnswer.value_or(std::string()) + "\r\n");
    if (step.answer != TelnetLogin::Answer::none) {
        m_held.clear();
        m_cutter.clear();
    }
    if (step.changed && step.state == TelnetLogin::State::refused) return reject();
    if (step.changed && step.state == TelnetLogin::State::loggedOut) return reconnect();
    m_loginTimer.at(*m_options.timers, m_login.nextDeadline(), [this, connection = m_connection] {
        if (m_connection == connection && m_link) follow(m_login.tick(m_options.timers->now()));
    });
    // What came while the judge settled is read once it has decided, not with the next chunk.
    if (!m_held.empty() && m_login.state() != TelnetLogin::State::settling &&
        readData(std::exchange(m_held, std::string())))
        return follow(m_login.commandAnswered(m_options.timers->now()));
    if (!m_login.mayCommand()) return;
    for (const std::string& text : std::exchange(m_waiting, {})) answer(text);
    if (!m_announced) {
        m_announced = true;
        ready();
    }
}

void MatrixClient::reject() {
    // The next connect asks the keychain again rather than repeat what the switcher turned down.
    m_password.forget();
    // Polling waits for new login data: each poll would type its commands at the login prompt.
    m_options.timers->cancel(std::exchange(m_pollTimer, 0));
    closeLink();
    m_cutter.clear();
    setStatus(Status{Status::Kind::needsLogin, rejectedText});
}

// The switcher logged the session out, or left its login unanswered: a new connection logs in again, at
// once when the last one was asked for a reconnect delay ago, else once it has been.
void MatrixClient::reconnect() {
    m_options.timers->cancel(std::exchange(m_pollTimer, 0));
    closeLink();
    // The answers to names asked for on the ended connection will not come: they are asked for again.
    if (!m_pendingNames.empty()) {
        m_pendingNames.clear();
        m_namesFetched = false;
    }
    setStatus(Status{Status::Kind::connecting, {}});
    const std::chrono::milliseconds wait = m_openedAt + m_options.reconnectDelay - m_options.timers->now();
    m_reconnectTimer = m_options.timers->after(wait, [self = QPointer(this), connection = m_connection] {
        if (!self || self->m_connection != connection) return;
        self->m_reconnectTimer = 0;
        self->open();
    });
}

// ---- logged in: polling

void MatrixClient::ready() {
    setStatus(Status{Status::Kind::connected, {}});
    m_options.timers->cancel(m_pollTimer);
    pollTick(m_connection);
}

void MatrixClient::pollTick(std::uint64_t connection) {
    m_pollTimer = 0;
    refresh();
    m_pollTimer = m_options.timers->after(m_options.pollInterval, [self = QPointer(this), connection] {
        if (self && self->m_connection == connection) self->pollTick(connection);
    });
}

void MatrixClient::refresh() {
    if (!m_config || !m_login.loggedIn()) return;
    const Matrix::Brand brand = m_config->brand;
    for (const std::string& text : Matrix::statusQueries(brand, m_state.lightwareV1)) send(text);

    if (brand == Matrix::Brand::kramer || (brand == Matrix::Brand::lightware && m_state.lightwareV1 == true)) {
        for (std::int64_t output = 1; output <= m_state.outputs; ++output)
            if (const auto text = Matrix::perOutput(brand, output)) send(*text);
    }

    if (brand == Matrix::Brand::lightware && !m_state.lightwareV1 && m_state.outputs == 0) {
        later(m_options.lightwareProbe, [this] {
            if (m_state.outputs != 0) return;
            if (m_state.lightwareV1 != true) {
                m_state.lightwareV1 = true;
                emit changed();
            }
        });
    }

    if (brand == Matrix::Brand::extron && !m_namesFetched && m_state.inputs > 0 && m_state.outputs > 0) {
        m_namesFetched = true;
        m_pendingNames.clear();
        for (std::int64_t i = 1; i <= m_state.inputs; ++i) m_pendingNames.push_back({true, i});
        for (std::int64_t o = 1; o <= m_state.outputs; ++o) m_pendingNames.push_back({false, o});
        auto texts = std::make_shared<std::vector<std::string>>(Matrix::extronNames(m_state.inputs, m_state.outputs));
        sendNames(m_connection, std::move(texts), 0);
    }
}

void MatrixClient::sendNames(std::uint64_t connection, std::shared_ptr<std::vector<std::string>> texts, std::size_t next) {
    if (connection != m_connection || next >= texts->size()) return;
    send((*texts)[next]);
    if (next + 1 >= texts->size()) return;
    m_options.timers->after(m_options.nameGap, [self = QPointer(this), connection, texts, next] {
        if (self) self->sendNames(connection, texts, next + 1);
    });
}

// ---- commands

void MatrixClient::route(std::int64_t input, std::int64_t output) {
    if (!m_config) return;
    if (!send(Matrix::route(m_config->brand, input, output, m_state.lightwareV1.value_or(false)))) return;
    m_state.routes[output] = input;
    emit changed();
    const std::uint64_t connection = m_connection;
    m_options.timers->after(m_options.routeSettle, [self = QPointer(this), connection] {
        if (self && self->m_connection == connection) self->refresh();
    });
}

void MatrixClient::recall(std::int64_t preset) {
    if (!m_config) return;
    const auto text = Matrix::recallPreset(m_config->brand, preset);
    if (!text || !send(*text)) return;
    const std::uint64_t connection = m_connection;
    m_options.timers->after(m_options.recallSettle, [self = QPointer(this), connection] {
        if (self && self->m_connection == connection) self->refresh();
    });
}

void MatrixClient::save(std::int64_t preset) {
    if (!m_config) return;
    if (const auto text = Matrix::savePreset(m_config->brand, preset)) send(*text);
}

// ---- login data and labels

void MatrixClient::setLogin(const std::string& user, const std::string& password) {
    if (!m_config) return;
    Config copy = *m_config;
    copy.user = user;
    // The new connection answers with this password whatever the keychain makes of it.
    m_password.set(password, [this](bool) { emit changed(); });
    connectTo(copy);
}

void MatrixClient::readPassword(std::function<void(std::string)> done) {
    if (!m_config) return done(std::string());
    m_password.fetch([done = std::move(done)](std::optional<std::string> password) {
        done(password.value_or(std::string()));
    });
}

std::string MatrixClient::inputName(std::int64_t input) const {
    if (m_config) {
        if (const auto label = m_config->inputLabels.find(input); label != m_config->inputLabels.end()) return label->second;
    }
    if (const auto name = m_state.inputNames.find(input); name != m_state.inputNames.end() && !name->second.empty())
        return name->second;
    return "Input " + Text::formatInt(input);
}

std::string MatrixClient::outputName(std::int64_t output) const {
    if (m_config) {
        if (const auto label = m_config->outputLabels.find(output); label != m_config->outputLabels.end())
            return label->second;
    }
    if (const auto name = m_state.outputNames.find(output); name != m_state.outputNames.end() && !name->second.empty())
        return name->second;
    return "Output " + Text::formatInt(output);
}

std::int64_t MatrixClient::inputs() const {
    const std::optional<std::int64_t> picked = m_config ? m_config->inputsOverride : std::nullopt;
    return std::max({picked.value_or(0), m_state.inputs, picked ? std::int64_t(0) : m_state.outputs, std::int64_t(1)});
}
