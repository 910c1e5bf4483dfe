#pragma once
// The detail of a planned VLAN: its name, tag and port, whether that port is plugged in now, the
// presets kept for it, and the buttons that create it on the Mac or delete the plan. Updated in place.
//
// The name is stored when its editing ends (Return, or the field losing focus), not per keystroke: the
// plan's presets follow its name, and a name typed on the way to another one ("Ethernet" on the way to
// "Ethernet VLAN 30") must not be taken for the plan's new name.
#include <QWidget>

#include <optional>
#include <string>

#include "Foundation/Uuid.h"
#include "Interfaces/VLAN.h"
#include "Ui/Ui.h"

class AppModel;
class ElidedLabel;
class PresetCardList;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class SymbolText;

class PlannedVLANPane : public QWidget {
    Q_OBJECT
public:
    PlannedVLANPane(AppModel& model, Uuid id, QWidget* parent = nullptr);

    // Stores the typed name when it differs from the plan's.
    void commitName();
    std::vector<std::string> errors() const;
    void refreshNow() { m_refresh.request(); m_refresh.flush(); }
    void confirmDelete();

private:
    std::optional<PlannedVLAN> plan() const;
    void build();
    void refresh();
    void writePlan(const PlannedVLAN& plan);
    std::vector<Uuid> presetIDs(const PlannedVLAN& plan) const;

    AppModel& m_model;
    Uuid m_id;
    Ui::CoalescedRebuild m_refresh;
    bool m_nameEditing = false;  // typed and not yet stored
    QWidget* m_content = nullptr;
    QWidget* m_empty = nullptr;
    ElidedLabel* m_title = nullptr;  // a long name is cut, whole in the tooltip
    QLabel* m_subtitle = nullptr;
    SymbolText* m_status = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_tag = nullptr;
    QComboBox* m_picker = nullptr;
    std::vector<std::pair<QString, QString>> m_pickerItems;
    QVBoxLayout* m_errors = nullptr;
    std::vector<std::string> m_shownErrors;
    QLabel* m_presetsHeader = nullptr;
    QLabel* m_noPresets = nullptr;
    PresetCardList* m_cards = nullptr;
    QPushButton* m_addPreset = nullptr;
    QPushButton* m_create = nullptr;
};
