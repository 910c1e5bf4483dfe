// Reading the network state: the tools run on a worker thread; the results are published on the main
// thread, each field only when it changed.
#include "Model/AppModel.h"
#include "Model/Internal/NetworkState.h"

void AppModel::refresh() { m_network->refresh(); }

bool AppModel::refreshing() const { return m_network->refreshing(); }

// After every reading: a selection asked for by name before its service was known, or the default one.
void AppModel::afterSnapshot() {
    if (m_pendingSelection) {
        for (const auto& service : m_network->services()) {
            if (service.name == *m_pendingSelection) {
                setSelection(SidebarItem::service(service.name));
                m_pendingSelection.reset();
                break;
            }
        }
    }
    if (!m_selection)
        if (const auto name = defaultService()) setSelection(SidebarItem::service(*name));
}
