#pragma once
// The settings window: the Touch ID switch for the saved password (present only on a machine that can
// do Touch ID) and the paired Windows PCs, listed by name.
#include <QDialog>

class AppModel;
class QCheckBox;
class QListWidget;

class SettingsWindow : public QDialog {
    Q_OBJECT
public:
    explicit SettingsWindow(AppModel& model, QWidget* parent = nullptr);

    QCheckBox* touchIDSwitch() const { return touchID_; }
    QListWidget* windowsPCs() const { return pcs_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void update();

    AppModel& model_;
    QCheckBox* touchID_ = nullptr;
    QListWidget* pcs_ = nullptr;
};
