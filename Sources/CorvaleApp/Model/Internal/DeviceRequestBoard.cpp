#include "Model/Internal/DeviceRequestBoard.h"

std::optional<std::string> DeviceRequestBoard::hostRequest(SidebarItem::Kind family) const {
    const auto it = m_hostRequests.find(family);
    if (it == m_hostRequests.end()) return std::nullopt;
    return it->second;
}

void DeviceRequestBoard::setHostRequest(SidebarItem::Kind family, std::optional<std::string> host) {
    if (host)
        m_hostRequests[family] = *host;
    else
        m_hostRequests.erase(family);
    emit hostRequestChanged(family);
}

void DeviceRequestBoard::setDisplayRequest(std::optional<DisplayRequest> request) {
    m_displayRequest = std::move(request);
    emit displayRequestChanged();
}

void DeviceRequestBoard::setPowerRequest(std::optional<PowerRequest> request) {
    m_powerRequest = std::move(request);
    emit powerRequestChanged();
}

void DeviceRequestBoard::setLEDRequest(std::optional<LEDRequest> request) {
    m_ledRequest = std::move(request);
    emit ledRequestChanged();
}

void DeviceRequestBoard::setMatrixRequest(std::optional<MatrixRequest> request) {
    m_matrixRequest = std::move(request);
    emit matrixRequestChanged();
}

void DeviceRequestBoard::setScanRequest(std::optional<ScanRequest> request) {
    m_scanRequest = std::move(request);
    emit scanRequestChanged();
}

void DeviceRequestBoard::setBridgeCheck(std::optional<BridgeCheckRequest> request) {
    m_bridgeCheck = std::move(request);
    emit bridgeCheckChanged();
}
