#pragma once
// The main window ("Vantrel"): the sidebar and the detail pane side by side, the transient banner over
// the bottom of the detail pane, a toolbar button and a side panel for pinging, and the menu bar. It
// hands scan requests on to the scan windows and shows the bridge-check sheet while one is requested.
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <optional>
#include <string>

#include "Shell/AppMenus.h"

class AppModel;
class AppUpdater;
class BridgeCheckSheet;
class DetailPane;
class MainSidebar;
class QLabel;
class QListWidget;
class QSplitter;
class ToolVisibility;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int defaultWidth = 860;
    static constexpr int defaultHeight = 560;
    static constexpr int minimumContentWidth = 720;
    static constexpr int minimumContentHeight = 460;

    struct Hooks {
        AppMenus::Hooks menus;
        std::function<void(const QString& serviceName)> openScanWindow;
    };

    MainWindow(AppModel& model, AppUpdater& updater, ToolVisibility& tools, Hooks hooks, QWidget* parent = nullptr);

    AppMenus& menus() const { return *menus_; }
    MainSidebar* sidebar() const { return sidebar_; }
    DetailPane* detail() const { return detail_; }
    QLabel* banner() const { return banner_; }
    QWidget* pingPanel() const { return pingPanel_; }
    QAction* pingButton() const { return pingButton_; }
    BridgeCheckSheet* bridgeCheckSheet() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showBanner();
    void placeBanner();
    void handOnScanRequest();
    void showBridgeCheck();
    void updatePingPanel();

    AppModel& model_;
    Hooks hooks_;
    AppMenus* menus_ = nullptr;
    MainSidebar* sidebar_ = nullptr;
    QWidget* detailColumn_ = nullptr;
    DetailPane* detail_ = nullptr;
    QLabel* banner_ = nullptr;
    QWidget* pingPanel_ = nullptr;
    QListWidget* pingTargets_ = nullptr;
    QAction* pingButton_ = nullptr;
    QPointer<BridgeCheckSheet> bridgeSheet_;
    std::optional<std::string> scanRequestId_;
};
