#pragma once
// The sheet that creates a VLAN on a port, keeps one as a plan for later, or changes an existing one.
// It validates on every keystroke and hands the result to the model, which does the privileged work
// after the sheet has closed.
#include <QDialog>

#include <optional>
#include <string>

#include "Interfaces/VLAN.h"
#include "Interfaces/VLANEditorRules.h"

class AppModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class SymbolText;

class VLANEditorSheet : public QDialog {
    Q_OBJECT
public:
    struct Mode {
        std::optional<VLANInfo> editing;            // edit mode
        std::optional<std::string> parentDevice;    // create mode: the port to start on
        static Mode create(std::optional<std::string> parentDevice) { return {std::nullopt, std::move(parentDevice)}; }
        static Mode edit(VLANInfo vlan) { return {std::move(vlan), std::nullopt}; }
    };

    VLANEditorSheet(AppModel& model, Mode mode, QWidget* parent = nullptr);

    VLANEditorRules::Input input() const;
    std::vector<std::string> errors() const;

private:
    void load();
    void refresh();
    void fillPicker();
    void autoName();
    void save();
    void saveForLater();

    AppModel& m_model;
    Mode m_mode;
    bool m_nameEdited = false;
    bool m_loaded = false;
    std::string m_parent;
    QComboBox* m_picker = nullptr;
    QLineEdit* m_tag = nullptr;
    QLineEdit* m_name = nullptr;
    QVBoxLayout* m_messages = nullptr;
    std::vector<std::string> m_shownMessages;
    std::vector<std::pair<QString, QString>> m_pickerItems;
    SymbolText* m_blocker = nullptr;
    QLabel* m_unavailable = nullptr;
    QPushButton* m_later = nullptr;
    QPushButton* m_save = nullptr;
};
