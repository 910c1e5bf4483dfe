#include "Audio/QSYSClient.h"

#include <unordered_map>
#include <utility>

#include "Platform/Defaults.h"
#include "Platform/DeviceSecret.h"
#include "Platform/Keychain.h"

using Json = nlohmann::json;

namespace {

const Json* member(const Json& object, const char* name) {
    const auto found = object.find(name);
    return found == object.end() ? nullptr : &*found;
}

// An id the client could have handed out: a JSON integer within 64 signed bits.
std::optional<std::int64_t> idOf(const Json& message) {
    const Json* id = member(message, "id");
    if (!id) return std::nullopt;
    if (id->is_number_unsigned()) {
        const auto value = id->get<std::uint64_t>();
        if (value > std::uint64_t(INT64_MAX)) return std::nullopt;
        return std::int64_t(value);
    }
    if (id->is_number_integer()) return id->get<std::int64_t>();
    return std::nullopt;
}

bool isLogonDemand(const Json& error, const std::string& text) {
    const Json* code = member(error, "code");
    if (code && code->is_number_integer() && !code->is_number_unsigned() && code->get<std::int64_t>() == 10) return true;
    if (code && code->is_number_unsigned() && code->get<std::uint64_t>() == 10) return true;
    return QString::fromStdString(text).contains(QStringLiteral("logon"), Qt::CaseInsensitive);
}

}  // namespace

QSYSClient::QSYSClient(QObject* parent) : QSYSClient(Options{}, parent) {}

QSYSClient::QSYSClient(Options options, QObject* parent)
    : QObject(parent), m_options(std::move(options)),
      m_link(this, [this](StreamLink::State state) { linkStateChanged(state); },
             [this](const QByteArray& bytes) { handleBytes(bytes); }, readLimit),
      m_framer(m_options.frameLimit), m_password(this, DeviceSecret::qsys) {
    if (!m_options.timers) m_options.timers = Timers::system();
}

QSYSClient::~QSYSClient() {
    m_options.timers->cancel(m_keepAlive);
    m_options.timers->cancel(m_groupTimer);
    closeLink();
}

void QSYSClient::setStatus(Status status) {
    m_status = std::move(status);
    emit statusChanged();
}

void QSYSClient::setLastError(std::string text) {
    m_lastError = std::move(text);
    emit lastErrorChanged();
}

// ---- the connection

void QSYSClient::connectTo(const QString& host) {
    disconnect();
    m_host = host;
    m_password.setAccount(host.toStdString());
    setStatus(Status::connecting());
    m_components.clear();
    emit componentsChanged();
    m_controls.clear();
    emit controlsChanged();
    m_selected.reset();
    emit selectedChanged();
    m_engine = QSYS::Status{};
    emit engineChanged();
    m_framer.clear();

    ++m_generation;
    m_sentLogon = false;
    StreamLink::Options linkOptions;
    linkOptions.connectTimeout = m_options.connectTimeout;
    m_link.open(host, m_options.port, linkOptions);
    scheduleKeepAlive();
}

void QSYSClient::linkStateChanged(StreamLink::State state) {
    switch (state) {
    case StreamLink::State::connected:
        m_linkReady = true;
        ready(m_generation);
        break;
    case StreamLink::State::failed:
    case StreamLink::State::closed: {
        // Once the connection was up, its loss is the Core's closing, whatever the socket says.
        const QString message = m_linkReady || state == StreamLink::State::closed
                                    ? closedText
                                    : m_host + QStringLiteral(": ") + m_link->errorText();
        closeLink();
        setStatus(Status::failed(message));
        break;
    }
    default:
        break;
    }
}

void QSYSClient::scheduleKeepAlive() {
    // Runs until disconnect(); without a connection it sends nothing and waits again.
    m_keepAlive = m_options.timers->after(keepAliveInterval, [this] {
        if (m_link) m_link->send(QByteArray::fromStdString(QSYS::keepAlive()));
        scheduleKeepAlive();
    });
}

void QSYSClient::disconnect() {
    m_options.timers->cancel(std::exchange(m_keepAlive, 0));
    closeLink();
    if (m_status.kind != Status::Kind::idle) setStatus(Status::idle());
}

void QSYSClient::closeLink() {
    m_link.close();
    m_linkReady = false;
}

void QSYSClient::ready(std::uint64_t generation) {
    setStatus(Status::connected());
    // A password known this run answers at once; the keychain answers on a thread of its own. The opening
    // requests wait for it so that a logon goes first.
    m_password.fetch([this, generation](std::optional<std::string> password) {
        sendOpening(generation, password);
        if (password) Keychain::wipeSecret(*password);
    });
}

void QSYSClient::sendOpening(std::uint64_t generation, const std::optional<std::string>& password) {
    if (generation != m_generation || !m_link) return;
    if (password) {
        const auto user = Defaults::stringValue(userKey(m_host));
        if (user && !user->isEmpty()) {
            call(QSYS::logon(user->toStdString(), *password));
            m_sentLogon = true;
        }
    }
    call(QSYS::statusGet());
    call(QSYS::getComponents());
}

void QSYSClient::logIn(const QString& user, const QString& password) {
    Defaults::set(userKey(m_host), user);
    m_password.set(password.toStdString(), [this](bool) { emit passwordNotKeptChanged(); });
    connectTo(m_host);
}

void QSYSClient::call(const QSYS::Call& request, std::optional<std::string> component) {
    if (!m_link) return;
    const std::int64_t id = ++m_nextID;
    m_pending[id] = Pending{request.method, std::move(component)};
    m_link->send(QByteArray::fromStdString(request.bytes(id)));
}

// ---- receiving

void QSYSClient::handleBytes(const QByteArray& bytes) {
    const StreamLink* link = m_link.get();
    for (const Json& message : m_framer.feed(std::string_view(bytes.constData(), std::size_t(bytes.size())))) {
        handle(message);
        if (m_link.get() != link) return;
    }
}

void QSYSClient::handle(const Json& message) {
    const Json* method = member(message, "method");
    const Json* params = member(message, "params");
    if (method && method->is_string() && method->get_ref<const std::string&>() == "EngineStatus" && params &&
        params->is_object()) {
        m_engine.apply(*params);
        emit engineChanged();
        return;
    }

    std::optional<Pending> request;
    if (const auto id = idOf(message)) {
        if (const auto found = m_pending.find(*id); found != m_pending.end()) {
            request = std::move(found->second);
            m_pending.erase(found);
        }
    }

    if (const Json* error = member(message, "error"); error && error->is_object()) {
        const Json* text = member(*error, "message");
        const std::string description = text && text->is_string() ? text->get<std::string>() : "error";
        if (isLogonDemand(*error, description)) {
            // The Core turned the password down: the next connect asks the keychain again rather than
            // repeat it.
            if (m_sentLogon) m_password.forget();
            setStatus(Status::needsLogin());
            return;
        }
        setLastError((request ? request->method : std::string("Request")) + ": " + description);
        return;
    }

    const Json* found = member(message, "result");
    const Json& result = found ? *found : Json();
    const std::string kind = request ? request->method : std::string();
    if (kind == "StatusGet") {
        if (result.is_object()) {
            m_engine.apply(result);
            emit engineChanged();
        }
    } else if (kind == "Component.GetComponents") {
        m_components = QSYS::components(result);
        emit componentsChanged();
    } else if (kind == "Component.GetControls") {
        // A reply that comes after the selection moved on belongs to a component no longer shown.
        if (request->component != m_selected) return;
        m_controls = QSYS::controls(result);
        emit controlsChanged();
    } else if (kind.empty() || kind == "ChangeGroup.AutoPoll") {
        // The Core answers each of its own polls under the id of the request that started them.
        applyChanges(result);
    }
}

void QSYSClient::applyChanges(const Json& result) {
    const auto changes = QSYS::changes(result);
    if (changes.empty()) return;
    std::unordered_map<std::string, std::size_t> byName;
    for (std::size_t i = m_controls.size(); i-- > 0;) byName[m_controls[i].name] = i;
    bool changed = false;
    for (const QSYS::Change& change : changes) {
        if (change.component != m_selected) continue;
        const auto found = byName.find(change.name);
        if (found == byName.end()) continue;
        QSYS::Control& control = m_controls[found->second];
        if (change.value) control.value = change.value;
        control.string = change.string;
        if (change.position) control.position = change.position;
        changed = true;
    }
    if (changed) emit controlsChanged();
}

// ---- the selection and its controls

void QSYSClient::select(const std::optional<std::string>& component) {
    call(QSYS::destroyGroup());
    m_selected = component;
    emit selectedChanged();
    m_controls.clear();
    emit controlsChanged();
    // Only the latest selection may set up the group.
    m_options.timers->cancel(std::exchange(m_groupTimer, 0));
    if (!component) return;
    call(QSYS::getControls(*component), *component);
    m_groupTimer = m_options.timers->after(groupDelay, [this, name = *component] {
        m_groupTimer = 0;
        // Controls that have not come by now get no change group.
        if (m_selected == name && !m_controls.empty()) setUpGroup(name);
    });
}

void QSYSClient::setUpGroup(const std::string& component) {
    call(QSYS::addComponentControls(component, m_controls));
    call(QSYS::autoPoll());
}

void QSYSClient::set(const QSYS::Control& control, double value) {
    if (!m_selected) return;
    const auto request = QSYS::set(*m_selected, control, value);
    if (!request) return;
    call(*request);
    for (QSYS::Control& entry : m_controls) {
        if (entry.name != control.name) continue;
        entry.value = value;
        emit controlsChanged();
        break;
    }
}

void QSYSClient::trigger(const QSYS::Control& control) {
    if (!m_selected) return;
    call(QSYS::trigger(*m_selected, control));
}
