#pragma once
// The matrix tool: a header with the brand picker, the address, the saved set-ups and the connection
// buttons, then by the client's status a note, a progress line, the login form or the switcher: its outputs
// on the left with their sources, and on the right the inputs of the selected output (a click, or Return or
// Space on the focused one, routes), the preset bar of the brands that have presets and the switcher's last
// error. A login the keychain would not keep is said under the header, above whichever of those shows. The
// rules and texts are the controller's; port labels and device texts are shown as plain text.
#include <QWidget>

#include "Matrix/MatrixPanelController.h"
#include "Ui/Ui.h"

class AppModel;
class ElidedLabel;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QStackedWidget;
class QToolButton;

class MatrixView : public QWidget {
    Q_OBJECT
public:
    MatrixView(AppModel& model, MatrixClient& client, QWidget* parent = nullptr);

    MatrixPanelController& controller() { return m_controller; }
    // Runs a pending redraw now (tests).
    void flush() { m_redraw.flush(); }
    // The context menus of an output row and an input cell (the caller owns them).
    QMenu* outputMenu(std::int64_t output);
    QMenu* inputMenu(std::int64_t input);
    QDialog* renameDialog() const { return m_renameDialog; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildLogin();
    QWidget* buildContent();
    void redraw();
    void drawHeader();
    void drawOutputs();
    void drawInputs();
    void drawPresets();
    void showRenameDialog();

    MatrixPanelController m_controller;
    Ui::CoalescedRebuild m_redraw;

    ElidedLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    QComboBox* m_brand = nullptr;
    QLineEdit* m_host = nullptr;
    QToolButton* m_saved = nullptr;
    QPushButton* m_disconnect = nullptr;
    QToolButton* m_more = nullptr;
    QPushButton* m_connect = nullptr;

    QWidget* m_loginNote = nullptr;
    QStackedWidget* m_area = nullptr;
    QLabel* m_note = nullptr;
    QWidget* m_connecting = nullptr;
    QWidget* m_login = nullptr;
    QLabel* m_loginMessage = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QWidget* m_content = nullptr;

    QListWidget* m_outputs = nullptr;
    QWidget* m_sourceHeader = nullptr;
    ElidedLabel* m_sourceName = nullptr;
    QListWidget* m_inputs = nullptr;
    QWidget* m_presetDivider = nullptr;
    QWidget* m_presetBar = nullptr;
    QComboBox* m_preset = nullptr;
    QLabel* m_lastError = nullptr;
    QDialog* m_renameDialog = nullptr;
};
