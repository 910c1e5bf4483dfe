#pragma once
// The Q-SYS tool: the connect bar, then, by the client's state, a note, progress, the login form, or the
// Core's named components (searchable) beside the selected component's controls; a login the keychain
// would not keep is said under the bar, above whichever page shows. Every action is one call on the client;
// what is shown follows what the client publishes. Device texts are shown plain.
#include "Audio/QSYSPanelController.h"
#include "Ui/ConnectPanel.h"
#include "Ui/Ui.h"

class AppModel;
class ElidedLabel;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QSYSControlRows;
class StatusPlaceholder;

class QSYSView : public ConnectPanel {
    Q_OBJECT
public:
    QSYSView(AppModel& model, QSYSClient& client, QWidget* parent = nullptr);

    QSYSPanelController& controller() { return m_controller; }
    QSYSControlRows* rows() const { return m_rows; }
    // Runs the pending redraws now.
    void flush() override;

protected:
    void appeared() override;

private:
    QWidget* buildLogin();
    QWidget* buildComponents();
    QWidget* buildControls();
    void redraw() override;
    void drawList();
    void syncSelection();
    void drawControls();
    void revealRows();

    QSYSPanelController m_controller;
    Ui::CoalescedRebuild m_listRedraw;
    Ui::CoalescedRebuild m_controlsRedraw;

    QWidget* m_loginNote = nullptr;
    StatusPlaceholder* m_placeholder = nullptr;
    QWidget* m_login = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QWidget* m_components = nullptr;
    QLineEdit* m_search = nullptr;
    QLabel* m_listHeader = nullptr;
    QListWidget* m_list = nullptr;
    QStackedWidget* m_controlsPages = nullptr;
    QWidget* m_selectNote = nullptr;
    QWidget* m_controlsPane = nullptr;
    ElidedLabel* m_selectedName = nullptr;
    QLabel* m_error = nullptr;
    QProgressBar* m_loading = nullptr;
    QScrollArea* m_scroll = nullptr;
    QSYSControlRows* m_rows = nullptr;
};
