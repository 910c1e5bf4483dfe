#pragma once
// The card of one port of a GigaCore in the ports grid: status dot, name, group or trunk, link, rates,
// redundancy, neighbour, PoE and the devices learnt on it, a menu of every per-port action, and two
// popovers (the devices, the statistics). The grid keeps one tile per port and hands it each poll's data,
// so open popovers stay open and follow the data. The tile writes nothing: its actions are the grid's.
#include <QFrame>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Switches/LuminexService.h"

class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class SymbolText;

class LuminexPortTile : public QFrame {
    Q_OBJECT
public:
    struct Data {
        Luminex::Port port;
        std::optional<Luminex::PoEPort> poe;
        std::vector<Luminex::Group> groups;
        std::vector<Luminex::Trunk> trunks;
        std::optional<std::int64_t> lag;
        std::optional<std::string> rlinkx;
        std::optional<Luminex::STPPort> stp;
        std::optional<Luminex::Neighbor> neighbor;
        std::vector<Luminex::MACEntry> macs;
        std::map<std::string, std::string> names;
        bool mine = false;
        bool operator==(const Data&) const = default;
    };
    struct Actions {
        std::function<void()> onAdmin, onPoE, onCycle, onSettings;
        std::function<void(const std::string& priority)> onPriority;
        std::function<void()> onReset, onIdentify;
    };

    LuminexPortTile(Data data, Actions actions, QWidget* parent = nullptr);

    // New data of the same port; the tile and its open popovers show it.
    void setData(Data data, Actions actions);
    const Data& data() const { return m_data; }

    // The port menu as it would open now (tests open it through this).
    QMenu* menu();
    void showStats();
    void showMACs();
    QWidget* statsPopover() const { return m_stats; }
    QWidget* macsPopover() const { return m_macs; }
    QPushButton* cycleButton() const { return m_cycle; }

private:
    void draw();
    void fillMenu();
    void drawStats();
    void drawMACs();

    Data m_data;
    Actions m_actions;
    QWidget* m_dot = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_sfp = nullptr;
    QLabel* m_lock = nullptr;
    QLabel* m_laptop = nullptr;
    QToolButton* m_menuButton = nullptr;
    QMenu* m_menu = nullptr;
    QLabel* m_legend = nullptr;
    QWidget* m_memberRow = nullptr;
    QWidget* m_swatch = nullptr;
    QLabel* m_member = nullptr;
    QLabel* m_lag = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_rates = nullptr;
    QLabel* m_redundancy = nullptr;
    QLabel* m_neighbor = nullptr;
    QWidget* m_poeRow = nullptr;
    QLabel* m_poe = nullptr;
    QPushButton* m_cycle = nullptr;
    QPushButton* m_devices = nullptr;
    QWidget* m_stats = nullptr;
    QWidget* m_macs = nullptr;
};
