#pragma once
// The main window ("Vantrel"): the sidebar and the detail pane side by side, the transient banner over
// the bottom of the detail pane, a bar under them that says what is unsaved while anything is, a toolbar
// button and a side panel for pinging, and the menu bar. It hands scan requests on to the scan windows
// and shows the bridge-check sheet while one is requested.
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <optional>
#include <string>

#include "Shell/AppMenus.h"

class AppModel;
class AppUpdater;
class BridgeCheckSheet;
class DetailArea;
class PingPanel;
class MainSidebar;
class QLabel;
class QSplitter;
class QTimer;
class ToolVisibility;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int defaultWidth = 860;
    static constexpr int defaultHeight = 560;
    static constexpr int minimumContentWidth = 720;
    static constexpr int minimumContentHeight = 460;
    static constexpr int sidebarMinimumWidth = 230;
    static constexpr int sidebarIdealWidth = 260;
    static constexpr int pingPanelIdealWidth = 330;
    // Where the window's frame and splitters are kept between launches.
    static inline const QString geometryKey = QStringLiteral("mainWindow.geometry");
    static inline const QString splittersKey = QStringLiteral("mainWindow.splitters");

    struct Hooks {
        AppMenus::Hooks menus;
        std::function<void(const QString& serviceName)> openScanWindow;
        // Asked before the window closes; false keeps it open (closing it would quit, and the user chose
        // to stay). None: it closes.
        std::function<bool()> mayClose;
    };

    MainWindow(AppModel& model, AppUpdater& updater, ToolVisibility& tools, Hooks hooks, QWidget* parent = nullptr);
    ~MainWindow() override;

    AppMenus& menus() const { return *m_menus; }
    MainSidebar* sidebar() const { return m_sidebar; }
    DetailArea* detail() const { return m_detail; }
    QLabel* banner() const { return m_banner; }
    // What is unsaved, in a bar under the content, shown while anything is.
    QLabel* saveNotice() const { return m_saveNotice; }
    PingPanel* pingPanel() const { return m_pingPanel; }
    QAction* pingButton() const { return m_pingButton; }
    BridgeCheckSheet* bridgeCheckSheet() const;

    // Writes the frame and the splitters now (they are otherwise written shortly after they change).
    void saveLayout();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void showBanner();
    void placeBanner();
    void showSaveNotice();
    void handOnScanRequest();
    void showBridgeCheck();
    void placePingPanel();
    void sizePingPanel(int width, int keep);
    void holdLeastWidth();
    void restoreLayout();

    AppModel& m_model;
    Hooks m_hooks;
    AppMenus* m_menus = nullptr;
    QSplitter* m_outer = nullptr;
    QSplitter* m_inner = nullptr;
    QTimer* m_saveLayout = nullptr;
    bool m_restoring = false;
    // What opening the ping panel added to the window's width, and the width it made: closing the panel
    // gives it back while the window still has that width.
    int m_grownBy = 0;
    int m_grownTo = 0;
    MainSidebar* m_sidebar = nullptr;
    QWidget* m_detailColumn = nullptr;
    DetailArea* m_detail = nullptr;
    QLabel* m_banner = nullptr;
    QLabel* m_saveNotice = nullptr;
    PingPanel* m_pingPanel = nullptr;
    QAction* m_pingButton = nullptr;
    QPointer<BridgeCheckSheet> m_bridgeSheet;
    std::optional<std::string> m_scanRequestId;
};
