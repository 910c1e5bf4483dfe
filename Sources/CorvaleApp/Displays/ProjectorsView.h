#pragma once
// The Projectors screen: an add row (address, "Find on Network") above the projectors a search found and
// not yet saved, and a grid of projector cards. It takes the model's projector request when shown and
// whenever it changes while shown; cards start their clients as they first come into view.
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class AppModel;
class CardGrid;
class ProjectorCard;
class ProjectorClient;
class ProjectorsManager;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;

class ProjectorsView : public QWidget {
    Q_OBJECT
public:
    ProjectorsView(AppModel& model, ProjectorsManager& manager, QWidget* parent = nullptr);

    void addDraft();
    // Starts the search on the broadcast addresses of this computer's networks.
    void findOnNetwork();
    std::vector<std::string> broadcasts() const;
    CardGrid* grid() const { return m_grid; }
    ProjectorCard* card(const QString& host) const;
    // The hosts offered under "Found: ".
    std::vector<std::string> offeredHosts() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void takeRequest();
    void refreshList();
    void refreshSearch();
    void refreshAddButton();

    AppModel& m_model;
    ProjectorsManager& m_manager;
    QLineEdit* m_host = nullptr;
    QPushButton* m_add = nullptr;
    QStackedWidget* m_search = nullptr;
    QPushButton* m_find = nullptr;
    CardGrid* m_grid = nullptr;
    std::optional<std::string> m_seenRequest;
};
