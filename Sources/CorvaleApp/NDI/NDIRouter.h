#pragma once
// The router outputs: NDI routing instances this computer publishes under names of its own, each carrying
// the source the user picks. The list is stored ("ndiRouterOutputs") and its instances are made again at
// each start; every 2 seconds the router counts the receivers connected to each output. Loading the NDI
// runtime is the first step of making the router; without a runtime the list is still kept and stored.
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "NDI/NDIRouteOutput.h"
#include "NDI/NDIRuntimeLoader.h"
#include "Platform/Timers.h"

class NDIRouter : public QObject {
    Q_OBJECT
public:
    struct Environment {
        std::function<NDIRuntimeLoad()> loadRuntime;  // default: the runtime's installed places
        std::shared_ptr<Timers> timers;               // default: the event loop's
        std::chrono::milliseconds pollInterval{2000};
    };

    static constexpr const char* settingsKey = "ndiRouterOutputs";
    // Where a stored list that cannot be read is kept, before the next save replaces it.
    static constexpr const char* unreadableKey = "ndiRouterOutputs.unreadable";

    explicit NDIRouter(QObject* parent = nullptr);
    explicit NDIRouter(Environment environment, QObject* parent = nullptr);
    // Takes the routing instances off the network.
    ~NDIRouter() override;

    // The one router of `owner` (the application model), made on first use; it lives as long as the owner.
    static NDIRouter& ownedBy(QObject& owner);

    const std::vector<NDIRouteOutput>& outputs() const { return m_outputs; }
    // Receivers of each output that has a routing instance, as of the last poll.
    const std::map<Uuid, int>& connections() const { return m_connections; }
    const std::optional<QString>& runtime() const { return m_runtime; }
    const std::optional<QString>& runtimeProblem() const { return m_runtimeProblem; }
    // The runtime's function table, or null without a usable runtime.
    const NDIRuntime::Table* api() const { return m_api; }

    void addOutput();
    void remove(const Uuid& id);
    // A name of only blanks, or the current name, changes nothing; any other is kept exactly as given.
    void rename(const Uuid& id, const std::string& name);
    void route(const Uuid& id, std::optional<std::string> source);

signals:
    void outputsChanged();
    void connectionsChanged();

private:
    void createInstance(const NDIRouteOutput& output);
    void apply(const NDIRouteOutput& output);
    void destroyInstance(const Uuid& id);
    void pollConnections();
    void schedulePoll();
    void restore();
    void save();

    Environment m_env;
    std::vector<NDIRouteOutput> m_outputs;
    std::map<Uuid, int> m_connections;
    std::optional<QString> m_runtime;
    std::optional<QString> m_runtimeProblem;
    const NDIRuntime::Table* m_api = nullptr;
    std::map<Uuid, void*> m_instances;
    Timers::Handle m_poll = 0;
};
