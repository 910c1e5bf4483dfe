#pragma once
// The ping side panel: lists of devices (the model's ping lists), and the devices of the current list
// answering a ping about once a second. Rows are kept and refreshed in place; they are built again
// only when the devices of the list or their order change.
#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

#include "Ping/PingRow.h"

class AppModel;
class PingMonitor;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QStackedWidget;
class QToolButton;

class PingPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int minimumWidth = 280;
    static constexpr int idealWidth = 330;
    static constexpr int maximumWidth = 480;

    explicit PingPanel(AppModel& model, QWidget* parent = nullptr);

    // The route to a host among the given local addresses (the model's local subnets, in its order).
    static PingRow::Route route(const std::string& host, const std::vector<Ping::NamedSubnet>& subnets);
    PingRow::Route route(const std::string& host) const;
    // "3 of 5 responding"; empty for a list without devices.
    QString summary(const PingGroup& group) const;
    // How many of the list's devices answered their last ping.
    long long responding(const PingGroup& group) const;

    QSize sizeHint() const override;

    // What tests and the window look at.
    QComboBox* picker() const { return m_picker; }
    // The list menu as it would open now.
    QMenu* listMenu() {
        fillMenu();
        return m_menu;
    }
    QLineEdit* listNameField() const { return m_listName; }
    QPushButton* pauseButton() const { return m_pause; }
    QLabel* summaryLabel() const { return m_summary; }
    QListWidget* targets() const { return m_list; }
    QWidget* emptyState() const { return m_empty; }
    // The hint shown in a list without devices; null otherwise.
    QLabel* hint() const { return m_hint; }
    QLineEdit* newNameField() const { return m_newName; }
    QLineEdit* newHostField() const { return m_newHost; }
    QToolButton* addButton() const { return m_add; }
    std::vector<PingRow*> rows() const;
    bool renaming() const { return m_renaming; }

    // The list menu's actions, as the menu runs them.
    void newList();
    void renameList();
    void deleteList();
    void add();

private:
    void follow();
    void refreshHeader();
    void refreshRows();
    void rebuildRows(const PingGroup& group);
    void fillMenu();
    void rowMoved();
    void writeTarget(const Uuid& id, const std::optional<std::string>& name, const std::optional<std::string>& host);
    void showRowMenu(const Uuid& id, const QPoint& at);

    AppModel& m_model;
    PingMonitor* m_pinger = nullptr;
    bool m_renaming = false;
    std::vector<Uuid> m_rowIds;
    std::optional<Uuid> m_rowsList;

    QComboBox* m_picker = nullptr;
    QToolButton* m_menuButton = nullptr;
    QMenu* m_menu = nullptr;
    QLineEdit* m_listName = nullptr;
    QWidget* m_controls = nullptr;
    QPushButton* m_pause = nullptr;
    QLabel* m_summary = nullptr;
    QStackedWidget* m_body = nullptr;
    QListWidget* m_list = nullptr;
    QPointer<QLabel> m_hint;
    QWidget* m_empty = nullptr;
    QLineEdit* m_newName = nullptr;
    QLineEdit* m_newHost = nullptr;
    QToolButton* m_add = nullptr;
};
