#pragma once
// The parts both camera panels draw the same way: the controls column (three switches, the standby
// warning, the pan/tilt pad, the zoom and focus rockers, the speed slider, the last error) and the presets
// column (the "Show" picker over a grid of numbered buttons). The panels give the actions; these parts
// only draw and report.
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include "Cameras/CameraControls.h"
#include "Cameras/CameraPanel.h"

class AdaptiveGrid;
class CameraPad;
class QComboBox;
class QLabel;
class QMessageBox;
class QPushButton;
class QSlider;
class Rocker;

class CameraControlsColumn : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(bool)> power, tally, autoFocus;
        std::function<void()> home;  // none: no Home button
        std::function<double()> maxSpeed;
        std::function<void(const CameraControls::PadMove&)> padMoved;
        std::function<void()> padReleased;
        std::function<void(double)> zoom, focus;
        std::function<void(double)> speedChanged;
    };
    explicit CameraControlsColumn(Actions actions, QWidget* parent = nullptr);

    struct Shown {
        bool power = false;
        bool tally = false;
        bool autoFocus = true;
        bool standby = false;
        bool focusRocker = false;
        std::optional<QString> error;
        QString tallyHelp;
    };
    void show(const Shown& shown);
    void setMaxSpeed(double speed);

    CameraPad* pad() const { return m_pad; }
    Rocker* zoomRocker() const { return m_zoom; }
    Rocker* focusRocker() const { return m_focus; }

private:
    Actions m_actions;
    QPushButton* m_power = nullptr;
    QPushButton* m_tally = nullptr;
    QPushButton* m_autoFocus = nullptr;
    QLabel* m_standby = nullptr;
    CameraPad* m_pad = nullptr;
    Rocker* m_zoom = nullptr;
    Rocker* m_focus = nullptr;
    QSlider* m_speed = nullptr;
    QLabel* m_error = nullptr;
};

class CameraPresetsColumn : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(int)> countChosen;
        std::function<void(int)> recall;
        std::function<void(int, const QPoint& globalPosition)> menu;
    };
    CameraPresetsColumn(const std::vector<int>& choices, const QString& help, Actions actions, QWidget* parent = nullptr);

    // Draws `count` buttons (made again only when the count changes) with each one's tint.
    void show(int count, const std::function<CameraPanel::Tint(int)>& tint);
    const std::vector<QWidget*>& buttons() const;

private:
    Actions m_actions;
    std::vector<int> m_choices;
    QComboBox* m_show = nullptr;
    AdaptiveGrid* m_grid = nullptr;
    int m_count = -1;
};

namespace CameraPanelParts {

// Opens the save confirmation of `preset` over `parent` (plain text, window-modal); `finished` learns
// whether "Save" was chosen, once, however the alert closes.
QMessageBox* openSaveConfirmation(QWidget* parent, const QString& title, int preset, const QString& informative,
                                  std::function<void(bool save)> finished);

}  // namespace CameraPanelParts
