// Reading the network state: the tools run on a worker thread; the results are published on the main
// thread, each field only when it changed.
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include "Model/AppModel.h"

void AppModel::refresh() {
    if (m_refreshing) return;  // dropped, not queued
    m_refreshing = true;
    auto* watcher = new QFutureWatcher<NetworkReader::Snapshot>(this);
    connect(watcher, &QFutureWatcher<NetworkReader::Snapshot>::finished, this, [this, watcher] {
        watcher->deleteLater();
        publishSnapshot(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(m_env.readSnapshot));
}

void AppModel::publishSnapshot(const NetworkReader::Snapshot& snapshot) {
    if (snapshot.services != m_services) {
        m_services = snapshot.services;
        emit servicesChanged();
        followRenames(m_services);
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
    if (m_pendingSelection) {
        for (const auto& service : snapshot.services) {
            if (service.name == *m_pendingSelection) {
                setSelection(SidebarItem::service(service.name));
                m_pendingSelection.reset();
                break;
            }
        }
    }
    if (!m_selection)
        if (const auto name = defaultService()) setSelection(SidebarItem::service(*name));
    m_refreshing = false;
    emit refreshed();
}
