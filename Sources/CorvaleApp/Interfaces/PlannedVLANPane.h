#pragma once
// The detail of a planned VLAN.
#include "Foundation/Uuid.h"
#include "Ui/RebuildingPane.h"

class AppModel;

class PlannedVLANPane : public RebuildingPane {
    Q_OBJECT
public:
    PlannedVLANPane(AppModel& model, Uuid id, QWidget* parent = nullptr);

protected:
    void build(QVBoxLayout* layout) override;

private:
    AppModel& m_model;
    Uuid m_id;
};
