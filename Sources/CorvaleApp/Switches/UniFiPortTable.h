#pragma once
// The port table of one UniFi switch: per port its number and connector, the link speed, the PoE state
// with a power-cycle control, the VLANs where they depart from the switch's usual setting, and what is
// connected to it. Drawn from UniFiScreen::portTable; its only action asks its owner to confirm a
// power-cycle.
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

#include "Switches/DeviceLink.h"
#include "Switches/UniFiScreen.h"

class QToolButton;

class UniFiPortTable : public QWidget {
    Q_OBJECT
public:
    UniFiPortTable(const UniFiScreen::PortTable& table, const std::string& deviceName, DeviceLink::CardFactory card,
                   std::function<void(std::int64_t port)> powerCycle, QWidget* parent = nullptr);

    // The power-cycle control of a port, when it has one.
    QToolButton* powerCycleButton(std::int64_t port) const;
    // The header's column titles.
    QStringList columns() const { return m_columns; }

private:
    QStringList m_columns;
    std::map<std::int64_t, QToolButton*> m_powerCycle;
};
