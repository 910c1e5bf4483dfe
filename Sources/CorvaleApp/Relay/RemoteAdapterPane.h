#pragma once
// The detail of an adapter of a paired Windows PC: its name and its presets.
#include <string>

#include "Ui/RebuildingPane.h"

class AppModel;

class RemoteAdapterPane : public RebuildingPane {
    Q_OBJECT
public:
    RemoteAdapterPane(AppModel& model, std::string key, QWidget* parent = nullptr);

protected:
    void build(QVBoxLayout* layout) override;

private:
    AppModel& m_model;
    std::string m_key;
};
