#pragma once
// One interface's line in a global preset's editor: whether the global preset changes it, with which of
// its presets, whether that preset is in force now, and the member preset's editor under the line. It
// keeps nothing of its own: every refresh reads the model, and fields are changed only where they differ.
#include <QWidget>

#include <optional>
#include <string>

#include "Foundation/Uuid.h"
#include "Interfaces/ServiceInfo.h"

class StatusDotView;
class AppModel;
class PresetFields;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

class GlobalMemberRow : public QWidget {
    Q_OBJECT
public:
    // `info` for a local service, none for a Windows adapter's key.
    GlobalMemberRow(AppModel& model, Uuid global, std::string key, QWidget* parent = nullptr);

    const std::string& key() const { return m_key; }
    void refresh(const std::optional<ServiceInfo>& info);

    // The identifier of the picker's "New Preset…" entry; drawn once per run.
    static const Uuid& newPresetTag();

private:
    void setIncluded(bool included);
    void choose(int index);
    std::optional<Uuid> makePreset();
    void writeMember(const std::optional<Uuid>& chosen);

    AppModel& m_model;
    Uuid m_global;
    std::string m_key;
    QCheckBox* m_included = nullptr;
    StatusDotView* m_dot = nullptr;  // a service of this Mac
    QLabel* m_mark = nullptr;        // a Windows adapter
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    QLabel* m_notChanged = nullptr;
    QComboBox* m_picker = nullptr;
    QLabel* m_badge = nullptr;
    QPushButton* m_edit = nullptr;
    QWidget* m_editor = nullptr;
    QLineEdit* m_name = nullptr;
    PresetFields* m_fields = nullptr;
    QVBoxLayout* m_errors = nullptr;
    QWidget* m_shared = nullptr;
    std::optional<Uuid> m_member;
};
