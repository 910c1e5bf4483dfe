#pragma once
// The sheet that changes one port's 802.1Q setting: access (one untagged VLAN) or trunk (tagged VLANs
// and a native one), with the VLANs known on the switch to pick from, a name for VLANs that will be made,
// and a warning (and a confirmation) when this Mac reaches the switch through the port. A window-modal
// dialog over the PortVLANEditor controller.
#include <QDialog>

#include "Switches/PortVLANEditor.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;
class QWidget;
class SymbolText;

class PortVLANSheet : public QDialog {
    Q_OBJECT
public:
    PortVLANSheet(NetgearService& netgear, NetgearRules::VLANEdit edit, QWidget* parent = nullptr);

    PortVLANEditor& editor() { return m_editor; }
    QLineEdit* accessField() const { return m_access; }
    QLineEdit* nativeField() const { return m_native; }
    QLineEdit* allowedField() const { return m_allowed; }
    QLineEdit* newNameField() const { return m_newName; }
    QRadioButton* trunkChoice() const { return m_trunk; }
    QPushButton* applyButton() const { return m_apply; }
    QToolButton* knownMenu() const { return m_knownAccess; }
    QLabel* missingNote() const { return m_missingNote; }
    QLabel* nowLine() const { return m_now; }
    SymbolText* errorLine() const { return m_error; }
    SymbolText* warning() const { return m_warning; }
    // The apply button: the write, or first the confirmation when the port leads to this Mac.
    void applyPressed();

private:
    void fieldsEdited();
    void redraw();
    QToolButton* knownButton(std::function<void(std::int64_t)> choose);
    void fillKnown(QToolButton* button, const std::function<void(std::int64_t)>& choose);

    PortVLANEditor m_editor;
    SymbolText* m_error = nullptr;
    QWidget* m_reading = nullptr;
    QLabel* m_readingLabel = nullptr;
    QWidget* m_body = nullptr;
    QLabel* m_now = nullptr;
    SymbolText* m_warning = nullptr;
    QRadioButton* m_accessChoice = nullptr;
    QRadioButton* m_trunk = nullptr;
    QLabel* m_modeNote = nullptr;
    QWidget* m_accessRow = nullptr;
    QWidget* m_trunkRows = nullptr;
    QLineEdit* m_access = nullptr;
    QLineEdit* m_native = nullptr;
    QLineEdit* m_allowed = nullptr;
    QToolButton* m_knownAccess = nullptr;
    QToolButton* m_knownNative = nullptr;
    QWidget* m_missingRows = nullptr;
    QLabel* m_newNameLabel = nullptr;
    QLineEdit* m_newName = nullptr;
    QLabel* m_missingNote = nullptr;
    QPushButton* m_apply = nullptr;
    QProgressBar* m_busy = nullptr;
    std::vector<std::int64_t> m_knownShown;
    std::vector<std::string> m_knownTitles;
};
