#pragma once
// The card of one saved preset in a detail pane: a row that names it (with a check while it is in force)
// and applies it, and, while open, its editor in place: the name, the IPv4 fields, the messages of its
// validation, Duplicate and Delete (made on opening, dropped on closing). Every edit is written to the
// library at once; refresh() takes the stored preset back without disturbing a field being typed in.
// Whether the editor is open is the model's (one set for the whole window).
#include <QWidget>

#include <string>
#include <utility>
#include <vector>

#include "Foundation/Uuid.h"
#include "Library/NetworkPreset.h"

class AppModel;
class ElidedLabel;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class PresetFields;

class InlinePresetSection : public QWidget {
    Q_OBJECT
public:
    InlinePresetSection(AppModel& model, const Uuid& id, QWidget* parent = nullptr);

    const Uuid& presetId() const { return m_id; }
    // Re-reads the preset and the model; false when the preset has left the library.
    bool refresh();

    // The cards of one interface's presets, under the header "Presets for this interface".
    static void add(QVBoxLayout* layout, AppModel& model, const std::string& key);

private:
    void writeName(const QString& name);
    void writeFields(const NetworkPreset& edited);
    void setExpanded(bool expanded);
    void buildEditor(const NetworkPreset& preset);
    void dropEditor();

    AppModel& m_model;
    Uuid m_id;
    QLabel* m_kind = nullptr;
    ElidedLabel* m_name = nullptr;  // long names are cut, whole in the tooltip
    ElidedLabel* m_caption = nullptr;
    QLabel* m_mark = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_apply = nullptr;
    QWidget* m_editor = nullptr;      // always there; holds the editor while the card is open
    QWidget* m_editorBody = nullptr;  // the editor itself, made on opening
    QLineEdit* m_nameField = nullptr;
    PresetFields* m_fields = nullptr;
    QVBoxLayout* m_messages = nullptr;
    std::vector<std::pair<std::string, bool>> m_shownMessages;
};
