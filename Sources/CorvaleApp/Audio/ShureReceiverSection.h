#pragma once
// A saved Shure wireless receiver on the wireless screen: its state dot, model, device ID, address,
// firmware, network-mode badge and failure, "Identify" and a menu (network settings, removal), and one
// channel strip per channel in columns at least 220 points wide. The client publishes at the meter rate;
// the section draws at most about 30 times a second, always the latest state.
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <map>
#include <memory>

#include "Audio/ShureClock.h"
#include "Audio/ShureSectionController.h"

class AdaptiveGrid;
class ElidedLabel;
class QHBoxLayout;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QToolButton;
class ShureChannelStrip;
class ShureModeBadge;
class ShureNetworkSheet;

class ShureReceiverSection : public QWidget {
    Q_OBJECT
public:
    struct Options {
        ShureSectionController::Probe probe;  // none: the network probe
        std::shared_ptr<ShureClock> clock;    // the redraw limit and the sheet's report; none: Qt timers
    };

    static constexpr std::chrono::milliseconds redrawInterval{33};

    ShureReceiverSection(ShureReceiverClient& client, std::function<void()> remove,
                         std::function<void(const QString&)> move, Options options = {}, QWidget* parent = nullptr);

    ShureSectionController& controller() { return m_controller; }
    // Runs a waiting redraw now (tests).
    void flush();
    int redraws() const { return m_redraws; }

    QPushButton* identifyButton() const { return m_identify; }
    QMenu* menu() const { return m_menu; }
    ShureModeBadge* badge() const { return m_badge; }
    ShureChannelStrip* strip(int channel) const;
    int stripCount() const;
    AdaptiveGrid* grid() const { return m_grid; }
    // Asks for the network settings and opens the sheet (the menu's "Network Settings…").
    ShureNetworkSheet* openNetwork();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void requestRedraw();
    void redraw();
    void drawBadge();

    ShureSectionController m_controller;
    std::shared_ptr<ShureClock> m_clock;
    ShureClock::Handle m_pending = 0;
    int m_redraws = 0;

    QWidget* m_dot = nullptr;
    QLabel* m_model = nullptr;
    QLabel* m_deviceID = nullptr;
    QLabel* m_host = nullptr;
    QLabel* m_firmware = nullptr;
    QHBoxLayout* m_badgeSlot = nullptr;
    ShureModeBadge* m_badge = nullptr;
    ElidedLabel* m_failure = nullptr;
    QPushButton* m_identify = nullptr;
    QToolButton* m_menuButton = nullptr;
    QMenu* m_menu = nullptr;
    QAction* m_networkAction = nullptr;
    QAction* m_networkDivider = nullptr;
    QProgressBar* m_spinner = nullptr;
    AdaptiveGrid* m_grid = nullptr;
    QPointer<ShureNetworkSheet> m_sheet;
};
