#pragma once
// The detail of one network service: its link state, its current settings and its presets.
#include <string>

#include "Ui/RebuildingPane.h"

class AppModel;

class ServiceDetailPane : public RebuildingPane {
    Q_OBJECT
public:
    ServiceDetailPane(AppModel& model, std::string name, QWidget* parent = nullptr);

protected:
    void build(QVBoxLayout* layout) override;

private:
    AppModel& m_model;
    std::string m_name;
};
