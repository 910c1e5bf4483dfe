#include "Relay/WindowsRelayService.h"

#include <QPointer>
#include <QSysInfo>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <memory>

#include "Foundation/Base64.h"
#include "Foundation/JsonRead.h"
#include "Platform/Defaults.h"
#include "Platform/QtText.h"
#include "Platform/SecureRandom.h"
#include "Relay/NetworkRelayTransport.h"
#include "Platform/KeychainQueue.h"
#include "Relay/RelayKeyStore.h"

namespace {

using nlohmann::json;
using Reply = WindowsRelayService::Reply;

// What the user sees when a reply is not the message it should be.
const QString kUnreadableReply = QStringLiteral("The data couldn't be read because it isn't in the correct format.");
// What a PC that reports a failed change says when it gives no words of its own.
const QString kChangeFailed = QStringLiteral("The PC couldn't apply the change.");
const QString kSixDigits = QStringLiteral("Enter the 6-digit code shown on the PC.");
const QString kDidNotCheckOut = QStringLiteral("The PC's reply didn't check out \u2014 not paired.");
const QString kUnusableRelayId =
    QStringLiteral("The PC's relay identifier can't be used by this Mac \u2014 not paired. Update Vantrel Relay on the PC.");
const QString kNoKeyPair = QStringLiteral("Vantrel couldn't make a key for pairing \u2014 not paired.");

std::string_view view(const QByteArray& bytes) { return {bytes.constData(), static_cast<size_t>(bytes.size())}; }
QByteArray bytes(const std::string& s) { return QByteArray::fromStdString(s); }

// The `error` text of an error reply, when the body is one.
std::optional<QString> errorText(const QByteArray& body) {
    if (const auto reply = WindowsRelay::decode<WindowsRelay::ErrorReply>(view(body))) return qs(reply->error);
    return std::nullopt;
}

// Runs `f` on a later turn of the main event loop, while `context` lives.
template <class F>
void later(QObject* context, F f) {
    QTimer::singleShot(0, context, std::move(f));
}

RelayTransport::Peer peerOf(const WindowsRelayService::Relay& relay) {
    return {relay.id, relay.name, relay.host, relay.port};
}

// The pairing code: every numeric character typed, in order; spaces, dashes and the like are dropped.
QString numericCharacters(const QString& typed) {
    QString out;
    for (const char32_t c : typed.toUcs4())
        if (QChar::isNumber(c)) out += QString::fromUcs4(&c, 1);
    return out;
}

}  // namespace

// ---- Stored records

QString WindowsRelayService::encodeRelays(const std::vector<Relay>& relays) {
    json list = json::array();
    for (const auto& r : relays) {
        json o{{"id", r.id.toStdString()}, {"name", r.name.toStdString()}, {"host", r.host.toStdString()}, {"port", r.port}};
        if (r.os) o["os"] = r.os->toStdString();
        if (r.version) o["version"] = r.version->toStdString();
        if (r.otherHosts) {
            json hosts = json::array();
            for (const auto& h : *r.otherHosts) hosts.push_back(h.toStdString());
            o["otherHosts"] = hosts;
        }
        list.push_back(std::move(o));
    }
    return qs(list.dump(-1, ' ', false, json::error_handler_t::replace));
}

std::optional<std::vector<WindowsRelayService::Relay>> WindowsRelayService::decodeRelays(const QByteArray& bytes) {
    using JsonRead::optional;
    using JsonRead::required;
    const auto optionalText = [](const json& o, const char* key) -> std::optional<QString> {
        if (auto text = optional<std::string>(o, key)) return qs(*text);
        return std::nullopt;
    };
    const json list = json::parse(bytes.begin(), bytes.end(), nullptr, /*allow_exceptions=*/false);
    if (!list.is_array()) return std::nullopt;  // a parse error, a number out of range ("5E830"), or no list
    try {
        std::vector<Relay> out;
        for (const auto& o : list) {
            if (!o.is_object()) return std::nullopt;
            Relay r{qs(required<std::string>(o, "id")), qs(required<std::string>(o, "name")),
                    qs(required<std::string>(o, "host")), required<std::int64_t>(o, "port"),
                    optionalText(o, "os"), optionalText(o, "version"), std::nullopt};
            if (const auto others = optional<std::vector<std::string>>(o, "otherHosts")) {
                r.otherHosts.emplace();
                for (const auto& host : *others) *r.otherHosts << qs(host);
            }
            out.push_back(std::move(r));
        }
        return out;
    } catch (const JsonRead::Failure&) {
        return std::nullopt;
    }
}

// ---- Creation

WindowsRelayService::WindowsRelayService(QObject* parent)
    : WindowsRelayService(std::make_unique<NetworkRelayTransport>(), Options{}, parent) {}

WindowsRelayService::WindowsRelayService(std::unique_ptr<RelayTransport> transport, QObject* parent)
    : WindowsRelayService(std::move(transport), Options{}, parent) {}

WindowsRelayService::WindowsRelayService(std::unique_ptr<RelayTransport> transport, Options options, QObject* parent)
    : QObject(parent), m_transport(std::move(transport)), m_options(std::move(options)) {
    if (!m_transport) m_transport = std::make_unique<NetworkRelayTransport>();
    if (!m_options.clock) m_options.clock = [] { return std::chrono::steady_clock::now(); };
    if (!m_options.timers) m_options.timers = Timers::system();
    if (!m_options.random) m_options.random = SecureRandom::bytes;
    if (m_options.macName.isEmpty()) m_options.macName = QSysInfo::machineHostName();
    if (m_options.macName.isEmpty()) m_options.macName = QStringLiteral("Mac");

    if (const auto stored = Defaults::stringValue(QString::fromLatin1(macIdKey))) {
        m_macId = *stored;
    } else {
        m_macId = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
        Defaults::set(QString::fromLatin1(macIdKey), m_macId);
    }
    load();
    // The first pass runs as soon as the event loop turns, then 10 seconds after each pass has ended.
    if (m_options.refreshLoop) startLoop(std::chrono::milliseconds(0));
}

WindowsRelayService::~WindowsRelayService() { m_options.timers->cancel(m_loop); }

void WindowsRelayService::load() {
    const QVariant stored = Defaults::value(QString::fromLatin1(relaysKey));
    QByteArray data;
    if (stored.typeId() == QMetaType::QString)
        data = stored.toString().toUtf8();
    else if (stored.typeId() == QMetaType::QByteArray)
        data = stored.toByteArray();
    else
        return;  // absent (or of a kind no version wrote): no paired PCs, and the value stays as it is
    // A list that does not decode leaves the stored value alone until the next change replaces it.
    const auto relays = decodeRelays(data);
    if (!relays) return;
    m_relays = *relays;
    save();
}

void WindowsRelayService::save() const { Defaults::set(QString::fromLatin1(relaysKey), encodeRelays(m_relays)); }

void WindowsRelayService::publishRelays() {
    save();
    emit relaysChanged();
}

std::chrono::steady_clock::time_point WindowsRelayService::now() const { return m_options.clock(); }

// ---- Reading

const WindowsRelayService::Relay* WindowsRelayService::relay(const QString& relayId) const {
    for (const auto& r : m_relays)
        if (r.id == relayId) return &r;
    return nullptr;
}

RemotePC WindowsRelayService::remotePC(const Relay& relay) const {
    RemotePC pc;
    pc.id = relay.id.toStdString();
    pc.name = relay.name.toStdString();
    const State current = state(relay.id);
    switch (current.kind) {
        case State::Kind::idle: pc.state = RemotePC::State::idle; break;
        case State::Kind::loading: pc.state = RemotePC::State::loading; break;
        case State::Kind::ready: pc.state = RemotePC::State::ready; break;
        case State::Kind::unreachable: pc.state = RemotePC::State::unreachable; break;
    }
    pc.message = current.message.toStdString();
    if (const auto it = m_adapters.find(relay.id); it != m_adapters.end()) pc.adapters = it->second;
    return pc;
}

std::vector<RemotePC> WindowsRelayService::remotePCs() const {
    std::vector<RemotePC> pcs;
    pcs.reserve(m_relays.size());
    for (const auto& r : m_relays) pcs.push_back(remotePC(r));
    return pcs;
}

WindowsRelayService::Relay* WindowsRelayService::relayRecord(const QString& relayId) {
    for (auto& r : m_relays)
        if (r.id == relayId) return &r;
    return nullptr;
}

WindowsRelayService::State WindowsRelayService::state(const QString& relayId) const {
    const auto it = m_state.find(relayId);
    return it == m_state.end() ? State{} : it->second;
}

void WindowsRelayService::setState(const QString& relayId, const State& state) {
    const auto it = m_state.find(relayId);
    if (it != m_state.end() && it->second == state) return;
    m_state[relayId] = state;
    emit stateChanged(relayId);
}

void WindowsRelayService::setLastAction(const QString& text) {
    m_lastAction = text;
    emit lastActionChanged();
}

void WindowsRelayService::setSearching(bool searching) {
    if (m_searching == searching) return;
    m_searching = searching;
    emit searchingChanged();
}

// ---- Requests

void WindowsRelayService::plain(const QString& host, qint64 port, const QString& path, const QByteArray& method,
                                const std::optional<QByteArray>& body, ReplyCallback done) {
    QPointer<WindowsRelayService> self(this);
    m_transport->plain(host, port, path, method, body, [self, host, port, done = std::move(done)](const Reply& reply) {
        if (!self) return;
        if (!reply.unanswered) return done(reply);
        // Discovery heard the PC at this very address, so its HTTP port is what is blocked.
        const bool heard = std::any_of(self->m_found.begin(), self->m_found.end(),
                                       [&](const Found& entry) { return entry.host == host; });
        const QString p = QString::number(port);
        if (heard)
            return done(Reply::failed(
                QStringLiteral("Vantrel found the PC at ") + host + QStringLiteral(" but couldn't connect to it on TCP ") + p +
                QStringLiteral(" \u2014 Windows Firewall is blocking it. Install the latest Vantrel Relay on the PC "
                               "(Download Windows App, run it, choose Install), or run this once in an admin PowerShell "
                               "there:\nnetsh advfirewall firewall add rule name=\"Vantrel Relay\" dir=in action=allow "
                               "protocol=TCP localport=") +
                p));
        done(Reply::failed(QStringLiteral("No answer from ") + host + QLatin1Char(':') + p +
                           QStringLiteral(". Is Vantrel Relay running on the PC, and is this Mac on a network it can reach?")));
    });
}

void WindowsRelayService::signedRequest(const Relay& relay, const QString& path, const QByteArray& method,
                                        const QByteArray& body, ReplyCallback done) {
    send(relay, path, method, body, true, std::move(done));
}

void WindowsRelayService::send(const Relay& relay, const QString& path, const QByteArray& method,
                               const QByteArray& body, bool askForKey, ReplyCallback done) {
    if (askForKey) m_transport->askForKeyAgain(relay.id);
    QPointer<WindowsRelayService> self(this);
    m_transport->signedRequest(peerOf(relay), m_macId, path, method, body, [self, done = std::move(done)](const Reply& reply) {
        if (self) done(reply);
    });
}

void WindowsRelayService::info(const QString& host, qint64 port, std::function<void(const InfoResult&)> done) {
    plain(host, port, QStringLiteral("/info"), "GET", std::nullopt, [host, done = std::move(done)](const Reply& reply) {
        if (reply.failure) return done({std::nullopt, *reply.failure});
        if (reply.status == 200)
            if (auto decoded = WindowsRelay::decode<WindowsRelay::Info>(view(reply.body))) return done({*decoded, {}});
        done({std::nullopt, host + QStringLiteral(" answered, but not as Vantrel Relay.")});
    });
}

// ---- Keys

std::optional<WindowsRelay::Key> WindowsRelayService::key(const QString& relayId) { return RelayKeyStore::key(relayId); }

bool WindowsRelayService::storeKey(const std::optional<WindowsRelay::Key>& key, const QString& relayId, const QString& label) {
    return RelayKeyStore::storeKey(key, relayId, label);
}

// ---- Discovery

int WindowsRelayService::hostRank(const QString& host) {
    if (host.startsWith(QLatin1String("10.37.129.")) || host.startsWith(QLatin1String("10.211.55."))) return 0;
    if (host.startsWith(QLatin1String("127."))) return 3;
    return 1;
}

void WindowsRelayService::search(const std::optional<QString>& also, std::function<void()> done) {
    setSearching(true);
    QPointer<WindowsRelayService> self(this);
    m_transport->probe(also, m_options.searchWait, [self, done = std::move(done)](std::vector<Found> entries) {
        if (!self) return;
        self->applyDiscovery(entries);
        self->setSearching(false);
        if (done) done();
    });
}

void WindowsRelayService::applyDiscovery(const std::vector<Found>& entries) {
    // Groups by relay id, each keeping the order of the probe's list.
    std::vector<std::string> ids;
    std::map<std::string, std::vector<Found>> groups;
    for (const auto& entry : entries) {
        auto& group = groups[entry.info.id];
        if (group.empty()) ids.push_back(entry.info.id);
        group.push_back(entry);
    }
    std::vector<Found> best;
    for (const auto& id : ids) {
        auto& group = groups[id];
        std::stable_sort(group.begin(), group.end(),
                         [](const Found& a, const Found& b) { return hostRank(a.host) < hostRank(b.host); });
        best.push_back(group.front());
    }
    // Names compare by code point, which is the byte order of their UTF-8.
    std::stable_sort(best.begin(), best.end(), [](const Found& a, const Found& b) { return a.info.name < b.info.name; });
    m_found = best;
    emit foundChanged();

    bool changed = false;
    for (const auto& bestEntry : best) {
        Relay* record = relayRecord(qs(bestEntry.info.id));
        if (!record) continue;
        // The group before ranking: the hosts in the order they answered.
        std::vector<QString> hosts;
        for (const auto& entry : entries)
            if (entry.info.id == bestEntry.info.id) hosts.push_back(entry.host);
        const Relay before = *record;
        // A PC that still answers at its stored address stays there, even when a better one answered too.
        if (std::find(hosts.begin(), hosts.end(), record->host) == hosts.end()) record->host = bestEntry.host;
        QStringList others;
        for (const auto& host : hosts)
            if (host != record->host) others << host;
        record->otherHosts = others;
        // Name, system and version come from the first reply heard from it.
        const auto firstReply = std::find_if(entries.begin(), entries.end(),
                                             [&](const Found& e) { return e.info.id == bestEntry.info.id; });
        record->name = qs(firstReply->info.name);
        record->os = qs(firstReply->info.os);
        record->version = qs(firstReply->info.version);
        if (!(before == *record)) changed = true;
    }
    if (changed) emit relaysChanged();
    // Saved whenever a paired PC was heard, as each of its fields is written.
    if (std::any_of(best.begin(), best.end(), [this](const Found& e) { return relay(qs(e.info.id)) != nullptr; })) save();
}

// ---- Pairing and forgetting

void WindowsRelayService::pair(const QString& host, qint64 port, const QString& code,
                               std::function<void(const PairResult&)> done) {
    const auto fail = [done](const QString& message) { done({std::nullopt, message}); };
    const QString digits = numericCharacters(code);
    if (digits.toUcs4().size() != 6) return later(this, [fail] { fail(kSixDigits); });

    QPointer<WindowsRelayService> self(this);
    info(host, port, [self, host, port, digits, fail, done](const InfoResult& described) {
        if (!self) return;
        if (!described.info) return fail(described.failure);
        const WindowsRelay::Info info = *described.info;
        // The relay id is the middle of every interface key of the PC's adapters: it must be usable there.
        if (info.id.empty() || info.id.find(':') != std::string::npos) return fail(kUnusableRelayId);

        auto mine = std::make_shared<std::optional<P256PrivateKey>>(P256PrivateKey::generate(self->m_options.random));
        if (!*mine) return fail(kNoKeyPair);
        const QByteArray startBody =
            bytes(WindowsRelay::encode(WindowsRelay::TextObject{{"macPub", Base64::encode((*mine)->publicKey())}}));
        // Both steps go to the address pairing was started with; the record keeps the port /info names.
        self->plain(host, port, QStringLiteral("/pair/start"), "POST", startBody,
                    [self, host, port, info, digits, mine, fail, done](const Reply& started) {
            if (!self) return;
            if (started.failure) return fail(*started.failure);
            const auto object = WindowsRelay::decodeTextObject(view(started.body));
            std::optional<std::string> relayPublic;
            if (started.status == 200 && object && object->contains("session") && object->contains("relayPub"))
                relayPublic = Base64::decode(object->at("relayPub"));
            if (!relayPublic)
                return fail(errorText(started.body)
                                .value_or(QStringLiteral("Pairing didn't start (HTTP %1).").arg(started.status)));
            const auto key = WindowsRelay::deriveKey(**mine, *relayPublic);
            if (!key) return fail(qs(std::string(WindowsRelay::keyAgreementFailed)));

            const std::string code = digits.toStdString();
            const QByteArray finishBody = bytes(WindowsRelay::encode(WindowsRelay::TextObject{
                {"macId", self->m_macId.toStdString()},
                {"macName", self->m_options.macName.toStdString()},
                {"proof", Base64::encode(WindowsRelay::proof(*key, WindowsRelay::macRole, code))},
                {"session", object->at("session")}}));
            self->plain(host, port, QStringLiteral("/pair/finish"), "POST", finishBody,
                        [self, host, info, code, key = *key, fail, done](const Reply& finished) {
                if (!self) return;
                if (finished.failure) return fail(*finished.failure);
                const auto answer = WindowsRelay::decodeTextObject(view(finished.body));
                std::optional<std::string> relayProof;
                if (finished.status == 200 && answer && answer->contains("relayId") && answer->contains("proof"))
                    relayProof = Base64::decode(answer->at("proof"));
                if (!relayProof)
                    return fail(errorText(finished.body)
                                    .value_or(QStringLiteral("Pairing failed (HTTP %1).").arg(finished.status)));
                const std::string expected = WindowsRelay::proof(key, WindowsRelay::relayRole, code);
                if (!Crypto::constantTimeEqual(*relayProof, expected) || answer->at("relayId") != info.id)
                    return fail(kDidNotCheckOut);

                const QString relayId = qs(info.id);
                const QString name = qs(info.name);
                // The key signs this run's requests whatever the keychain does with it; one it does not keep
                // is gone when Vantrel quits, which the result says. The keyring may first put up a window of
                // its own, so the key is stored off the main thread.
                self->m_transport->useKey(relayId, key);
                KeychainQueue::call(self.data(), [key, relayId, name] { return storeKey(key, relayId, name); },
                                    [self, host, info, relayId, done](bool stored) {
                    const Relay record{relayId, qs(info.name), host, info.port, qs(info.os), qs(info.version), std::nullopt};
                    if (Relay* existing = self->relayRecord(relayId))
                        *existing = record;
                    else
                        self->m_relays.push_back(record);
                    self->publishRelays();
                    const auto removed = std::remove_if(self->m_found.begin(), self->m_found.end(),
                                                        [&](const Found& e) { return e.info.id == info.id; });
                    if (removed != self->m_found.end()) {
                        self->m_found.erase(removed, self->m_found.end());
                        emit self->foundChanged();
                    }
                    self->refresh(relayId, [done, record, stored] { done({record, {}, stored}); });
                });
            });
        });
    });
}

void WindowsRelayService::forget(const QString& relayId, std::function<void()> done) {
    QPointer<WindowsRelayService> self(this);
    const auto removeEverything = [self, relayId, done] {
        if (!self) return;
        self->m_transport->useKey(relayId, std::nullopt);
        KeychainQueue::post([relayId] { storeKey(std::nullopt, relayId, QString()); });
        const auto removed = std::remove_if(self->m_relays.begin(), self->m_relays.end(),
                                            [&](const Relay& r) { return r.id == relayId; });
        self->m_relays.erase(removed, self->m_relays.end());
        self->publishRelays();
        if (self->m_adapters.erase(relayId)) emit self->adaptersChanged(relayId);
        if (self->m_state.erase(relayId)) emit self->stateChanged(relayId);
        if (done) done();
    };
    const Relay* record = relay(relayId);
    if (!record) return later(this, removeEverything);
    // Told as far as it can be reached; whatever the PC answers, this Mac forgets it.
    signedRequest(*record, QStringLiteral("/unpair"), "POST", QByteArray(), [removeEverything](const Reply&) {
        removeEverything();
    });
}

// ---- Refresh

void WindowsRelayService::startLoop(std::chrono::milliseconds delay) {
    m_loop = m_options.timers->after(delay, [this] {
        m_loop = 0;
        if (m_relays.empty()) return startLoop(m_options.refreshInterval);
        QPointer<WindowsRelayService> self(this);
        refreshAll([self] {
            if (self) self->startLoop(self->m_options.refreshInterval);
        });
    });
}

void WindowsRelayService::refreshAll(std::function<void()> done) {
    std::vector<QString> ids;
    for (const auto& r : m_relays) ids.push_back(r.id);
    if (ids.empty()) {
        if (done) later(this, std::move(done));
        return;
    }
    auto remaining = std::make_shared<std::size_t>(ids.size());
    for (const auto& id : ids)
        refreshPass(id, false, [remaining, done] {
            if (--*remaining == 0 && done) done();
        });
}

void WindowsRelayService::refresh(const QString& relayId, std::function<void()> done) {
    refreshPass(relayId, true, std::move(done));
}

void WindowsRelayService::refreshPass(const QString& relayId, bool askForKey, std::function<void()> done) {
    const Relay* r = relay(relayId);
    if (!r) {
        if (done) later(this, std::move(done));
        return;
    }
    if (!m_state.contains(relayId)) setState(relayId, {State::Kind::loading, {}});

    QPointer<WindowsRelayService> self(this);
    const QString sentTo = r->host;
    send(*r, QStringLiteral("/adapters"), "GET", QByteArray(), askForKey,
         [self, relayId, sentTo, done = std::move(done)](const Reply& reply) mutable {
        if (!self) return;
        // A PC forgotten while its request ran gets no entries back.
        if (!self->relay(relayId)) {
            if (done) done();
            return;
        }
        QString problem;
        if (reply.failure) {
            problem = *reply.failure;
        } else if (reply.status == 200) {
            if (auto list = WindowsRelay::decode<AdapterList>(view(reply.body))) {
                self->m_adapters[relayId] = std::move(*list);
                emit self->adaptersChanged(relayId);
                if (self->onAdapters) self->onAdapters(relayId, self->m_adapters[relayId]);
                if (self) self->setState(relayId, {State::Kind::ready, {}});
                if (done) done();
                return;
            }
            problem = kUnreadableReply;
        } else {
            problem = errorText(reply.body).value_or(QStringLiteral("HTTP ") + QString::number(reply.status));
        }
        self->refreshFailed(relayId, sentTo, problem, std::move(done));
    });
}

void WindowsRelayService::refreshFailed(const QString& relayId, const QString& sentTo, const QString& message,
                                        std::function<void()> done) {
    // The PC may have moved: look for it, at most once per spacing across all failing refreshes. The time is
    // taken before the search, so PCs failing meanwhile do not start another.
    const auto moment = now();
    if (!m_lastSearch || moment - *m_lastSearch > m_options.searchSpacing) {
        m_lastSearch = moment;
        QPointer<WindowsRelayService> self(this);
        search(std::nullopt, [self, relayId, sentTo, message, done = std::move(done)]() mutable {
            if (!self) return;
            const Relay* record = self->relay(relayId);
            if (record && record->host != sentTo) return self->refreshPass(relayId, false, std::move(done));
            if (record) self->setState(relayId, State::unreachable(message));
            if (done) done();
        });
        return;
    }
    // Failed refreshes keep the last adapter list so the views can still show it.
    setState(relayId, State::unreachable(message));
    if (done) done();
}

// ---- Apply

void WindowsRelayService::apply(const QString& relayId, const QString& adapter, const WindowsRelay::Settings& settings,
                                ApplyCallback done) {
    if (!done) done = [](std::optional<QString>) {};
    const auto answer = [this, &done](const QString& problem) {
        later(this, [done, problem] { done(problem); });
    };
    const Relay* r = relay(relayId);
    if (!r) return answer(QStringLiteral("Unknown PC"));
    if (const auto problem = WindowsRelay::validate(settings)) return answer(qs(*problem));

    const std::string body = WindowsRelay::encode(WindowsRelay::ApplyRequest{adapter.toStdString(), settings});
    QPointer<WindowsRelayService> self(this);
    const Relay target = *r;
    signedRequest(target, QStringLiteral("/adapters/apply"), "POST", bytes(body),
                  [self, target, done = std::move(done)](const Reply& reply) {
        if (!self) return;
        if (reply.failure) return done(reply.failure);
        self->finishApply(target, reply, done);
    });
}

void WindowsRelayService::finishApply(const Relay& target, const Reply& reply, ApplyCallback done) {
    const auto decoded = WindowsRelay::decode<WindowsRelay::ApplyResult>(view(reply.body));
    // A PC that says it could not make the change has not made it, whatever the status says.
    const auto refusal = [&]() -> std::optional<QString> {
        if (!decoded || decoded->ok) return std::nullopt;
        return decoded->message.empty() ? kChangeFailed : qs(decoded->message);
    };
    if (reply.status == 200) {
        if (!decoded) return done(kUnreadableReply);
        setLastAction(target.name + QStringLiteral(": ") + qs(decoded->message));
        const auto problem = refusal();
        refresh(target.id, [done, problem] { done(problem); });
        return;
    }
    if (reply.status == 202) {
        if (const auto problem = refusal()) {
            setLastAction(target.name + QStringLiteral(": ") + *problem);
            return done(problem);
        }
        // The PC applies the change after answering and may move to another address meanwhile: look for it
        // again, then read it.
        const QString words = decoded ? qs(decoded->message) : QStringLiteral("Applying.");
        setLastAction(target.name + QStringLiteral(": ") + words + QStringLiteral(" Vantrel will look for it again shortly."));
        const QString id = target.id;
        QTimer::singleShot(m_options.followUpDelay, this, [this, id] {
            QPointer<WindowsRelayService> self(this);
            search(std::nullopt, [self, id] {
                if (self) self->refresh(id);
            });
        });
        return done(std::nullopt);
    }
    done(errorText(reply.body).value_or(QStringLiteral("The PC refused the change (HTTP %1).").arg(reply.status)));
}
