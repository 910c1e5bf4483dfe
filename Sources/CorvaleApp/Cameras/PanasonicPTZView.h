#pragma once
// The Panasonic AW camera tool: the connect bar, then the status placeholder, the login box when the
// camera asks for one, or the camera: switches, the pan/tilt pad, zoom and focus rockers and the speed
// slider on the left, the preset grid on the right (stored presets filled in, the last recalled red).
// Switches show what the camera reports; recall, save and delete update the presets at once.
#include <QPointer>
#include <QWidget>

#include <optional>

#include "Ui/Ui.h"

class AppModel;
class CameraControlsColumn;
class CameraPresetsColumn;
class ConnectBar;
class PanasonicPTZClient;
class QLineEdit;
class QMenu;
class QMessageBox;
class QStackedWidget;
class StatusPlaceholder;

class PanasonicPTZView : public QWidget {
    Q_OBJECT
public:
    PanasonicPTZView(AppModel& model, PanasonicPTZClient& client, QWidget* parent = nullptr);

    ConnectBar* bar() const { return m_bar; }
    CameraControlsColumn* controls() const { return m_controls; }
    CameraPresetsColumn* presets() const { return m_presets; }
    void flush() { m_redraw.flush(); }

    double maxSpeed() const { return m_maxSpeed; }
    void setMaxSpeed(double speed);
    int presetCount() const { return m_presetCount; }
    void setPresetCount(int count);
    std::optional<int> saving() const { return m_saving; }

    void takeRequest();
    QMenu* presetMenu(int preset);
    QMessageBox* saveAlert() const { return m_alert; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildLogin();
    void redraw();
    void askSave(int preset);
    void finishSave(bool save);
    void deletePreset(int preset);

    AppModel& m_model;
    PanasonicPTZClient& m_client;
    Ui::CoalescedRebuild m_redraw;
    double m_maxSpeed;
    int m_presetCount;
    std::optional<int> m_saving;

    ConnectBar* m_bar = nullptr;
    QStackedWidget* m_content = nullptr;
    StatusPlaceholder* m_placeholder = nullptr;
    QWidget* m_login = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QWidget* m_camera = nullptr;
    CameraControlsColumn* m_controls = nullptr;
    CameraPresetsColumn* m_presets = nullptr;
    QPointer<QMessageBox> m_alert;
};
