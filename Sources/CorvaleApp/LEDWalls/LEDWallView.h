#pragma once
// The LED Walls screen: an add bar (brand, processor address) above one card per saved processor. It takes
// the model's LED request when shown and whenever its host changes while shown; cards start their clients
// when they first appear, and no client is stopped when the screen goes away.
#include <QWidget>

#include <optional>
#include <string>

class AppModel;
class CardGrid;
class LEDWallCard;
class LEDWallClient;
class LEDWallManager;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class LEDWallView : public QWidget {
    Q_OBJECT
public:
    LEDWallView(AppModel& model, LEDWallManager& manager, QWidget* parent = nullptr);

    // Adds the typed address with the chosen brand when its host part is an IPv4 address, and clears
    // the field.
    void addDraft();
    CardGrid* grid() const { return m_grid; }
    LEDWallCard* card(const LEDWallClient* client) const;
    LEDWallCard* card(const QString& host) const;
    QComboBox* brandPicker() const { return m_brand; }
    QLineEdit* hostField() const { return m_host; }
    QPushButton* addButton() const { return m_add; }
    QLabel* hint() const { return m_hint; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void take();
    void refreshList();
    void refreshAddButton();

    AppModel& m_model;
    LEDWallManager& m_manager;
    QComboBox* m_brand = nullptr;
    QLineEdit* m_host = nullptr;
    QPushButton* m_add = nullptr;
    QLabel* m_hint = nullptr;
    CardGrid* m_grid = nullptr;
    std::optional<std::string> m_seenRequestHost;
};
