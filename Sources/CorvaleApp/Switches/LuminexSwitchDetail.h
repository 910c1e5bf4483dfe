#pragma once
// The pane of one GigaCore: its title and identity line, the connection, status and warning lines, the
// switch menu and refresh button, the tab selector, and the tabs' contents (the ports grid, the event
// log). It is drawn anew from the service's published state on every change; port tiles and the event
// list are kept and updated in place.
#include <QAbstractListModel>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Switches/LuminexScreen.h"

class AdaptiveGrid;
class LuminexGroupsTab;
class LuminexLAGTab;
class LuminexPortTile;
class LuminexViewController;
class QLabel;
class QListView;
class QMenu;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class TabSelector;

// The newest events of a switch, newest first, at most `LuminexScreen::shownEvents` of them.
class LuminexEventModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    void setEvents(const std::vector<Luminex::Event>& events);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    const Luminex::Event& at(int row) const { return m_rows.at(size_t(row)); }

private:
    std::vector<Luminex::Event> m_rows;
};

class LuminexSwitchDetail : public QWidget {
    Q_OBJECT
public:
    // Asks where to save an export; an empty text: the user cancelled.
    using ChooseFile = std::function<QString(QWidget* parent, const QString& proposed)>;

    LuminexSwitchDetail(LuminexViewController& controller, ChooseFile chooseFile, QWidget* parent = nullptr);

    // Shows this switch as the service has it now.
    void draw(const LuminexService::Switch& record);
    const Uuid& switchId() const { return m_id; }

    // Writes the switch's whole log, oldest first, to a file the user chooses.
    void exportEvents();

    // For tests and screenshots.
    QString titleText() const;
    QString headerText() const;
    QWidget* connectionLine() const { return m_connection; }
    QWidget* statusLine() const { return m_status; }
    std::vector<QString> warningTexts() const;
    TabSelector* tabBar() const { return m_tabs; }
    QMenu* switchMenu() const { return m_menu; }
    QLabel* budgetLine() const { return m_budget; }
    QWidget* connectingPage() const { return m_connecting; }
    const std::map<std::int64_t, LuminexPortTile*>& tiles() const { return m_tiles; }
    QListView* eventList() const { return m_eventList; }
    LuminexEventModel* eventModel() const { return m_eventModel; }
    QPushButton* exportButton() const { return m_export; }
    QPushButton* clearButton() const { return m_clear; }
    QLabel* noEvents() const { return m_noEvents; }
    QWidget* redundancyPage() const;
    LuminexGroupsTab* groupsTab() const { return m_groupsTab; }
    LuminexLAGTab* lagsTab() const { return m_lagsTab; }

private:
    QScrollArea* scrolling(QWidget* page);
    void buildPortsPage();
    void buildEventsPage();
    void buildRedundancyPage();
    void drawRedundancy(const LuminexService::Live& live);
    void drawPorts(const LuminexService::Live& live);
    void drawEvents();

    LuminexViewController& m_controller;
    LuminexService& m_lx;
    ChooseFile m_chooseFile;
    Uuid m_id;

    QLabel* m_title = nullptr;
    QLabel* m_header = nullptr;
    QProgressBar* m_spinner = nullptr;
    QToolButton* m_refresh = nullptr;
    QToolButton* m_menuButton = nullptr;
    QMenu* m_menu = nullptr;
    QWidget* m_connection = nullptr;
    QWidget* m_status = nullptr;
    QVBoxLayout* m_warnings = nullptr;
    std::vector<QString> m_warningTexts;
    TabSelector* m_tabs = nullptr;
    std::vector<LuminexScreen::Tab> m_tabOrder;
    QStackedWidget* m_content = nullptr;
    QWidget* m_empty = nullptr;
    QWidget* m_connecting = nullptr;
    QLabel* m_connectingText = nullptr;
    QScrollArea* m_portsPage = nullptr;
    QLabel* m_budget = nullptr;
    AdaptiveGrid* m_grid = nullptr;
    std::map<std::int64_t, LuminexPortTile*> m_tiles;
    std::vector<std::int64_t> m_tileOrder;
    QScrollArea* m_redundancyPage = nullptr;
    QVBoxLayout* m_redundancy = nullptr;
    struct RedundancyShown {
        std::optional<bool> rlinkx;
        std::optional<std::string> stp;
        std::vector<LuminexScreen::RedundancyRow> rows;
        bool operator==(const RedundancyShown&) const = default;
    };
    std::optional<RedundancyShown> m_redundancyShown;
    QScrollArea* m_groupsPage = nullptr;
    LuminexGroupsTab* m_groupsTab = nullptr;
    QScrollArea* m_lagsPage = nullptr;
    LuminexLAGTab* m_lagsTab = nullptr;
    QWidget* m_eventsPage = nullptr;
    QPushButton* m_export = nullptr;
    QPushButton* m_clear = nullptr;
    QLabel* m_noEvents = nullptr;
    QListView* m_eventList = nullptr;
    LuminexEventModel* m_eventModel = nullptr;
};
