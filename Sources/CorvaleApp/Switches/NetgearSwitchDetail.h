#pragma once
// One saved switch in the NETGEAR screen's detail: its name and identity, refresh and the actions menu, the
// unsaved-changes banner, the last action or failure, and its ports with the PoE draw. Drawn again in place
// whenever the service changes; the port tiles stay.
#include <QWidget>

#include "Foundation/Uuid.h"

class NetgearController;
class NetgearPortGrid;
class QLabel;
class QProgressBar;
class QToolButton;
class SymbolText;

class NetgearSwitchDetail : public QWidget {
    Q_OBJECT
public:
    NetgearSwitchDetail(NetgearController& controller, Uuid id, QWidget* parent = nullptr);

    const Uuid& switchID() const { return m_id; }
    void redraw();

    QLabel* titleLabel() const { return m_title; }
    QLabel* identityLabel() const { return m_identity; }
    QWidget* unsavedBanner() const { return m_banner; }
    SymbolText* statusLine() const { return m_status; }
    QLabel* poeDrawLabel() const { return m_poeDraw; }
    QLabel* noPortsLabel() const { return m_noPorts; }
    QProgressBar* progress() const { return m_progress; }
    QToolButton* actionsButton() const { return m_actions; }
    NetgearPortGrid* grid() const { return m_grid; }

private:
    NetgearController& m_controller;
    Uuid m_id;
    QLabel* m_title = nullptr;
    QLabel* m_identity = nullptr;
    QProgressBar* m_progress = nullptr;
    QToolButton* m_actions = nullptr;
    QWidget* m_banner = nullptr;
    SymbolText* m_status = nullptr;
    QWidget* m_portsHeader = nullptr;
    QLabel* m_poeDraw = nullptr;
    QLabel* m_noPorts = nullptr;
    NetgearPortGrid* m_grid = nullptr;
};
