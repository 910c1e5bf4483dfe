#pragma once
// The ping side panel beside the main window's split: the devices of the current ping list. Shown
// while the model's showPing is on.
#include <QWidget>

class AppModel;
class QListWidget;

class PingPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int minimumWidth = 280;
    static constexpr int maximumWidth = 480;

    explicit PingPanel(AppModel& model, QWidget* parent = nullptr);

    QListWidget* targets() const { return m_targets; }

private:
    void follow();

    AppModel& m_model;
    QListWidget* m_targets = nullptr;
};
