#pragma once
// The Shure wireless tool: a header with the receiver count, the address field, "Add" and "Find on
// Network"; the receivers found on the network and not saved yet; then one section per saved receiver,
// kept for its client while the list changes around it. Receivers that other tools ask for are added.
#include <QWidget>

#include <map>
#include <memory>

#include "Audio/ShureReceiverSection.h"
#include "Audio/ShureWirelessController.h"

class AppModel;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class ShureWirelessManager;

class ShureWirelessView : public QWidget {
    Q_OBJECT
public:
    ShureWirelessView(AppModel& model, ShureWirelessManager& manager, ShureReceiverSection::Options options = {},
                      QWidget* parent = nullptr);

    ShureWirelessController& controller() { return m_controller; }
    QLineEdit* addressField() const { return m_address; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* searchButton() const { return m_search; }
    QLabel* countLabel() const { return m_count; }
    // The found card; hidden when nothing fresh was found.
    QWidget* foundCard() const { return m_found; }
    // The sections in the list's order.
    std::vector<ShureReceiverSection*> sections() const;
    bool showsEmptyState() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void syncSections();
    void drawHeader();
    void drawFound();

    ShureWirelessController m_controller;
    ShureReceiverSection::Options m_options;
    QLabel* m_count = nullptr;
    QLineEdit* m_address = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_search = nullptr;
    QProgressBar* m_searchSpinner = nullptr;
    QStackedWidget* m_body = nullptr;
    QVBoxLayout* m_emptyColumn = nullptr;
    QVBoxLayout* m_listColumn = nullptr;
    QWidget* m_found = nullptr;
    std::map<ShureReceiverClient*, ShureReceiverSection*> m_sections;
};
