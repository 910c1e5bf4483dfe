#pragma once
// The detail of one network service: the header with its link state, the hints, its presets as cards,
// presets left behind by a renamed interface, its current settings, traffic, static routes and VLANs, and under the form
// the bar that saves, adds or applies presets. The pane is built once for its service and updated in
// place as the model changes, so the periodic refresh never disturbs a field being typed in.
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

#include "Interfaces/ServiceInfo.h"
#include "Ui/Ui.h"

class StatusDotView;
class AppModel;
class ElidedLabel;
class CollapsibleHeader;
class PresetCardList;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;
class StaticRoutesSection;
class StrandedPresetsSection;
class TrafficSection;
class VLANSection;

class ServiceDetailPane : public QWidget {
    Q_OBJECT
public:
    // A section that another feature adds below the presets (the shell supplies it); it may give none.
    // It is made again when the service's information changes.
    using Section = std::function<QWidget*(const ServiceInfo& info, QWidget* parent)>;

    ServiceDetailPane(AppModel& model, std::string name, QWidget* parent = nullptr, Section extra = {});

    // Brings the pane up to the model now (it otherwise follows at the end of the turn of a change).
    void refreshNow() { m_refresh.request(); m_refresh.flush(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void refresh();
    void arrangeHeader();

    AppModel& m_model;
    std::string m_name;
    Ui::CoalescedRebuild m_refresh;
    Section m_extra;
    QWidget* m_extraHost = nullptr;
    QWidget* m_extraSection = nullptr;
    std::optional<ServiceInfo> m_extraInfo;

    QWidget* m_content = nullptr;
    QWidget* m_empty = nullptr;
    QLabel* m_icon = nullptr;
    QHBoxLayout* m_header = nullptr;
    QHBoxLayout* m_secondLine = nullptr;  // holds the status group where the header is too narrow for it
    QWidget* m_statusGroup = nullptr;      // the internet badge, the dot and the status
    ElidedLabel* m_title = nullptr;  // a long name is cut, whole in the tooltip
    QLabel* m_subtitle = nullptr;
    QWidget* m_badge = nullptr;
    StatusDotView* m_dot = nullptr;
    QLabel* m_status = nullptr;
    QToolButton* m_hide = nullptr;
    QWidget* m_hint = nullptr;
    QWidget* m_internetRow = nullptr;
    QWidget* m_internetMessage = nullptr;
    QPushButton* m_internetButton = nullptr;
    std::string m_internetTarget;
    QWidget* m_scanRow = nullptr;
    QPushButton* m_bridgeCheck = nullptr;
    CollapsibleHeader* m_presetsHeader = nullptr;
    QLabel* m_noPresets = nullptr;
    PresetCardList* m_cards = nullptr;
    StrandedPresetsSection* m_stranded = nullptr;
    CollapsibleHeader* m_settingsHeader = nullptr;
    QWidget* m_settings = nullptr;
    std::vector<QLabel*> m_settingValues;
    TrafficSection* m_traffic = nullptr;
    StaticRoutesSection* m_routes = nullptr;
    VLANSection* m_vlans = nullptr;
    QPushButton* m_saveCurrent = nullptr;
    QPushButton* m_addPreset = nullptr;
    QPushButton* m_setDHCP = nullptr;
};
