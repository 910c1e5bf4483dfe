#pragma once
// The devices that one part of the interface asked a panel to open: at most one request per family,
// taken and cleared by the family's panel. Each family has its own change signal.
#include <QObject>

#include <map>
#include <optional>
#include <string>

#include "Shell/DeviceRequests.h"
#include "Shell/SidebarItem.h"

class DeviceRequestBoard : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    std::optional<std::string> hostRequest(SidebarItem::Kind family) const;
    void setHostRequest(SidebarItem::Kind family, std::optional<std::string> host);

    const std::optional<DisplayRequest>& displayRequest() const { return m_displayRequest; }
    void setDisplayRequest(std::optional<DisplayRequest> request);
    const std::optional<PowerRequest>& powerRequest() const { return m_powerRequest; }
    void setPowerRequest(std::optional<PowerRequest> request);
    const std::optional<LEDRequest>& ledRequest() const { return m_ledRequest; }
    void setLEDRequest(std::optional<LEDRequest> request);
    const std::optional<MatrixRequest>& matrixRequest() const { return m_matrixRequest; }
    void setMatrixRequest(std::optional<MatrixRequest> request);
    const std::optional<ScanRequest>& scanRequest() const { return m_scanRequest; }
    void setScanRequest(std::optional<ScanRequest> request);
    const std::optional<BridgeCheckRequest>& bridgeCheck() const { return m_bridgeCheck; }
    void setBridgeCheck(std::optional<BridgeCheckRequest> request);

signals:
    void hostRequestChanged(SidebarItem::Kind family);
    void displayRequestChanged();
    void powerRequestChanged();
    void ledRequestChanged();
    void matrixRequestChanged();
    void scanRequestChanged();
    void bridgeCheckChanged();

private:
    std::map<SidebarItem::Kind, std::string> m_hostRequests;
    std::optional<DisplayRequest> m_displayRequest;
    std::optional<PowerRequest> m_powerRequest;
    std::optional<LEDRequest> m_ledRequest;
    std::optional<MatrixRequest> m_matrixRequest;
    std::optional<ScanRequest> m_scanRequest;
    std::optional<BridgeCheckRequest> m_bridgeCheck;
};
