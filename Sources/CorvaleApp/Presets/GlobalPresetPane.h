#pragma once
// The detail of a global preset: its members and Apply.
#include "Foundation/Uuid.h"
#include "Ui/RebuildingPane.h"

class AppModel;

class GlobalPresetPane : public RebuildingPane {
    Q_OBJECT
public:
    GlobalPresetPane(AppModel& model, Uuid id, QWidget* parent = nullptr);

protected:
    void build(QVBoxLayout* layout) override;

private:
    AppModel& m_model;
    Uuid m_id;
};
