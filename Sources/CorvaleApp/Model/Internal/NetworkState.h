#pragma once
// The Mac's network state as last read: the services, VLANs, VLAN-capable devices, service order, the
// device of the default route and the static routes read per service. A refresh reads the state on a
// worker thread and publishes, back on the main thread, each field only when it changed; a refresh is
// not started while one runs. It also remembers which device each interface had, to follow renames.
#include <QObject>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Interfaces/NetworkReader.h"
#include "Interfaces/Routing.h"

class NetworkState : public QObject {
    Q_OBJECT
public:
    using Reader = std::function<NetworkReader::Snapshot()>;

    explicit NetworkState(Reader reader, QObject* parent = nullptr);

    // Starts a refresh unless one runs; the new reading is published when it arrives.
    void refresh();
    bool refreshing() const { return m_refreshing; }
    // Publishes a reading. `servicesPublished` runs right after changed services were published, before
    // the other fields (the model follows renames there); `published` after every reading, before
    // `refreshed` (the model resolves a pending selection there).
    void publish(const NetworkReader::Snapshot& snapshot);
    std::function<void()> servicesPublished;
    std::function<void()> published;

    const std::vector<ServiceInfo>& services() const { return m_services; }
    const std::vector<VLANInfo>& vlans() const { return m_vlans; }
    const std::set<std::string>& vlanCapable() const { return m_vlanCapable; }
    const std::vector<std::string>& serviceOrder() const { return m_serviceOrder; }
    const std::optional<std::string>& internetDevice() const { return m_internetDevice; }
    const std::map<std::string, std::vector<StaticRoute>>& routes() const { return m_routes; }
    void setRoutes(const std::string& service, std::vector<StaticRoute> routes);

    // The remembered interface → device maps (local services, and adapters of Windows PCs), kept in the
    // user defaults.
    const std::map<std::string, std::string>& knownDevices() const { return m_knownDevices; }
    void setKnownDevices(std::map<std::string, std::string> devices);
    const std::map<std::string, std::string>& knownRemote() const { return m_knownRemote; }
    void setKnownRemote(std::map<std::string, std::string> adapters);

signals:
    void servicesChanged();
    void vlansChanged();
    void vlanCapableChanged();
    void serviceOrderChanged();
    void internetDeviceChanged();
    void routesChanged();
    void refreshed();

private:
    Reader m_reader;
    bool m_refreshing = false;
    std::vector<ServiceInfo> m_services;
    std::vector<VLANInfo> m_vlans;
    std::set<std::string> m_vlanCapable;
    std::vector<std::string> m_serviceOrder;
    std::optional<std::string> m_internetDevice;
    std::map<std::string, std::vector<StaticRoute>> m_routes;
    std::map<std::string, std::string> m_knownDevices;
    std::map<std::string, std::string> m_knownRemote;
};
