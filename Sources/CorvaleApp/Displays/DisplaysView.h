#pragma once
// The Displays screen: an add row (brand, address) above a grid of display cards. It takes the model's
// display request when shown and whenever its host changes while shown; cards start their clients as
// they first come into view, and no client is stopped when the screen goes away.
#include <QWidget>

#include <optional>
#include <string>

#include "Displays/DisplaysBrand.h"

class AppModel;
class CardGrid;
class DisplayCard;
class DisplaysManager;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class DisplaysView : public QWidget {
    Q_OBJECT
public:
    DisplaysView(AppModel& model, DisplaysManager& manager, QWidget* parent = nullptr);

    // Adds the typed address with the chosen brand when it is an IPv4 address, and clears the field.
    void addDraft();
    CardGrid* grid() const { return m_grid; }
    DisplayCard* card(const QString& host) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void takeRequest();
    void refreshList();
    void refreshAddButton();

    AppModel& m_model;
    DisplaysManager& m_manager;
    QComboBox* m_brand = nullptr;
    QLineEdit* m_host = nullptr;
    QPushButton* m_add = nullptr;
    QLabel* m_hint = nullptr;
    CardGrid* m_grid = nullptr;
    std::optional<std::string> m_seenRequestHost;
};
