#pragma once
// One port of a NETGEAR switch: its state dot, number, description, link, LLDP neighbour, PoE, VLANs and
// the devices learnt on it (a list that opens as a popup), and a menu of the port's actions. It sends
// nothing itself: its actions go to the screen, which asks for a confirmation. A tile lives as long as its
// port and takes new data in place, so an open device list stays open across a refresh.
#include <QFrame>
#include <QPointer>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Switches/NetgearRules.h"

class ElidedLabel;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

class NetgearPortTile : public QFrame {
    Q_OBJECT
public:
    explicit NetgearPortTile(std::function<void(NetgearRules::TileAction)> onAction, QWidget* parent = nullptr);

    void setPort(const Netgear::Port& port, std::vector<Netgear::FDBEntry> macs, const std::map<std::string, std::string>& names);
    const Netgear::Port& port() const { return m_port; }

    // Tests look at these.
    QString statusText() const;
    QString poeLine() const;
    QString lldpToolTip() const;
    QPushButton* devicesLink() const { return m_devices; }
    QPushButton* cycleButton() const { return m_cycle; }
    QToolButton* menuButton() const { return m_menu; }
    // The device list, while open.
    QFrame* deviceList() const { return m_popup; }
    void toggleDevices();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void fillMenu();
    void fillDevices();

    std::function<void(NetgearRules::TileAction)> m_onAction;
    Netgear::Port m_port;
    std::vector<Netgear::FDBEntry> m_macs;
    std::map<std::string, std::string> m_names;
    QWidget* m_dot = nullptr;
    QLabel* m_title = nullptr;
    QToolButton* m_menu = nullptr;
    ElidedLabel* m_description = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_lldp = nullptr;
    QWidget* m_poeRow = nullptr;
    QLabel* m_poe = nullptr;
    QPushButton* m_cycle = nullptr;
    QLabel* m_vlans = nullptr;
    QPushButton* m_devices = nullptr;
    QPointer<QFrame> m_popup;  // cleared by itself when the list closes (it deletes itself) or goes with the tile
};
