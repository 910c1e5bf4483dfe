#pragma once
// The detail pane of one console device: its name, session state and connect control, the connection
// and login settings, the saved commands as a grid of buttons, the session log and a send bar for
// unsaved commands. It edits the device through a binding into the model's list, so every change is saved
// at once, and it learns the device's MAC address from the ARP table (MacLearner).
//
// The console window builds a new detail for every device it shows, so the typed command, the command
// being edited and the other transient choices start afresh with each device.
#include <QPointer>
#include <QWidget>

#include <optional>
#include <string>

#include "Console/CommandEditorSheet.h"
#include "Console/Console.h"
#include "Console/DeviceDetailRules.h"
#include "Console/MacLearner.h"
#include "Console/ConsoleSession.h"
#include "Model/AppModel.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListView;
class ConsoleLogModel;
class ElidedLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

class ConsoleDeviceDetail : public QWidget {
    Q_OBJECT
public:
    static inline const QString collapsedKey = QStringLiteral("collapsed.consoleSettings");

    ConsoleDeviceDetail(AppModel& model, Binding<ConsoleDevice> device, ConsoleSession* session,
                        MacLearner::Ports learning, QWidget* parent = nullptr);

    ConsoleDevice device() const { return m_device.get(); }
    ConsoleSession* session() const { return m_session; }
    MacLearner* learner() const { return m_learner; }
    const DeviceDetailRules::Draft& draft() const { return m_draft; }
    const std::string& password() const { return m_password; }

    // Sends a saved command; sends the draft. Neither waits for the session.
    void send(const ConsoleCommand& command);
    void sendDraft();
    // Opens the command editor on a command (an unknown id is appended when saved).
    void edit(const ConsoleCommand& command);

    // For tests and screenshots.
    QLineEdit* hostField() const { return m_host; }
    QLineEdit* passwordField() const { return m_passwordField; }
    QLineEdit* macField() const { return m_mac; }
    QLineEdit* commandField() const { return m_draftField; }
    QLineEdit* filterField() const { return m_filter; }
    QPushButton* connectButton() const { return m_connect; }
    QPushButton* sendButton() const { return m_send; }
    QToolButton* saveDraftButton() const { return m_saveDraft; }
    QCheckBox* hexToggle() const { return m_hex; }
    QListView* logList() const { return m_log; }
    QLabel* statusPill() const { return m_pill; }
    // The address of the open connection beside the pill; hidden while there is none.
    QLabel* connectionAddress() const { return m_address; }
    // The grid's buttons, in the order shown.
    QList<QPushButton*> commandButtons() const;
    CommandEditorSheet* editor() const { return m_editor; }
    void chooseDraftFormat(ConsolePayload::Format format);

private:
    QWidget* buildHeader();
    QWidget* buildSettings();
    QWidget* buildGrid();
    QWidget* buildLog();
    QWidget* buildSendBar();

    void modify(const std::function<void(ConsoleDevice&)>& change);
    // `typed`: by the user; otherwise filled from what the keychain or the run knew.
    void setPassword(const std::string& password, bool typed);
    void refresh();
    void refreshState();
    void refreshGrid();
    void refreshSendBar();
    void layOutGrid();
    void showCommandMenu(const ConsoleCommand& command, const QPoint& at);
    void resizeEvent(QResizeEvent* event) override;
    void holdUpperHeight();

    AppModel& m_model;
    Binding<ConsoleDevice> m_device;
    ConsoleSession* m_session;
    MacLearner* m_learner = nullptr;
    std::string m_lastHost;
    std::string m_password;
    DeviceDetailRules::Draft m_draft;
    QString m_commandFilter;
    QPointer<CommandEditorSheet> m_editor;

    QWidget* m_upper = nullptr;
    QWidget* m_bar = nullptr;
    ElidedLineEdit* m_name = nullptr;
    QLabel* m_pill = nullptr;
    QLabel* m_address = nullptr;
    QPushButton* m_connect = nullptr;
    QToolButton* m_collapse = nullptr;
    QWidget* m_settings = nullptr;
    QLineEdit* m_host = nullptr;
    QLineEdit* m_port = nullptr;
    QComboBox* m_transport = nullptr;
    QCheckBox* m_tls = nullptr;
    QComboBox* m_auth = nullptr;
    QWidget* m_loginRow = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_passwordField = nullptr;
    QLineEdit* m_mac = nullptr;
    QPushButton* m_wake = nullptr;
    QWidget* m_templateRow = nullptr;
    QLabel* m_templateNotes = nullptr;
    QLabel* m_templateLink = nullptr;

    QWidget* m_filterBox = nullptr;
    QLineEdit* m_filter = nullptr;
    QLabel* m_noCommands = nullptr;
    QWidget* m_gridBox = nullptr;
    QGridLayout* m_grid = nullptr;
    QList<QPushButton*> m_cells;
    std::vector<ConsoleCommand> m_gridCommands;
    ConsoleDevice m_gridDevice;
    int m_gridColumns = 0;

    QCheckBox* m_hex = nullptr;
    QListView* m_log = nullptr;
    ConsoleLogModel* m_logModel = nullptr;

    QButtonGroup* m_draftFormat = nullptr;
    QLineEdit* m_path = nullptr;
    QLineEdit* m_draftField = nullptr;
    QComboBox* m_ending = nullptr;
    QComboBox* m_checksum = nullptr;
    QPushButton* m_send = nullptr;
    QToolButton* m_saveDraft = nullptr;
};
