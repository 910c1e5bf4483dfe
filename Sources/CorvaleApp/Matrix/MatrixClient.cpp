#include "Matrix/MatrixClient.h"

#include <QPointer>

#include <algorithm>
#include <utility>
#include <vector>

#include "Console/Telnet.h"
#include "Foundation/HostPort.h"
#include "Foundation/Text.h"
#include "Matrix/MatrixCommands.h"
#include "Platform/DeviceSecret.h"
#include "Platform/Keychain.h"
#include "Power/PowerReplies.h"

namespace {

bool rejects(const std::string& line) {
    const std::string lower = Text::lowercasedUnicode(line);
    for (const std::string_view word : {"incorrect", "invalid", "denied"})
        if (lower.find(word) != std::string::npos) return true;
    return false;
}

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
      m_password(this, DeviceSecret::matrix) {
    if (!m_options.timers) m_options.timers = Timers::system();
}

MatrixClient::~MatrixClient() {
    m_options.timers->cancel(m_pollTimer);
    closeLink();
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
    closeLink();
    setStatus(Status{});
}

void MatrixClient::open() {
    const auto endpoint = HostPort::split(m_config->host, Matrix::port(m_config->brand));
    ++m_connection;
    m_cutter.clear();
    m_refusals = {};
    m_loggedIn = false;
    m_sentUser = false;
    m_awaitingSecret = false;
    if (m_promptAnswer) Keychain::wipeSecret(*m_promptAnswer);
    m_promptAnswer.reset();
    m_promptsAnswered = 0;
    m_sentPassword = false;
    m_quietOver = false;
    m_answered = false;
    m_linkUp = false;
    StreamLink::Options options;
    options.connectTimeout = m_options.connectTimeout;
    m_link.open(QString::fromStdString(endpoint.host), endpoint.port, options);
}

void MatrixClient::closeLink() {
    m_link.close();
    m_linkUp = false;
    m_options.timers->cancel(std::exchange(m_settleTimer, 0));
    m_held.clear();
}

void MatrixClient::linkState(int value) {
    const auto state = StreamLink::State(value);
    switch (state) {
    case StreamLink::State::connected:
        m_linkUp = true;
        later(m_options.loginQuiet, [this] {
            if (!m_loggedIn && !m_sentUser) ready();
        });
        break;
    case StreamLink::State::failed: {
        if (refusedAtClose()) return reject();
        // A connection that was up and then broke reads as closed, as an end of the stream does.
        const QString message =
            m_linkUp ? closedText : QString::fromStdString(m_config->host) + QStringLiteral(": ") + m_link->errorText();
        closeLink();
        setStatus(Status{Status::Kind::failed, message});
        break;
    }
    case StreamLink::State::closed:
        if (refusedAtClose()) return reject();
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

void MatrixClient::send(const std::string& text) {
    // No command is typed while a prompt is being judged: it would go in as the answer.
    if (!m_settleTimer) answer(text);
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
    data.insert(0, std::exchange(m_held, std::string()));

    if (!m_loggedIn || loginUnproven()) {
        // The whole unread text, the unfinished line with this chunk, is looked at for a login prompt; what
        // came with a prompt is not read.
        const std::string text = Text::validUtf8(std::string(m_cutter.buffered()) + data);
        if (const auto asked = Power::prompt(text)) {
            if (!m_sentPassword) {
                m_cutter.clear();
                answerPrompt(*asked == Power::Prompt::password);
                return;
            }
            // After the password a prompt counts only when it ends what the switcher sent: it is held
            // unread until nothing more has come for a moment.
            m_held = std::move(data);
            if (m_held.size() > m_cutter.limit()) m_held.erase(0, m_held.size() - m_cutter.limit());
            settle();
            return;
        }
        // The text went on past the prompt: it was none.
        m_options.timers->cancel(std::exchange(m_settleTimer, 0));
    }

    const Matrix::State before = m_state;
    for (const std::string& line : m_cutter.feed(data))
        if (!readLine(line)) break;
    if (m_state != before) emit changed();
    // The quiet time after the password ended while a prompt was judged, and the text went on.
    if (!m_loggedIn && m_quietOver && m_link) ready();
}

// A prompt answered and no reply of the switcher's own read since: what it says may still be about the login.
bool MatrixClient::loginUnproven() const { return m_sentUser && (!m_loggedIn || !m_answered); }

// The switcher hung up on a refusal, or on a prompt that asked again: that is its answer to the login.
bool MatrixClient::refusedAtClose() const {
    if (!m_config || !loginUnproven()) return false;
    const std::string text = Text::validUtf8(std::string(m_cutter.buffered()) + m_held);
    return Power::prompt(text) || rejects(text);
}

// False when the line ended the connection.
bool MatrixClient::readLine(const std::string& line) {
    // A refusal counts until the switcher has answered a command: many take a second or two over a wrong
    // password, and speak after the login was taken as done.
    if (loginUnproven() && rejects(line)) {
        reject();
        return false;
    }
    std::optional<Matrix::PendingName> pending;
    if (m_config->brand == Matrix::Brand::extron && !m_pendingNames.empty() && !Text::trimmed(line).empty() &&
        !extronReply(line)) {
        pending = m_pendingNames.front();
        m_pendingNames.pop_front();
    }
    if (m_loggedIn && !m_answered) {
        // Only a line the switcher's own syntax reads is a reply: an echo or a banner line is none.
        const Matrix::State before = m_state;
        Matrix::apply(m_config->brand, line, m_state, pending);
        m_answered = m_state != before;
        return true;
    }
    Matrix::apply(m_config->brand, line, m_state, pending);
    return true;
}

void MatrixClient::settle() {
    m_options.timers->cancel(m_settleTimer);
    m_settleTimer = m_options.timers->after(m_options.promptSettle, [self = QPointer(this), connection = m_connection] {
        if (self && self->m_connection == connection && self->m_link) self->settled();
    });
}

// The prompt after the password stood: before the login was taken as done it is answered again (at most a
// few prompts per connection); after it, the switcher has turned the login down.
void MatrixClient::settled() {
    m_settleTimer = 0;
    const auto asked = Power::prompt(Text::validUtf8(std::string(m_cutter.buffered()) + m_held));
    m_held.clear();
    m_cutter.clear();
    if (!asked) return;
    if (m_loggedIn) return reject();
    m_quietOver = false;
    answerPrompt(*asked == Power::Prompt::password);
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

void MatrixClient::answerPrompt(bool password) {
    // A switcher that keeps asking is refusing the login: answering on would only try the same password
    // again and again, which can lock the account.
    if (++m_promptsAnswered > promptLimit) return reject();
    m_sentUser = true;
    if (!password) {
        answer(m_config->user + "\r\n");
        return;
    }
    m_sentPassword = true;
    // A prompt again on this connection gets the same answer, without asking the keychain again.
    if (m_promptAnswer) return sendPassword(*m_promptAnswer);
    if (m_awaitingSecret) return;  // the answer to the first prompt is on its way
    m_awaitingSecret = true;
    // Known this run: answered at once; else the keychain is read (a failure answers as none stored).
    m_password.fetch([this, connection = m_connection](std::optional<std::string> password) {
        if (connection != m_connection || !m_link) return;
        m_awaitingSecret = false;
        m_promptAnswer = password.value_or(std::string());
        if (password) Keychain::wipeSecret(*password);
        sendPassword(*m_promptAnswer);
    });
}

void MatrixClient::sendPassword(const std::string& password) {
    answer(password + "\r\n");
    later(m_options.passwordQuiet, [this] {
        if (m_loggedIn) return;
        // A prompt being judged decides when it settles.
        if (m_settleTimer)
            m_quietOver = true;
        else
            ready();
    });
}

// ---- logged in: polling

void MatrixClient::ready() {
    m_loggedIn = true;
    m_quietOver = false;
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
    if (!m_config || !m_loggedIn) return;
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
    send(Matrix::route(m_config->brand, input, output, m_state.lightwareV1.value_or(false)));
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
    if (!text) return;
    send(*text);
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
