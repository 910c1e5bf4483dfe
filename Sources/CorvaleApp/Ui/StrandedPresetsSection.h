#pragma once
// Presets saved under an interface name that no longer exists, offered to the interface the pane shows:
// one row per name with its presets and "Move Here". Shows nothing at all while there are none.
#include <QWidget>

#include <string>
#include <vector>

#include "Model/AppModel.h"

class QVBoxLayout;

class StrandedPresetsSection : public QWidget {
    Q_OBJECT
public:
    StrandedPresetsSection(AppModel& model, std::string target, std::string displayTarget, QWidget* parent = nullptr);

    // Redraws from the given list (as `AppModel::strandedPresets` gives it) and the model's presets.
    void refresh(const std::vector<AppModel::StrandedEntry>& stranded);

private:
    AppModel& m_model;
    std::string m_target;
    std::string m_displayTarget;
    QVBoxLayout* m_rows = nullptr;
    std::vector<std::pair<std::string, std::string>> m_shown;  // name and detail of each row
};
