#pragma once
// The sidebar row of a planned VLAN: its name with a dashed "VLAN n" badge, and whether it can be
// created now. The sidebar calls refresh() with the plan when the plans or the plugged-in ports change.
#include <QWidget>

#include "Interfaces/VLAN.h"

class AppModel;
class QLabel;

class PlannedVLANRow : public QWidget {
    Q_OBJECT
public:
    PlannedVLANRow(AppModel& model, const PlannedVLAN& plan, QWidget* parent = nullptr);

    void refresh(const PlannedVLAN& plan);
    QString subtitle() const;

private:
    AppModel& m_model;
    QLabel* m_name = nullptr;
    QLabel* m_badge = nullptr;
    QLabel* m_subtitle = nullptr;
};
