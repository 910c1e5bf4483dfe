// The network service order (the first service with a router carries the Internet traffic) and the
// additional static routes of a service.
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include "Model/AppModel.h"
#include "Model/Internal/NetworkState.h"
#include "Foundation/Text.h"

std::optional<std::string> AppModel::internetService() const {
    if (!m_network->internetDevice()) return std::nullopt;
    std::vector<std::string> onDevice;
    for (const auto& service : m_network->services())
        if (service.device == m_network->internetDevice()) onDevice.push_back(service.name);
    // Several services can share the device; the one the order puts first is the one in use.
    for (const auto& name : m_network->serviceOrder())
        if (std::find(onDevice.begin(), onDevice.end(), name) != onDevice.end()) return name;
    if (onDevice.empty()) return std::nullopt;
    return onDevice.front();
}

void AppModel::applyServiceOrder(const std::vector<std::string>& order) {
    PrivilegedTask task;
    task.commands = {ServiceOrder::command(order)};
    task.verb = "change the network service order";
    runPrivileged(task, "Service order updated — " + (order.empty() ? std::string() : order.front()) + " is first.",
                  "Couldn't change the service order.");
}

void AppModel::useForInternet(const std::string& name) {
    PrivilegedTask task;
    task.commands = {ServiceOrder::command(ServiceOrder::movedToTop(name, m_network->serviceOrder()))};
    task.verb = "make " + name + " the first service (internet)";
    runPrivileged(task, name + " is now first — it carries internet when it has a router.",
                  "Couldn't change the service order.");
}

void AppModel::loadRoutes(const std::string& service) {
    auto* watcher = new QFutureWatcher<std::vector<StaticRoute>>(this);
    connect(watcher, &QFutureWatcher<std::vector<StaticRoute>>::finished, this, [this, watcher, service] {
        watcher->deleteLater();
        setRoutes(service, watcher->result());
        emit routesLoaded(service);
    });
    // The tool's text for an unknown service or an error names no addresses: the entry becomes empty.
    watcher->setFuture(QtConcurrent::run([runTool = m_env.runTool, service] {
        return StaticRoute::parse(runTool(NetworkSetup::tool, {"-getadditionalroutes", service}));
    }));
}

bool AppModel::applyRoutes(const std::vector<StaticRoute>& routes, const std::string& service) {
    const size_t count = routes.size();
    PrivilegedTask task;
    task.commands = {StaticRoute::setCommand(service, routes)};
    std::string success;
    if (count == 0) {
        task.verb = "remove the static routes on " + service;
        success = "Removed static routes on " + service + ".";
    } else {
        task.verb = "set " + Text::formatInt(static_cast<long long>(count)) + " static route" +
                    (count == 1 ? "" : "s") + " on " + service;
        success = "Saved static routes on " + service + ".";
    }
    const bool saved = runPrivileged(task, success, "Couldn't set static routes on " + service + ".");
    // Whatever happened, the editor shows what the system holds now.
    loadRoutes(service);
    return saved;
}

void AppModel::setRoutes(const std::string& service, std::vector<StaticRoute> routes) {
    m_network->setRoutes(service, std::move(routes));
}
