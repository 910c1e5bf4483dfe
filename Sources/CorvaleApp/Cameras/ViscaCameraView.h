#pragma once
// The panel of a VISCA camera tool (BirdDog or Sony, from the client's brand): the connect bar, then the
// status placeholder or the camera: switches, the pan/tilt pad, the zoom and focus rockers and the speed
// slider on the left, the preset grid on the right. Switches and recalls show their new value at once;
// VISCA cannot say which presets hold a position, so every button is offered.
#include <QPointer>
#include <QWidget>

#include <optional>

#include "Ui/Ui.h"

class AppModel;
class CameraControlsColumn;
class CameraPresetsColumn;
class ConnectBar;
class QMenu;
class QMessageBox;
class QStackedWidget;
class StatusPlaceholder;
class ViscaCameraClient;

class ViscaCameraView : public QWidget {
    Q_OBJECT
public:
    ViscaCameraView(AppModel& model, ViscaCameraClient& client, QWidget* parent = nullptr);

    ConnectBar* bar() const { return m_bar; }
    CameraControlsColumn* controls() const { return m_controls; }
    CameraPresetsColumn* presets() const { return m_presets; }
    void flush() { m_redraw.flush(); }

    double maxSpeed() const { return m_maxSpeed; }
    void setMaxSpeed(double speed);
    int presetCount() const { return m_presetCount; }
    // The picker's choice: drawn and stored under the brand's key.
    void setPresetCount(int count);
    std::optional<int> saving() const { return m_saving; }

    // Takes a connect request another tool left in the model.
    void takeRequest();
    // The context menu of preset button n (shown by a right-click).
    QMenu* presetMenu(int preset);
    // The save confirmation while one is open.
    QMessageBox* saveAlert() const { return m_alert; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void redraw();
    void askSave(int preset);
    void finishSave(bool save);

    AppModel& m_model;
    ViscaCameraClient& m_client;
    Ui::CoalescedRebuild m_redraw;
    double m_maxSpeed;
    int m_presetCount;
    std::optional<int> m_saving;

    ConnectBar* m_bar = nullptr;
    QStackedWidget* m_content = nullptr;
    StatusPlaceholder* m_placeholder = nullptr;
    QWidget* m_camera = nullptr;
    CameraControlsColumn* m_controls = nullptr;
    CameraPresetsColumn* m_presets = nullptr;
    QPointer<QMessageBox> m_alert;
};
