#pragma once
// The detail of one network service: its link state, its current settings and its presets.
#include <functional>
#include <string>

#include "Ui/RebuildingPane.h"

class AppModel;
struct ServiceInfo;

class ServiceDetailPane : public RebuildingPane {
    Q_OBJECT
public:
    // A section that another feature adds below the presets (the shell supplies it); it may give none.
    using Section = std::function<QWidget*(const ServiceInfo& info, QWidget* parent)>;

    ServiceDetailPane(AppModel& model, std::string name, QWidget* parent = nullptr, Section extra = {});

protected:
    void build(QVBoxLayout* layout) override;

private:
    AppModel& m_model;
    std::string m_name;
    Section m_extra;
};
