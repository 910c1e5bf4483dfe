#pragma once
// The "Static routes" section of a service's pane: the service's saved routes loaded into a draft that
// is edited row by row, checked as it is typed, and saved or reverted. A load that finishes while the
// user edits leaves the edits alone, and nothing can be saved before the saved routes have been read.
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

#include "Interfaces/StaticRoutesRules.h"
#include "Ui/Ui.h"

class AppModel;
class CollapsibleHeader;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// One route of the draft: destination / mask via gateway, and a remove button.
class RouteRow : public QWidget {
    Q_OBJECT
public:
    explicit RouteRow(const StaticRoute& route, QWidget* parent = nullptr);
    const StaticRoute& route() const { return m_route; }
    // Takes the draft's route, changing only fields whose text differs.
    void setRoute(const StaticRoute& route);

signals:
    void edited(const StaticRoute& route);
    void removeClicked(const Uuid& id);

private:
    void mark();

    StaticRoute m_route;
    QLineEdit* m_destination = nullptr;
    QLineEdit* m_mask = nullptr;
    QLineEdit* m_gateway = nullptr;
};

class StaticRoutesSection : public QWidget {
    Q_OBJECT
public:
    StaticRoutesSection(AppModel& model, std::string service, QWidget* parent = nullptr);

    const StaticRoutesRules::Draft& draft() const { return m_draft; }
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    using Entry = std::optional<std::vector<StaticRoute>>;
    Entry entry() const;
    std::vector<StaticRoute> saved() const;
    void syncRows();

    AppModel& m_model;
    std::string m_service;
    StaticRoutesRules::Draft m_draft;
    bool m_shown = false;
    CollapsibleHeader* m_header = nullptr;
    QWidget* m_content = nullptr;
    QLabel* m_empty = nullptr;
    QVBoxLayout* m_rows = nullptr;
    std::vector<RouteRow*> m_rowWidgets;
    QPushButton* m_add = nullptr;
    QPushButton* m_revert = nullptr;
    QPushButton* m_save = nullptr;
    QWidget* m_footer = nullptr;
    QVBoxLayout* m_messages = nullptr;
    QStringList m_messageTexts;
};
