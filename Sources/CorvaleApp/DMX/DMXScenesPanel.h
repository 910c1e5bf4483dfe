#pragma once
// The scene column of the DMX page: "Scenes" with Capture, the playing line with Stop, the play error, a
// hint while nothing is stored, and one row per stored scene. The naming alert and the delete confirmation
// open from here. What it does goes through the page's controller and the scene store.
#include <QWidget>

#include <vector>

class DMXSceneRow;
class DMXViewerController;
class ElidedLabel;
class QDialog;
class QLabel;
class QLineEdit;
class QMessageBox;
class QPushButton;
class QVBoxLayout;

class DMXScenesPanel : public QWidget {
    Q_OBJECT
public:
    explicit DMXScenesPanel(DMXViewerController& controller, QWidget* parent = nullptr);

    // Follows the store and the page's live set.
    void refresh();

    QPushButton* captureButton() const { return m_capture; }
    QWidget* playingLine() const { return m_playingLine; }
    ElidedLabel* playingText() const { return m_playingText; }
    QPushButton* stopButton() const { return m_stop; }
    QLabel* playError() const { return m_playError; }
    QLabel* emptyHint() const { return m_hint; }
    const std::vector<DMXSceneRow*>& rows() const { return m_rows; }
    QDialog* namingDialog() const { return m_namingDialog; }
    QLineEdit* nameField() const { return m_nameField; }
    QLabel* namingMessage() const { return m_namingMessage; }
    QMessageBox* deleteConfirmation() const { return m_confirm; }

private:
    void rebuildRows();
    void followNaming();
    void followDeletion();

    DMXViewerController& m_controller;
    QPushButton* m_capture = nullptr;
    QWidget* m_playingLine = nullptr;
    ElidedLabel* m_playingText = nullptr;
    QPushButton* m_stop = nullptr;
    QLabel* m_playError = nullptr;
    QLabel* m_hint = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    std::vector<DMXSceneRow*> m_rows;
    QDialog* m_namingDialog = nullptr;
    QLineEdit* m_nameField = nullptr;
    QLabel* m_namingMessage = nullptr;
    QMessageBox* m_confirm = nullptr;
};
