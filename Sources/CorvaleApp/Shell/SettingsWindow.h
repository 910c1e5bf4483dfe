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

    QCheckBox* touchIDSwitch() const { return m_touchID; }
    QListWidget* windowsPCs() const { return m_pcs; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refreshState();

    AppModel& m_model;
    QCheckBox* m_touchID = nullptr;
    QListWidget* m_pcs = nullptr;
};
