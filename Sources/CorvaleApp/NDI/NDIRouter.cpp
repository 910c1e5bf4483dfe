#include "NDI/NDIRouter.h"

#include "Foundation/Text.h"
#include "NDI/NDIRuntimeTable.h"
#include "Platform/Defaults.h"

namespace {

QString key(const char* name) { return QString::fromLatin1(name); }

}  // namespace

NDIRouter::NDIRouter(QObject* parent) : NDIRouter(Environment{}, parent) {}

NDIRouter::NDIRouter(Environment environment, QObject* parent) : QObject(parent), m_env(std::move(environment)) {
    if (!m_env.loadRuntime) m_env.loadRuntime = [] { return NDIRuntimeLoader::load(); };
    if (!m_env.timers) m_env.timers = Timers::system();
    const NDIRuntimeLoad load = m_env.loadRuntime();
    m_api = load.api;
    m_runtime = load.runtime;
    m_runtimeProblem = load.problem;
    restore();
    for (const auto& output : m_outputs) createInstance(output);
    schedulePoll();
}

NDIRouter::~NDIRouter() {
    m_env.timers->cancel(m_poll);
    for (const auto& output : m_outputs) destroyInstance(output.id);
}

NDIRouter& NDIRouter::ownedBy(QObject& owner) {
    if (auto* router = owner.findChild<NDIRouter*>(QString(), Qt::FindDirectChildrenOnly)) return *router;
    return *new NDIRouter(&owner);
}

void NDIRouter::restore() {
    const QVariant stored = Defaults::value(key(settingsKey));
    if (!stored.isValid()) return;
    // Stored as the JSON text; bytes from elsewhere are read the same way.
    const QByteArray bytes = stored.typeId() == QMetaType::QByteArray ? stored.toByteArray() : stored.toString().toUtf8();
    if (auto outputs = NDIRouteOutputs::decode(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())))) {
        m_outputs = std::move(*outputs);
        return;
    }
    // The router starts empty and the next save writes over the list; keep what could not be read, so that
    // one bad element does not cost every output's name and routing for good.
    Defaults::keepAside(key(unreadableKey), stored);
}

void NDIRouter::save() {
    const auto bytes = NDIRouteOutputs::encode(m_outputs);
    if (!bytes) return;  // the stored list stays as it was
    Defaults::set(key(settingsKey), QString::fromStdString(*bytes));
}

void NDIRouter::createInstance(const NDIRouteOutput& output) {
    if (!m_api || !m_api->routingCreate) return;
    const NDIRuntime::RoutingCreate settings{output.name.c_str(), nullptr};
    void* handle = m_api->routingCreate(&settings);
    if (!handle) return;
    m_instances[output.id] = handle;
    apply(output);
}

void NDIRouter::apply(const NDIRouteOutput& output) {
    const auto instance = m_instances.find(output.id);
    if (!m_api || instance == m_instances.end()) return;
    if (!output.source) {
        if (m_api->routingClear) m_api->routingClear(instance->second);
        return;
    }
    if (m_api->routingChange) {
        const NDIRuntime::Source source{output.source->c_str(), nullptr};
        m_api->routingChange(instance->second, &source);
    }
}

void NDIRouter::destroyInstance(const Uuid& id) {
    const auto instance = m_instances.find(id);
    if (instance == m_instances.end()) return;
    if (m_api && m_api->routingDestroy) m_api->routingDestroy(instance->second);
    m_instances.erase(instance);
}

void NDIRouter::schedulePoll() {
    m_poll = m_env.timers->after(m_env.pollInterval, [this] {
        pollConnections();
        schedulePoll();
    });
}

void NDIRouter::pollConnections() {
    if (!m_api || !m_api->routingGetNoConnections) return;
    std::map<Uuid, int> counts;
    for (const auto& [id, handle] : m_instances) counts[id] = m_api->routingGetNoConnections(handle, 0);
    if (counts == m_connections) return;
    m_connections = std::move(counts);
    emit connectionsChanged();
}

void NDIRouter::addOutput() {
    m_outputs.push_back({Uuid::random(), NDIRouteOutputs::nameForNew(m_outputs.size()), std::nullopt});
    createInstance(m_outputs.back());
    save();
    emit outputsChanged();
}

void NDIRouter::remove(const Uuid& id) {
    destroyInstance(id);
    const auto before = m_outputs.size();
    std::erase_if(m_outputs, [&](const NDIRouteOutput& output) { return output.id == id; });
    // Saved also when nothing matched; the count stays in `connections` until the next poll.
    save();
    if (m_outputs.size() != before) emit outputsChanged();
}

void NDIRouter::rename(const Uuid& id, const std::string& name) {
    const auto output = std::find_if(m_outputs.begin(), m_outputs.end(), [&](const auto& o) { return o.id == id; });
    if (output == m_outputs.end()) return;
    if (Text::trimmed(name).empty() || name == output->name) return;
    // The old name leaves the network and the new one is published, with the same source.
    destroyInstance(id);
    output->name = name;
    createInstance(*output);
    save();
    emit outputsChanged();
}

void NDIRouter::route(const Uuid& id, std::optional<std::string> source) {
    const auto output = std::find_if(m_outputs.begin(), m_outputs.end(), [&](const auto& o) { return o.id == id; });
    if (output == m_outputs.end()) return;
    output->source = std::move(source);
    apply(*output);
    save();
    emit outputsChanged();
}
