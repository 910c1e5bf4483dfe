#include "FakeQSYSCore.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

using Json = nlohmann::json;

namespace {

// QRC's error codes, as documented.
constexpr int methodNotFound = -32601;
constexpr int invalidParams = -32602;
constexpr int unknownGroup = 6;
constexpr int unknownComponent = 7;
constexpr int unknownControl = 8;
constexpr int logonRequired = 10;

Json error(const Json& id, int code, const std::string& message) {
    return {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}};
}

Json result(const Json& id, Json value) { return {{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(value)}}; }

std::string text(const Json& object, const char* key) {
    if (!object.is_object()) return {};
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::optional<double> number(const Json& value) {
    if (value.is_boolean()) return value.get<bool>() ? 1.0 : 0.0;
    if (value.is_number()) return value.get<double>();
    return std::nullopt;
}

}  // namespace

FakeQSYSCore::FakeQSYSCore(QObject* parent) : QObject(parent), m_design(sampleDesign()) {
    m_started.start();
    m_status = {{"Platform", "Core 110f"}, {"State", "Active"}, {"DesignName", "Ballroom"},
                {"DesignCode", "qXp7dhSg7LkH"}, {"IsRedundant", false}, {"IsEmulator", false},
                {"Status", {{"Code", 0}, {"String", "OK"}}}};
}

FakeQSYSCore::~FakeQSYSCore() {
    for (const auto& socket : m_sockets)
        if (socket) {
            socket->disconnect(this);
            socket->abort();
        }
}

std::vector<FakeQSYSCore::Component> FakeQSYSCore::sampleDesign() {
    std::vector<Component> design;
    design.push_back({"Main Gain", "gain",
                      {{"gain", "Float", -10.0, "", -100.0, 20.0, "Read/Write"},
                       {"mute", "Boolean", false, "", 0.0, 1.0, "Read/Write"},
                       {"invert", "Boolean", false, "", 0.0, 1.0, "Read/Write"},
                       {"bypass", "Boolean", false, "", 0.0, 1.0, "Read Only"}}});
    design.push_back({"Lobby Mixer", "mixer",
                      {{"input.10.gain", "Float", 0.0, "", -100.0, 10.0, "Read/Write"},
                       {"input.2.gain", "Float", 0.0, "", -100.0, 10.0, "Read/Write"},
                       {"input.1.gain", "Float", 0.0, "", -100.0, 10.0, "Read/Write"},
                       {"output.1.mute", "Boolean", false, "", 0.0, 1.0, "Read/Write"}}});
    design.push_back({"Snapshots", "snapshot_controller",
                      {{"load.1", "Trigger", 0.0, "", 0.0, 1.0, "Read/Write"},
                       {"load.2", "Trigger", 0.0, "", 0.0, 1.0, "Read/Write"},
                       {"ramp", "Float", 0.0, "", 0.0, 60.0, "Read/Write"}}});
    design.push_back({"Core Status", "status_core",
                      {{"status", "Status", 0.0, "OK", 0.0, 5.0, "Read Only"},
                       {"temperature", "Float", 42.0, "", std::nullopt, std::nullopt, "Read Only"},
                       {"selector", "Integer", 1.0, "", 1.0, 8.0, "Read/Write"}}});
    design.push_back({"auditorium gain", "gain",
                      {{"gain", "Float", 0.0, "", -100.0, 20.0, "Read/Write"},
                       {"mute", "Boolean", true, "", 0.0, 1.0, "Read/Write"}}});
    return design;
}

bool FakeQSYSCore::listen(const QHostAddress& address, quint16 port) {
    if (!m_server) {
        m_server = new QTcpServer(this);
        connect(m_server, &QTcpServer::newConnection, this, &FakeQSYSCore::accept);
    }
    return m_server->listen(address, port);
}

QString FakeQSYSCore::host() const { return m_server ? m_server->serverAddress().toString() : QString(); }
quint16 FakeQSYSCore::port() const { return m_server ? m_server->serverPort() : 0; }

QStringList FakeQSYSCore::methods() const {
    QStringList out;
    for (const Request& request : m_requests) out << QString::fromStdString(request.method);
    return out;
}

int FakeQSYSCore::openConnections() const {
    int open = 0;
    for (const auto& socket : m_sockets)
        if (socket && socket->state() == QAbstractSocket::ConnectedState) ++open;
    return open;
}

int FakeQSYSCore::heldCount() const {
    int held = 0;
    for (const auto& [socket, session] : m_sessions) held += int(session.held.size());
    return held;
}

void FakeQSYSCore::accept() {
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        ++m_accepted;
        m_sockets.append(socket);
        m_sessions[socket];
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            forget(socket);
            socket->deleteLater();
        });
        if (m_knobs.pushEngineStatus)
            send(socket, {{"jsonrpc", "2.0"}, {"method", "EngineStatus"}, {"params", m_status}}, false);
    }
}

void FakeQSYSCore::forget(QTcpSocket* socket) {
    const auto found = m_sessions.find(socket);
    if (found != m_sessions.end()) {
        for (auto& [id, group] : found->second.groups) delete group.timer;
        m_sessions.erase(found);
    }
    m_sockets.removeAll(socket);
}

void FakeQSYSCore::closeConnections() {
    for (const auto& socket : std::exchange(m_sockets, {}))
        if (socket) {
            socket->disconnect(this);
            forget(socket);
            socket->abort();
            socket->deleteLater();
        }
}

void FakeQSYSCore::readFrom(QTcpSocket* socket) {
    const auto found = m_sessions.find(socket);
    if (found == m_sessions.end()) return;
    found->second.buffer += socket->readAll();
    if (m_knobs.mergeWrites) found->second.merging = true;
    for (;;) {
        // A message may close the connection's session; look it up again each time.
        const auto session = m_sessions.find(socket);
        if (session == m_sessions.end()) return;
        const qsizetype zero = session->second.buffer.indexOf('\0');
        if (zero < 0) break;
        const QByteArray piece = session->second.buffer.left(zero);
        session->second.buffer.remove(0, zero + 1);
        Json message = Json::parse(piece.constData(), piece.constData() + piece.size(), nullptr, false);
        if (!message.is_object()) {
            ++m_garbage;
            continue;
        }
        handle(socket, message);
    }
    const auto session = m_sessions.find(socket);
    if (session == m_sessions.end() || !session->second.merging) return;
    session->second.merging = false;
    if (!session->second.merged.isEmpty()) write(socket, std::exchange(session->second.merged, {}));
}

void FakeQSYSCore::handle(QTcpSocket* socket, const Json& message) {
    Request request;
    request.method = text(message, "method");
    request.params = message.contains("params") ? message["params"] : Json();
    if (message.contains("id")) request.id = message["id"];
    request.atMS = m_started.elapsed();
    m_requests.push_back(request);
    emit requestReceived(QString::fromStdString(request.method));
    if (m_knobs.silent) return;
    Session& session = m_sessions[socket];
    auto reply = answer(socket, session, request.method, request.params, request.id);
    // A notification gets no answer, whatever it asked.
    if (reply && request.id) send(socket, *reply, m_knobs.holdReplies);
}

std::optional<Json> FakeQSYSCore::answer(QTcpSocket* socket, Session& session, const std::string& method,
                                         const Json& params, const std::optional<Json>& maybeID) {
    const Json id = maybeID.value_or(Json());
    if (method == "NoOp") return result(id, Json::object());
    if (method == "Logon") {
        const bool good = !m_knobs.accessControl || (text(params, "User") == m_knobs.user.toStdString() &&
                                                     text(params, "Password") == m_knobs.password.toStdString());
        session.loggedOn = good;
        if (!good) return error(id, logonRequired, "Logon required");
        return result(id, true);
    }
    if (m_knobs.accessControl && !session.loggedOn) return error(id, logonRequired, "Logon required");

    if (method == "StatusGet") return result(id, m_status);
    if (method == "Component.GetComponents") {
        Json list = Json::array();
        for (const Component& c : m_design)
            list.push_back({{"Name", c.name}, {"Type", c.type}, {"Properties", Json::array()}});
        return result(id, list);
    }
    if (method == "Component.GetControls" || method == "Component.Get") {
        const Component* c = component(text(params, "Name"));
        if (!c) return error(id, unknownComponent, "Unknown component name");
        Json list = Json::array();
        for (const Control& control : c->controls) {
            if (method == "Component.Get") {
                const auto asked = params.find("Controls");
                if (asked == params.end() || !asked->is_array()) continue;
                const bool wanted = std::any_of(asked->begin(), asked->end(),
                                                [&](const Json& e) { return text(e, "Name") == control.name; });
                if (!wanted) continue;
            }
            list.push_back(controlJSON(*c, control));
        }
        return result(id, {{"Name", c->name}, {"Controls", list}});
    }
    if (method == "Component.Set") {
        const std::string name = text(params, "Name");
        Component* c = component(name);
        if (!c) return error(id, unknownComponent, "Unknown component name");
        const auto controls = params.find("Controls");
        if (controls == params.end() || !controls->is_array()) return error(id, invalidParams, "Invalid params");
        for (const Json& entry : *controls) {
            const std::string controlName = text(entry, "Name");
            const auto value = entry.is_object() && entry.contains("Value") ? entry["Value"] : Json();
            if (!change(name, controlName, value)) return error(id, unknownControl, "Unknown control name");
        }
        return result(id, true);
    }

    const std::string groupID = text(params, "Id");
    if (method.starts_with("ChangeGroup.") && groupID.empty()) return error(id, invalidParams, "Invalid params");
    if (method == "ChangeGroup.AddComponentControl" || method == "ChangeGroup.AddControl") {
        Group& group = session.groups[groupID];
        if (method == "ChangeGroup.AddComponentControl") {
            const auto target = params.find("Component");
            const std::string name = target != params.end() ? text(*target, "Name") : std::string();
            const Component* c = component(name);
            if (!c) return error(id, unknownComponent, "Unknown component name");
            const auto controls = target->find("Controls");
            if (controls == target->end() || !controls->is_array()) return error(id, invalidParams, "Invalid params");
            for (const Json& entry : *controls) {
                const std::string controlName = text(entry, "Name");
                if (!control(name, controlName)) return error(id, unknownControl, "Unknown control name");
                group.controls.insert({name, controlName});
                // A control joins with its current value, reported at the next poll.
                group.dirty.insert({name, controlName});
            }
        }
        return result(id, true);
    }
    if (method == "ChangeGroup.Destroy") {
        if (const auto found = session.groups.find(groupID); found != session.groups.end()) {
            delete found->second.timer;
            session.groups.erase(found);
        }
        return result(id, true);
    }
    const auto found = session.groups.find(groupID);
    if (found == session.groups.end()) return error(id, unknownGroup, "Unknown change group");
    Group& group = found->second;
    if (method == "ChangeGroup.Remove") {
        const auto controls = params.find("Controls");
        if (controls != params.end() && controls->is_array())
            for (const Json& entry : *controls)
                if (entry.is_string())
                    std::erase_if(group.controls, [&](const auto& c) { return c.second == entry.get<std::string>(); });
        return result(id, true);
    }
    if (method == "ChangeGroup.Clear") {
        group.controls.clear();
        group.dirty.clear();
        return result(id, true);
    }
    if (method == "ChangeGroup.Invalidate") {
        group.dirty = group.controls;
        return result(id, true);
    }
    if (method == "ChangeGroup.Poll") {
        Json changes = Json::array();
        for (const auto& [componentName, controlName] : std::exchange(group.dirty, {}))
            if (const Control* c = control(componentName, controlName)) changes.push_back(changeJSON(componentName, *c));
        return result(id, {{"Id", groupID}, {"Changes", changes}});
    }
    if (method == "ChangeGroup.AutoPoll") {
        const auto rate = params.contains("Rate") ? number(params["Rate"]) : std::nullopt;
        if (!rate || !(*rate > 0)) return error(id, invalidParams, "Invalid params");
        group.autoPollID = id;
        delete group.timer;
        group.timer = nullptr;
        if (m_knobs.autoPollTimer) {
            group.timer = new QTimer(this);
            QPointer<QTcpSocket> target(socket);
            connect(group.timer, &QTimer::timeout, this, [this, target, groupID] {
                if (target) report(target, groupID, true);
            });
            group.timer->start(std::max(10, int(std::lround(*rate * 1000))));
        }
        // The first report answers the request itself, changed or not.
        report(socket, groupID, false);
        return std::nullopt;
    }
    return error(id, methodNotFound, "Method not found");
}

void FakeQSYSCore::report(QTcpSocket* socket, const std::string& groupID, bool onlyIfChanged) {
    const auto session = m_sessions.find(socket);
    if (session == m_sessions.end()) return;
    const auto found = session->second.groups.find(groupID);
    if (found == session->second.groups.end() || !found->second.autoPollID) return;
    Group& group = found->second;
    if (onlyIfChanged && group.dirty.empty()) return;
    Json changes = Json::array();
    for (const auto& [componentName, controlName] : std::exchange(group.dirty, {}))
        if (const Control* c = control(componentName, controlName)) changes.push_back(changeJSON(componentName, *c));
    send(socket, result(*group.autoPollID, {{"Id", groupID}, {"Changes", changes}}), m_knobs.holdReplies);
}

void FakeQSYSCore::pollNow() {
    for (auto& [socket, session] : m_sessions) {
        std::vector<std::string> ids;
        for (const auto& [id, group] : session.groups)
            if (group.autoPollID) ids.push_back(id);
        for (const auto& id : ids) report(socket, id, true);
    }
}

FakeQSYSCore::Component* FakeQSYSCore::component(const std::string& name) {
    const auto found = std::find_if(m_design.begin(), m_design.end(), [&](const Component& c) { return c.name == name; });
    return found == m_design.end() ? nullptr : &*found;
}

const FakeQSYSCore::Control* FakeQSYSCore::control(const std::string& componentName, const std::string& name) const {
    for (const Component& c : m_design) {
        if (c.name != componentName) continue;
        for (const Control& control : c.controls)
            if (control.name == name) return &control;
    }
    return nullptr;
}

bool FakeQSYSCore::change(const std::string& componentName, const std::string& name, const Json& value) {
    Component* c = component(componentName);
    if (!c) return false;
    const auto found = std::find_if(c->controls.begin(), c->controls.end(), [&](const Control& e) { return e.name == name; });
    if (found == c->controls.end()) return false;
    Control& target = *found;
    if (target.type == "Trigger") {
        // A trigger fires; it keeps no value of its own.
    } else if (target.type == "Boolean") {
        if (const auto n = number(value)) target.value = *n != 0;
    } else if (value.is_string()) {
        target.value = value;
    } else if (auto n = number(value)) {
        if (target.min) *n = std::max(*n, *target.min);
        if (target.max) *n = std::min(*n, *target.max);
        if (target.type == "Integer") *n = std::round(*n);
        target.value = *n;
    }
    target.string.clear();
    for (auto& [socket, session] : m_sessions)
        for (auto& [id, group] : session.groups)
            if (group.controls.contains({componentName, name})) group.dirty.insert({componentName, name});
    return true;
}

Json FakeQSYSCore::controlJSON(const Component& component, const Control& control) const {
    Json entry = changeJSON(component.name, control);
    entry.erase("Component");
    entry["Type"] = control.type;
    entry["Direction"] = control.direction;
    if (control.min) entry["ValueMin"] = *control.min;
    if (control.max) entry["ValueMax"] = *control.max;
    if (control.min && control.max) {
        char minText[32], maxText[32];
        std::snprintf(minText, sizeof minText, "%.1f", *control.min);
        std::snprintf(maxText, sizeof maxText, "%.1f", *control.max);
        entry["StringMin"] = minText;
        entry["StringMax"] = maxText;
    }
    return entry;
}

Json FakeQSYSCore::changeJSON(const std::string& componentName, const Control& control) const {
    Json entry = {{"Component", componentName}, {"Name", control.name}};
    std::string rendered = control.string;
    const auto n = number(control.value);
    if (!control.value.is_null()) entry["Value"] = control.type == "Boolean" && n ? Json(*n != 0 ? 1 : 0) : control.value;
    if (rendered.empty() && n) {
        if (control.type == "Boolean") {
            rendered = *n != 0 ? "true" : "false";
        } else if (control.type == "Integer") {
            rendered = std::to_string(std::llround(*n));
        } else if (control.type != "Trigger") {
            char buffer[48];
            std::snprintf(buffer, sizeof buffer, control.name.find("gain") != std::string::npos ? "%.1fdB" : "%.1f", *n);
            rendered = buffer;
        }
    }
    entry["String"] = rendered;
    if (n && control.min && control.max && *control.max > *control.min)
        entry["Position"] = std::clamp((*n - *control.min) / (*control.max - *control.min), 0.0, 1.0);
    return entry;
}

void FakeQSYSCore::send(QTcpSocket* socket, const Json& message, bool hold) {
    QByteArray bytes;
    if (!m_knobs.garbage.isEmpty()) bytes += m_knobs.garbage + QByteArray(1, '\0');
    bytes += QByteArray::fromStdString(message.dump());
    bytes += '\0';
    const auto session = m_sessions.find(socket);
    if (session == m_sessions.end()) return;
    if (hold) {
        session->second.held.append(bytes);
        return;
    }
    write(socket, bytes);
}

void FakeQSYSCore::write(QTcpSocket* socket, const QByteArray& bytes) {
    const auto session = m_sessions.find(socket);
    if (session == m_sessions.end()) return;
    if (session->second.merging) {
        session->second.merged += bytes;
        return;
    }
    if (m_knobs.splitAt <= 0 && session->second.outgoing.isEmpty()) {
        socket->write(bytes);
        return;
    }
    const bool idle = session->second.outgoing.isEmpty();
    session->second.outgoing += bytes;
    if (idle) writePiece(socket);
}

void FakeQSYSCore::writePiece(QTcpSocket* socket) {
    const auto session = m_sessions.find(socket);
    if (session == m_sessions.end()) return;
    QByteArray& outgoing = session->second.outgoing;
    const qsizetype size = m_knobs.splitAt > 0 ? std::min<qsizetype>(m_knobs.splitAt, outgoing.size()) : outgoing.size();
    socket->write(outgoing.left(size));
    socket->flush();
    outgoing.remove(0, size);
    if (outgoing.isEmpty()) return;
    QPointer<QTcpSocket> target(socket);
    QTimer::singleShot(0, this, [this, target] {
        if (target) writePiece(target);
    });
}

void FakeQSYSCore::releaseHeld(std::optional<int> count) {
    for (auto& [socket, session] : m_sessions) {
        int left = count.value_or(int(session.held.size()));
        while (left-- > 0 && !session.held.isEmpty()) write(socket, session.held.takeFirst());
    }
}

void FakeQSYSCore::sendRaw(const QByteArray& bytes) {
    for (const auto& socket : m_sockets)
        if (socket && socket->state() == QAbstractSocket::ConnectedState) write(socket, bytes);
}

void FakeQSYSCore::sendMessage(const Json& message) {
    for (const auto& socket : m_sockets)
        if (socket && socket->state() == QAbstractSocket::ConnectedState) send(socket, message, false);
}
