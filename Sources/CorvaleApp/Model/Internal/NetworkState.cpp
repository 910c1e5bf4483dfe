#include "Model/Internal/NetworkState.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include "Platform/Defaults.h"

namespace {

const QString knownDevicesKey = QStringLiteral("knownServiceDevices");
const QString knownRemoteKey = QStringLiteral("knownRemoteAdapters");

}  // namespace

NetworkState::NetworkState(Reader reader, QObject* parent) : QObject(parent), m_reader(std::move(reader)) {
    m_knownDevices = Defaults::textMap(knownDevicesKey);
    m_knownRemote = Defaults::textMap(knownRemoteKey);
}

void NetworkState::refresh() {
    if (m_refreshing) return;  // dropped, not queued
    m_refreshing = true;
    auto* watcher = new QFutureWatcher<NetworkReader::Snapshot>(this);
    connect(watcher, &QFutureWatcher<NetworkReader::Snapshot>::finished, this, [this, watcher] {
        watcher->deleteLater();
        publish(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(m_reader));
}

void NetworkState::publish(const NetworkReader::Snapshot& snapshot) {
    if (snapshot.services != m_services) {
        m_services = snapshot.services;
        emit servicesChanged();
        if (servicesPublished) servicesPublished();
    }
    if (snapshot.vlans != m_vlans) {
        m_vlans = snapshot.vlans;
        emit vlansChanged();
    }
    if (snapshot.vlanCapable != m_vlanCapable) {
        m_vlanCapable = snapshot.vlanCapable;
        emit vlanCapableChanged();
    }
    if (snapshot.serviceOrder != m_serviceOrder) {
        m_serviceOrder = snapshot.serviceOrder;
        emit serviceOrderChanged();
    }
    if (snapshot.internetDevice != m_internetDevice) {
        m_internetDevice = snapshot.internetDevice;
        emit internetDeviceChanged();
    }
    if (published) published();
    m_refreshing = false;
    emit refreshed();
}

void NetworkState::setRoutes(const std::string& service, std::vector<StaticRoute> routes) {
    m_routes[service] = std::move(routes);
    emit routesChanged();
}

void NetworkState::setKnownDevices(std::map<std::string, std::string> devices) {
    m_knownDevices = std::move(devices);
    Defaults::setTextMap(knownDevicesKey, m_knownDevices);
}

void NetworkState::setKnownRemote(std::map<std::string, std::string> adapters) {
    m_knownRemote = std::move(adapters);
    Defaults::setTextMap(knownRemoteKey, m_knownRemote);
}
