#pragma once
// The VLAN section of a service's pane. For a wired port: the VLANs on it, each with "Open", and "Add
// VLAN…". For a VLAN service: its tag (re-tagged in place), its parent port, "Edit VLAN…" and "Delete
// VLAN…" with a confirmation that can also delete its presets. Both faces fold under "collapsed.vlan".
#include <QWidget>

#include <optional>
#include <string>

#include "Interfaces/ServiceInfo.h"
#include "Interfaces/VLAN.h"
#include "Interfaces/VLANSectionRules.h"

class AppModel;
class CollapsibleHeader;
class QLabel;
class QPushButton;
class QVBoxLayout;
class VLANTagRow;

class VLANSection : public QWidget {
    Q_OBJECT
public:
    VLANSection(AppModel& model, std::string serviceName, QWidget* parent = nullptr);

    void refresh(const ServiceInfo& info);
    VLANSectionRules::Face face() const { return m_face; }
    bool deleteVLANPresets() const { return m_deleteVLANPresets; }

    // The delete confirmation: asked until a button other than the presets choice is chosen.
    void confirmDelete();

private:
    void showPortRows(const std::vector<VLANInfo>& vlans);

    AppModel& m_model;
    std::string m_serviceName;
    VLANSectionRules::Face m_face = VLANSectionRules::Face::hidden;
    std::optional<ServiceInfo> m_info;
    std::optional<VLANInfo> m_vlan;
    bool m_deleteVLANPresets = true;

    // Port face.
    CollapsibleHeader* m_portHeader = nullptr;
    QWidget* m_port = nullptr;
    QVBoxLayout* m_portRows = nullptr;
    std::vector<std::string> m_shownRows;
    QPushButton* m_addVLAN = nullptr;
    QLabel* m_addNote = nullptr;

    // VLAN face.
    CollapsibleHeader* m_vlanHeader = nullptr;
    QWidget* m_vlanBody = nullptr;
    VLANTagRow* m_tagRow = nullptr;
    QPushButton* m_parentLink = nullptr;
    std::optional<std::string> m_parentService;
    QPushButton* m_editVLAN = nullptr;
    QPushButton* m_deleteVLAN = nullptr;
    QLabel* m_vlanFooter = nullptr;
};
