#pragma once
// The "Tag" row of a VLAN service: the tag in a field that re-tags the VLAN in place. While the typed
// tag differs from the VLAN's, the row says what stands in the way, or offers "Change"; "Revert" puts
// the VLAN's tag back. A new tag from the model replaces whatever was typed.
#include <QWidget>

#include "Interfaces/VLAN.h"
#include "Interfaces/VLANSectionRules.h"

class AppModel;
class QLabel;
class QLineEdit;
class QPushButton;

class VLANTagRow : public QWidget {
    Q_OBJECT
public:
    explicit VLANTagRow(AppModel& model, QWidget* parent = nullptr);

    // Shows this VLAN; the typed text follows only when the tag (or the VLAN) changes.
    void setVLAN(const VLANInfo& vlan);
    void refresh();
    // Re-tags the VLAN with the typed tag (the callers offer it only while the row can change).
    void apply();
    VLANSectionRules::TagRow state() const;

private:
    AppModel& m_model;
    std::optional<VLANInfo> m_vlan;
    QLabel* m_message = nullptr;
    QLineEdit* m_field = nullptr;
    QPushButton* m_change = nullptr;
    QPushButton* m_revert = nullptr;
};
