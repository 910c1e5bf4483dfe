#include "Relay/WindowsRelayService.h"

#include <QPointer>
#include <QTimer>
#include <QUuid>

#include "Platform/Defaults.h"
#include "Foundation/JsonRead.h"

namespace {

using nlohmann::json;

// What the user sees when a reply is not the message it should be.
const QString kUnreadableReply = QStringLiteral("The data couldn't be read because it isn't in the correct format.");
// What a PC that reports a failed change says when it gives no words of its own.
const QString kChangeFailed = QStringLiteral("The PC couldn't apply the change.");

std::string_view view(const QByteArray& bytes) { return {bytes.constData(), static_cast<size_t>(bytes.size())}; }
QString qs(const std::string& s) { return QString::fromStdString(s); }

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
    : WindowsRelayService(std::make_unique<UnconnectedRelayTransport>(), parent) {}

WindowsRelayService::WindowsRelayService(std::unique_ptr<RelayTransport> transport, QObject* parent)
    : QObject(parent), m_transport(std::move(transport)) {
    if (const auto stored = Defaults::stringValue(QString::fromLatin1(macIdKey))) {
        m_macId = *stored;
    } else {
        m_macId = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
        Defaults::set(QString::fromLatin1(macIdKey), m_macId);
    }
    load();
}

WindowsRelayService::~WindowsRelayService() = default;

void WindowsRelayService::load() {
    const QVariant stored = Defaults::value(QString::fromLatin1(relaysKey));
    QByteArray bytes;
    if (stored.typeId() == QMetaType::QString)
        bytes = stored.toString().toUtf8();
    else if (stored.typeId() == QMetaType::QByteArray)
        bytes = stored.toByteArray();
    else
        return;  // absent (or of a kind no version wrote): no paired PCs, and the value stays as it is
    // A list that does not decode leaves the stored value alone until the next change replaces it.
    const auto relays = decodeRelays(bytes);
    if (!relays) return;
    m_relays = *relays;
    save();
}

void WindowsRelayService::save() const { Defaults::set(QString::fromLatin1(relaysKey), encodeRelays(m_relays)); }

// ---- Reading

const WindowsRelayService::Relay* WindowsRelayService::relay(const QString& relayId) const {
    for (const auto& r : m_relays)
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

// ---- Refresh

void WindowsRelayService::refresh(const QString& relayId, std::function<void()> done) {
    const Relay* r = relay(relayId);
    if (!r) {
        if (done) later(this, std::move(done));
        return;
    }
    if (!m_state.contains(relayId)) setState(relayId, {State::Kind::loading, {}});

    QPointer<WindowsRelayService> self(this);
    m_transport->fetchAdapters(*r, [self, relayId, done = std::move(done)](const RelayTransport::Outcome& outcome) {
        if (!self) return;
        // A PC forgotten while its request ran gets no entries back.
        if (self->relay(relayId)) {
            std::optional<QString> problem = outcome.failure;
            if (!problem && outcome.status == 200) {
                if (auto list = WindowsRelay::decode<AdapterList>(view(outcome.body))) {
                    self->m_adapters[relayId] = std::move(*list);
                    emit self->adaptersChanged(relayId);
                    if (self->onAdapters) self->onAdapters(relayId, self->m_adapters[relayId]);
                    if (self) self->setState(relayId, {State::Kind::ready, {}});
                } else {
                    problem = kUnreadableReply;
                }
            } else if (!problem) {
                problem = errorText(outcome.body).value_or(QStringLiteral("HTTP ") + QString::number(outcome.status));
            }
            // Failed refreshes keep the last adapter list so the views can still show it.
            if (self && problem) self->setState(relayId, State::unreachable(*problem));
        }
        if (done) done();
    });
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
    m_transport->apply(target, QByteArray::fromStdString(body),
                       [self, target, done = std::move(done)](const RelayTransport::Outcome& outcome) {
                           if (!self) return;
                           if (outcome.failure) return done(outcome.failure);
                           self->finishApply(target, outcome.status, outcome.body, done);
                       });
}

void WindowsRelayService::finishApply(const Relay& target, int status, const QByteArray& body, ApplyCallback done) {
    if (status == 200) {
        const auto result = WindowsRelay::decode<WindowsRelay::ApplyResult>(view(body));
        if (!result) return done(kUnreadableReply);
        setLastAction(target.name + QStringLiteral(": ") + qs(result->message));
        // A PC that says it could not make the change has not made it, whatever the status says.
        std::optional<QString> problem;
        if (!result->ok) problem = result->message.empty() ? kChangeFailed : qs(result->message);
        refresh(target.id, [done, problem] { done(problem); });
        return;
    }
    if (status == 202) {
        // The PC applies the change after answering and may move to another address meanwhile.
        const auto result = WindowsRelay::decode<WindowsRelay::ApplyResult>(view(body));
        const QString words = result ? qs(result->message) : QStringLiteral("Applying.");
        setLastAction(target.name + QStringLiteral(": ") + words + QStringLiteral(" Vantrel will look for it again shortly."));
        const QString id = target.id;
        // Discovery (to follow a PC that moved) runs before this refresh once the network half exists.
        QTimer::singleShot(m_followUpDelay, this, [this, id] { refresh(id); });
        return done(std::nullopt);
    }
    done(errorText(body).value_or(QStringLiteral("The PC refused the change (HTTP %1).").arg(status)));
}

// ---- The transport without a network

void UnconnectedRelayTransport::fetchAdapters(const WindowsRelayService::Relay&, Completion done) {
    QTimer::singleShot(0, [done = std::move(done)] { done(Outcome::failed(QString::fromUtf8(message))); });
}

void UnconnectedRelayTransport::apply(const WindowsRelayService::Relay&, const QByteArray&, Completion done) {
    QTimer::singleShot(0, [done = std::move(done)] { done(Outcome::failed(QString::fromUtf8(message))); });
}
