#pragma once
// The Shure microphones and DSPs tool: a header with the address field, "Add" and "Find on Network";
// the devices found on the network and not listed yet; the hint while there is nothing to show; then one
// card per listed device, kept for its client while the list changes around it. Addresses that other
// tools ask for are added.
#include <QWidget>

#include <map>
#include <vector>

class AppModel;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class ShureAudioCard;
class ShureAudioClient;
class ShureAudioManager;

class ShureAudioView : public QWidget {
    Q_OBJECT
public:
    ShureAudioView(AppModel& model, ShureAudioManager& manager, QWidget* parent = nullptr);

    QLineEdit* addressField() const { return m_address; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* searchButton() const { return m_search; }
    QProgressBar* searchSpinner() const { return m_spinner; }
    // The found box; hidden when every found device is listed.
    QWidget* foundBox() const { return m_found; }
    QLabel* hint() const { return m_hint; }
    // The cards in the list's order.
    std::vector<ShureAudioCard*> cards() const;

    // Adds the field's address, trimmed, and empties the field; nothing for a text that is not an address.
    void addDraft();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void takeRequest();
    void syncCards();
    void drawHeader();
    void drawFound();

    AppModel& m_model;
    ShureAudioManager& m_manager;
    QLineEdit* m_address = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_search = nullptr;
    QProgressBar* m_spinner = nullptr;
    QWidget* m_found = nullptr;
    QVBoxLayout* m_foundRows = nullptr;
    QLabel* m_hint = nullptr;
    QVBoxLayout* m_cardColumn = nullptr;
    std::map<ShureAudioClient*, ShureAudioCard*> m_cards;
};
