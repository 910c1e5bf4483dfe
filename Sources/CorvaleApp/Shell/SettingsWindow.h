#pragma once
// The settings window: the Touch ID switch for the saved password (present only on a machine that can
// do Touch ID) above the tabs, whose one tab is "Windows PCs".
#include <QDialog>

class AppModel;
class QCheckBox;
class QTabWidget;
class WindowsPCsSettings;

class SettingsWindow : public QDialog {
    Q_OBJECT
public:
    explicit SettingsWindow(AppModel& model, QWidget* parent = nullptr);

    QCheckBox* touchIDSwitch() const { return m_touchID; }
    QTabWidget* tabs() const { return m_tabs; }
    WindowsPCsSettings* windowsPCs() const { return m_pcs; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refreshState();

    AppModel& m_model;
    QCheckBox* m_touchID = nullptr;
    QTabWidget* m_tabs = nullptr;
    WindowsPCsSettings* m_pcs = nullptr;
};
