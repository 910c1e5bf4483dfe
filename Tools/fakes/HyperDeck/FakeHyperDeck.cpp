#include "HyperDeck/FakeHyperDeck.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cstdio>

namespace {

// Bounds on what one client may leave unfinished: a line without its end, a multiline command without
// its blank line.
constexpr qsizetype maxLine = 64 * 1024;
constexpr qsizetype maxBodyLines = 64;

QByteArray text(const std::string& s) { return QByteArray::fromStdString(s); }
QByteArray flag(bool on) { return on ? "true" : "false"; }

// Every line the deck sends ends in CR LF.
QByteArray line(const QByteArray& s) { return s + "\r\n"; }

// A response that carries parameters: "code text:", one "name: value" line each, a blank line.
QByteArray block(int code, const QByteArray& title, const std::vector<std::pair<QByteArray, QByteArray>>& params) {
    QByteArray out = line(QByteArray::number(code) + ' ' + title + ':');
    for (const auto& [key, value] : params) out += line(key + ": " + value);
    return out + "\r\n";
}

const QByteArray ok = line("200 ok");

enum Failure {
    syntaxError = 100,
    unsupportedParameter = 101,
    invalidValue = 102,
    timelineEmpty = 107,
    outOfRange = 109,
    remoteControlDisabled = 111,
};

QByteArray failure(int code) {
    const char* words = "syntax error";
    switch (code) {
    case unsupportedParameter: words = "unsupported parameter"; break;
    case invalidValue: words = "invalid value"; break;
    case timelineEmpty: words = "timeline empty"; break;
    case outOfRange: words = "out of range"; break;
    case remoteControlDisabled: words = "remote control disabled"; break;
    default: code = syntaxError;
    }
    return line(QByteArray::number(code) + ' ' + words);
}

// The commands the deck takes, the parameters each accepts, and whether it changes the deck (and so is
// refused while remote control is off).
struct Command {
    QStringList parameters;
    bool changesDeck = false;
};

const std::map<QString, Command>& commandTable() {
    static const std::map<QString, Command> table{
        {"device info", {}},
        {"transport info", {}},
        {"slot info", {{"slot id"}}},
        {"slot select", {{"slot id", "video format"}, true}},
        {"clips get", {{"version"}}},
        {"clips count", {}},
        {"play", {{"speed", "loop", "single clip", "clip id"}, true}},
        {"stop", {{}, true}},
        {"record", {{"name"}, true}},
        {"preview", {{"enable"}, true}},
        {"goto", {{"clip id", "clip", "timeline", "timecode", "slot id"}, true}},
        {"remote", {{"enable", "override"}}},
        {"notify", {{"transport", "slot", "remote", "configuration"}}},
        {"ping", {}},
        {"quit", {}},
        {"watchdog", {{"period"}}},
    };
    return table;
}

using Params = std::vector<std::pair<QString, QString>>;
using Parsed = std::pair<Params, int>;  // as in the class

// The parameters of the single-line form, "name: value name: value ...". Parameter names may hold spaces
// ("single clip") and so may a last value ("record: name: Take 2"), so a value runs up to the next name
// the command knows.
Parsed parseInline(const QStringList& names, const QString& rest) {
    Parsed out;
    qsizetype at = 0;
    while (at < rest.size()) {
        QString name;
        for (const QString& candidate : names)
            if (rest.mid(at).startsWith(candidate + QLatin1Char(':')) && candidate.size() > name.size()) name = candidate;
        if (name.isEmpty()) {
            out.second = rest.indexOf(QLatin1Char(':'), at) >= 0 ? unsupportedParameter : syntaxError;
            return out;
        }
        at += name.size() + 1;
        qsizetype end = rest.size();
        for (const QString& next : names) {
            const qsizetype found = rest.indexOf(QLatin1Char(' ') + next + QLatin1Char(':'), at);
            if (found >= 0 && found < end) end = found;
        }
        const QString value = rest.mid(at, end - at).trimmed();
        if (value.contains(QLatin1String(": "))) {  // a name the command does not know
            out.second = unsupportedParameter;
            return out;
        }
        out.first.emplace_back(name, value);
        at = end + 1;
    }
    return out;
}

// The parameters of the multiline form, one "name: value" line each.
Parsed parseBody(const QStringList& names, const QStringList& body) {
    Parsed out;
    for (const QString& entry : body) {
        const qsizetype colon = entry.indexOf(QLatin1Char(':'));
        if (colon < 0) {
            out.second = syntaxError;
            return out;
        }
        const QString name = entry.left(colon).trimmed();
        if (!names.contains(name)) {
            out.second = unsupportedParameter;
            return out;
        }
        out.first.emplace_back(name, entry.mid(colon + 1).trimmed());
    }
    return out;
}

std::optional<bool> flagValue(const QString& value) {
    if (value == QLatin1String("true")) return true;
    if (value == QLatin1String("false")) return false;
    return std::nullopt;
}

std::optional<int> number(const QString& value) {
    bool good = false;
    const int n = value.toInt(&good);
    if (!good) return std::nullopt;
    return n;
}

bool relative(const QString& value) { return value.startsWith(QLatin1Char('+')) || value.startsWith(QLatin1Char('-')); }

}  // namespace

FakeHyperDeck::FakeHyperDeck() : FakeHyperDeck(Setup{}, Knobs{}) {}

FakeHyperDeck::FakeHyperDeck(Setup setup) : FakeHyperDeck(std::move(setup), Knobs{}) {}

FakeHyperDeck::FakeHyperDeck(Setup setup, Knobs knobs, QObject* parent)
    : QObject(parent), m_setup(std::move(setup)), m_knobs(knobs) {
    if (m_setup.clips.empty())
        m_setup.clips = {{"Intro.mov", "00:00:00:00", "00:01:00:00"},
                         {"Interview.mov", "00:01:00:00", "00:25:10:12"},
                         {"Outro.mov", "00:26:10:12", "00:00:45:00"}};
    if (m_setup.mediaSlots.empty())
        m_setup.mediaSlots = {{1, {{"status", "mounted"}, {"volume name", "Media 1"}, {"recording time", "7260"}}},
                         {2, {{"status", "mounted"}, {"volume name", "Media 2"}, {"recording time", "120"}}}};
    m_setup.timecodeRate = std::max(m_setup.timecodeRate, 1);
    m_frame = frames(QString::fromStdString(m_setup.timecode)).value_or(0);
    m_server = new QTcpServer(this);
    connect(m_server, &QTcpServer::newConnection, this, [this] { accept(); });
}

FakeHyperDeck::~FakeHyperDeck() {
    for (Client* client : m_clients) {
        client->socket->disconnect(this);
        client->socket->abort();
        delete client;
    }
}

bool FakeHyperDeck::listen(const QHostAddress& address, quint16 port) {
    if (!address.isLoopback()) return false;
    return m_server->listen(address, port);
}

quint16 FakeHyperDeck::port() const { return m_server->serverPort(); }

void FakeHyperDeck::accept() {
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        auto* client = new Client;
        client->socket = socket;
        m_clients.push_back(client);
        connect(socket, &QTcpSocket::readyRead, this, [this, client] { read(*client); });
        connect(socket, &QTcpSocket::disconnected, this, [this, client] {
            std::erase(m_clients, client);
            client->socket->deleteLater();
            delete client;
        });
        reply(*client, block(500, "connection info", {{"protocol version", "1.11"}, {"model", text(m_setup.model)}}));
    }
}

void FakeHyperDeck::reply(Client& client, const QByteArray& bytes) {
    if (m_knobs.holdReplies)
        client.held += bytes;
    else
        client.socket->write(bytes);
}

void FakeHyperDeck::release() {
    for (Client* client : m_clients) client->socket->write(std::exchange(client->held, {}));
}

void FakeHyperDeck::notify(bool Client::*wants, const std::function<QByteArray(const Client&)>& build) {
    for (Client* client : m_clients)
        if (client->*wants) reply(*client, build(*client));
}

QByteArray FakeHyperDeck::transportInfo(int code) const {
    const QByteArray tc = timecode(m_frame);
    return block(code, "transport info",
                 {{"status", text(m_status)}, {"speed", QByteArray::number(m_speed)}, {"slot id", QByteArray::number(m_slot)},
                  {"clip id", QByteArray::number(m_clip)}, {"single clip", flag(m_singleClip)}, {"display timecode", tc},
                  {"timecode", tc}, {"video format", text(m_setup.videoFormat)}, {"loop", flag(m_loop)}});
}

QByteArray FakeHyperDeck::slotInfo(int code, int slot) const {
    std::vector<std::pair<QByteArray, QByteArray>> params{{"slot id", QByteArray::number(slot)}};
    const auto it = m_setup.mediaSlots.find(slot);
    if (it == m_setup.mediaSlots.end())
        params.emplace_back("status", "empty");
    else
        for (const auto& [key, value] : it->second) params.emplace_back(text(key), text(value));
    return block(code, "slot info", params);
}

QByteArray FakeHyperDeck::remoteInfo(int code, const Client& client) const {
    return block(code, "remote info", {{"enabled", flag(m_setup.remoteEnabled)}, {"override", flag(client.overriding)}});
}

// Version 1 lines read "id: name start duration"; version 2 lines "id: start duration in out name", the
// name last so that it may hold spaces. A clip here is played whole, from its first frame.
QByteArray FakeHyperDeck::clipList(int version) const {
    QByteArray out = line("205 clips info:") + line("clip count: " + QByteArray::number(qsizetype(m_setup.clips.size())));
    for (std::size_t i = 0; i < m_setup.clips.size(); ++i) {
        const Clip& clip = m_setup.clips[i];
        const int id = static_cast<int>(i + 1);
        const QByteArray prefix = QByteArray::number(id) + ": ";
        if (version == 2)
            out += line(prefix + text(clip.start) + ' ' + text(clip.duration) + ' ' + timecode(clipStart(id)) + ' ' +
                        timecode(clipEnd(id) + 1) + ' ' + text(clip.name));
        else
            out += line(prefix + text(clip.name) + ' ' + text(clip.start) + ' ' + text(clip.duration));
    }
    return out + "\r\n";
}

void FakeHyperDeck::read(Client& client) {
    client.buffer += client.socket->readAll();
    qsizetype lf;
    while (!client.quitting && (lf = client.buffer.indexOf('\n')) >= 0) {
        QByteArray bytes = client.buffer.left(lf);
        client.buffer.remove(0, lf + 1);
        if (bytes.endsWith('\r')) bytes.chop(1);
        if (client.watchdog && client.watchdog->isActive()) client.watchdog->start();  // the client is alive
        const QString received = QString::fromUtf8(bytes);
        if (!received.isEmpty()) m_commands << received;
        take(client, received);
    }
    if (client.buffer.size() > maxLine) {
        client.buffer.clear();
        reply(client, failure(syntaxError));
    }
    // Last: the socket may report its end, and the client go, before this returns.
    if (client.quitting) client.socket->disconnectFromHost();
}

void FakeHyperDeck::take(Client& client, const QString& received) {
    if (client.multiline) {
        if (!received.isEmpty() && client.body.size() < maxBodyLines) {
            client.body << received;
            return;
        }
        const QString name = *std::exchange(client.multiline, std::nullopt);
        const QStringList body = std::exchange(client.body, {});
        if (!received.isEmpty()) return reply(client, failure(syntaxError));  // no blank line in sight
        return dispatch(client, name, [&](const QStringList& names) { return parseBody(names, body); });
    }
    if (received.trimmed().isEmpty()) return;
    const qsizetype colon = received.indexOf(QLatin1Char(':'));
    const QString name = (colon < 0 ? received : received.left(colon)).trimmed();
    const QString rest = colon < 0 ? QString() : received.mid(colon + 1).trimmed();
    if (colon >= 0 && rest.isEmpty()) {  // "name:" opens the multiline form
        client.multiline = name;
        return;
    }
    dispatch(client, name, [&](const QStringList& names) { return parseInline(names, rest); });
}

void FakeHyperDeck::dispatch(Client& client, const QString& name,
                             const std::function<Parsed(const QStringList& names)>& parse) {
    const auto it = commandTable().find(name);
    if (it == commandTable().end()) return reply(client, failure(syntaxError));
    const auto [params, error] = parse(it->second.parameters);
    if (error) return reply(client, failure(error));
    run(client, name, params);
}

void FakeHyperDeck::run(Client& client, const QString& name, const Params& params) {
    std::map<QString, QString> values;
    for (const auto& [key, value] : params) values[key] = value;
    const auto has = [&](const char* key) { return values.count(QString::fromLatin1(key)) > 0; };
    const auto value = [&](const char* key) { return values[QString::fromLatin1(key)]; };
    // Parameters that must read as a flag or a number: one that does not refuses the whole command.
    const auto flagOf = [&](const char* key) { return has(key) ? flagValue(value(key)) : std::nullopt; };
    const auto numberOf = [&](const char* key) { return has(key) ? number(value(key)) : std::nullopt; };
    const auto bad = [&](const char* key, bool isFlag) {
        return has(key) && (isFlag ? !flagOf(key).has_value() : !numberOf(key).has_value());
    };
    const int clipCount = static_cast<int>(m_setup.clips.size());

    if (commandTable().at(name).changesDeck && !m_setup.remoteEnabled && !client.overriding) {
        reply(client, failure(remoteControlDisabled));
        return;
    }

    if (name == "device info") {
        reply(client, block(204, "device info",
                            {{"protocol version", "1.11"}, {"model", text(m_setup.model)}, {"unique id", "7c2e0d0a1b2c"},
                             {"slot count", "2"}, {"software version", "8.0"}, {"name", text(m_setup.name)}}));
    } else if (name == "transport info") {
        reply(client, transportInfo(208));
    } else if (name == "slot info") {
        if (bad("slot id", false)) return reply(client, failure(invalidValue));
        reply(client, slotInfo(202, numberOf("slot id").value_or(m_slot)));
    } else if (name == "slot select") {
        if (params.empty()) return reply(client, failure(syntaxError));
        if (bad("slot id", false)) return reply(client, failure(invalidValue));
        reply(client, ok);
        if (const auto slot = numberOf("slot id")) selectSlot(*slot);
    } else if (name == "clips get") {
        if (m_knobs.clipsAsSlotInfo) return reply(client, slotInfo(502, m_slot));
        const int version = has("version") ? number(value("version")).value_or(0) : 1;
        if (version != 1 && version != 2) return reply(client, failure(invalidValue));
        reply(client, clipList(version));
    } else if (name == "clips count") {
        reply(client, block(214, "clips count", {{"clip count", QByteArray::number(clipCount)}}));
    } else if (name == "play") {
        if (bad("speed", false) || bad("loop", true) || bad("single clip", true) || bad("clip id", false))
            return reply(client, failure(invalidValue));
        if (clipCount == 0) return reply(client, failure(timelineEmpty));
        if (const auto clip = numberOf("clip id"); clip && (*clip < 1 || *clip > clipCount))
            return reply(client, failure(outOfRange));
        if (const auto loop = flagOf("loop")) m_loop = *loop;
        if (const auto single = flagOf("single clip")) m_singleClip = *single;
        if (const auto clip = numberOf("clip id")) cue(*clip);
        reply(client, ok);
        setStatus("play", numberOf("speed").value_or(100));
    } else if (name == "stop") {
        reply(client, ok);
        setStatus("stopped", 0);
    } else if (name == "record") {
        reply(client, ok);
        setStatus("record", 100);
    } else if (name == "preview") {
        if (!has("enable")) return reply(client, failure(syntaxError));
        if (bad("enable", true)) return reply(client, failure(invalidValue));
        reply(client, ok);
        setStatus(*flagOf("enable") ? "preview" : "stopped", 0);
    } else if (name == "goto") {
        if (params.size() != 1) return reply(client, failure(syntaxError));  // one position at a time
        const auto& [key, target] = params.front();
        if (key == "slot id") {
            if (bad("slot id", false)) return reply(client, failure(invalidValue));
            reply(client, ok);
            return selectSlot(*numberOf("slot id"));
        }
        if (clipCount == 0) return reply(client, failure(timelineEmpty));
        if (const QByteArray refused = gotoPosition(key, target); !refused.isEmpty()) return reply(client, refused);
        if (m_status == "preview") m_status = "stopped";  // goto switches the deck to its output
        reply(client, ok);
        notifyTransport();
    } else if (name == "remote") {
        if (params.empty()) return reply(client, remoteInfo(210, client));
        if (bad("enable", true) || bad("override", true)) return reply(client, failure(invalidValue));
        if (const auto overriding = flagOf("override")) client.overriding = *overriding;
        reply(client, ok);
        if (const auto enable = flagOf("enable")) {
            setRemoteEnabled(*enable);
        } else if (client.remote) {
            reply(client, remoteInfo(510, client));
        }
    } else if (name == "notify") {
        if (params.empty())
            return reply(client, block(209, "notify",
                                       {{"transport", flag(client.transport)}, {"slot", flag(client.slot)},
                                        {"remote", flag(client.remote)}, {"configuration", flag(client.configuration)}}));
        for (const char* key : {"transport", "slot", "remote", "configuration"})
            if (bad(key, true)) return reply(client, failure(invalidValue));
        client.transport = flagOf("transport").value_or(client.transport);
        client.slot = flagOf("slot").value_or(client.slot);
        client.remote = flagOf("remote").value_or(client.remote);
        client.configuration = flagOf("configuration").value_or(client.configuration);
        reply(client, ok);
    } else if (name == "ping") {
        reply(client, ok);
    } else if (name == "quit") {
        reply(client, ok);
        client.quitting = true;
    } else if (name == "watchdog") {
        if (!has("period")) return reply(client, failure(syntaxError));
        const auto period = numberOf("period");
        if (!period) return reply(client, failure(invalidValue));
        reply(client, ok);
        if (*period <= 0) {  // monitoring off
            if (client.watchdog) client.watchdog->stop();
            return;
        }
        if (!client.watchdog) {
            client.watchdog = new QTimer(client.socket);
            client.watchdog->setSingleShot(true);
            QTcpSocket* socket = client.socket;
            connect(client.watchdog, &QTimer::timeout, socket, [socket] { socket->disconnectFromHost(); });
        }
        const auto interval = std::min<long long>(static_cast<long long>(*period) * m_knobs.watchdogSecond.count(), INT_MAX);
        client.watchdog->start(std::chrono::milliseconds(interval));
    }
}

// The one position of a goto, as the protocol names it: a clip (by id, or a step from the current one,
// stopping at the first and last), the start or end of the clip or the timeline, a timecode, or a step by
// a duration. Gives the error to answer, or nothing when the playhead moved.
QByteArray FakeHyperDeck::gotoPosition(const QString& key, const QString& target) {
    const int count = static_cast<int>(m_setup.clips.size());
    if (key == "clip id") {
        const auto n = number(target);
        if (!n) return failure(invalidValue);
        if (relative(target)) {
            cue(std::clamp(m_clip + *n, 1, count));
            return {};
        }
        if (*n < 1 || *n > count) return failure(outOfRange);
        cue(*n);
    } else if (key == "clip" || key == "timeline") {
        if (target != "start" && target != "end") return failure(invalidValue);
        if (key == "timeline") m_clip = target == "start" ? 1 : count;
        m_frame = target == "start" ? clipStart(m_clip) : clipEnd(m_clip);
    } else {  // timecode
        const auto at = frames(relative(target) ? target.mid(1) : target);
        if (!at) return failure(invalidValue);
        long long frame = *at;
        if (relative(target)) {
            long long first = clipStart(1), last = clipEnd(1);
            for (int clip = 2; clip <= count; ++clip) {
                first = std::min(first, clipStart(clip));
                last = std::max(last, clipEnd(clip));
            }
            frame = std::clamp(m_frame + (target.startsWith(QLatin1Char('-')) ? -*at : *at), first, last);
        }
        const int clip = clipAt(frame);
        if (clip == 0) return failure(outOfRange);
        m_clip = clip;
        m_frame = frame;
    }
    return {};
}

void FakeHyperDeck::cue(int clip) {
    m_clip = clip;
    m_frame = clipStart(clip);
}

long long FakeHyperDeck::clipStart(int clip) const {
    if (clip < 1 || clip > static_cast<int>(m_setup.clips.size())) return 0;
    return frames(QString::fromStdString(m_setup.clips[std::size_t(clip - 1)].start)).value_or(0);
}

long long FakeHyperDeck::clipEnd(int clip) const {
    if (clip < 1 || clip > static_cast<int>(m_setup.clips.size())) return 0;
    const long long length = frames(QString::fromStdString(m_setup.clips[std::size_t(clip - 1)].duration)).value_or(0);
    return clipStart(clip) + std::max(length, 1LL) - 1;
}

int FakeHyperDeck::clipAt(long long frame) const {
    for (int clip = 1; clip <= static_cast<int>(m_setup.clips.size()); ++clip)
        if (clipStart(clip) <= frame && frame <= clipEnd(clip)) return clip;
    return 0;
}

// Timecode is "HH:MM:SS:FF", non-drop-frame.
std::optional<long long> FakeHyperDeck::frames(const QString& tc) const {
    const QStringList parts = tc.split(QLatin1Char(':'));
    if (parts.size() != 4) return std::nullopt;
    long long fields[4] = {};
    for (int i = 0; i < 4; ++i) {
        const QString& part = parts[i];
        if (part.isEmpty() || part.size() > 2 || !std::all_of(part.begin(), part.end(), [](QChar c) { return c.isDigit(); }))
            return std::nullopt;
        fields[i] = part.toInt();
    }
    if (fields[1] > 59 || fields[2] > 59 || fields[3] >= m_setup.timecodeRate) return std::nullopt;
    return ((fields[0] * 60 + fields[1]) * 60 + fields[2]) * m_setup.timecodeRate + fields[3];
}

QByteArray FakeHyperDeck::timecode(long long frame) const {
    const long long rate = m_setup.timecodeRate;
    frame = std::max(frame, 0LL);
    const long long seconds = frame / rate;
    char out[32];
    std::snprintf(out, sizeof out, "%02lld:%02lld:%02lld:%02lld", seconds / 3600 % 100, seconds / 60 % 60, seconds % 60,
                  frame % rate);
    return out;
}

void FakeHyperDeck::setStatus(const std::string& status, int speed) {
    m_status = status;
    m_speed = speed;
    notifyTransport();
}

void FakeHyperDeck::notifyTransport() {
    notify(&Client::transport, [this](const Client&) { return transportInfo(508); });
}

void FakeHyperDeck::selectSlot(int slot) {
    m_slot = slot;
    notify(&Client::slot, [this, slot](const Client&) { return slotInfo(502, slot); });
    notifyTransport();
}

void FakeHyperDeck::setRemoteEnabled(bool enabled) {
    m_setup.remoteEnabled = enabled;
    notify(&Client::remote, [this](const Client& client) { return remoteInfo(510, client); });
}

void FakeHyperDeck::closeClients() {
    for (Client* client : std::vector<Client*>(m_clients)) client->socket->disconnectFromHost();
}
