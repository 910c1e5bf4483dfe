#pragma once
// The sheet that edits one port of a GigaCore: its name, group or ISL trunk, speed and RLinkX. Changes go
// to the switch at once when applied. It warns while the chosen group would cut this Mac off, and asks
// before it changes a protected port or the membership of a port that carries this Mac's connection. The
// fields are taken from the port once, when it is first in the service's data, and never overwritten.
#include <QDialog>

#include <optional>

#include "Switches/LuminexScreen.h"
#include "Switches/LuminexViewController.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMessageBox;
class QPushButton;

class LuminexPortSettingsSheet : public QDialog {
    Q_OBJECT
public:
    LuminexPortSettingsSheet(LuminexViewController& controller, LuminexViewController::PortRef ref, QWidget* parent = nullptr);

    // The port as the service has it now; none without a reading or without that port.
    std::optional<Luminex::Port> port() const;
    bool towardThisMac() const;
    bool loaded() const { return m_loaded; }
    bool busy() const { return m_busy; }
    const LuminexScreen::PortFields& fields() const { return m_fields; }

    // The Apply button: asks first when the change is risky, else writes.
    void pressApply();
    // Writes the changes: settings first, then the membership when the settings were written.
    void apply();

    QLineEdit* nameField() const { return m_name; }
    QComboBox* groupPicker() const { return m_group; }
    QComboBox* speedPicker() const { return m_speed; }
    QCheckBox* rlinkxToggle() const { return m_rlinkx; }
    QPushButton* applyButton() const { return m_apply; }
    QLabel* lockOutWarning() const { return m_lockOut; }
    QMessageBox* riskAlert() const { return m_risk; }
    QLabel* notFound() const { return m_notFound; }

private:
    void redraw();
    void setBusy(bool busy);
    const std::vector<Luminex::Group>* groups() const;

    LuminexViewController& m_controller;
    LuminexService& m_lx;
    LuminexViewController::PortRef m_ref;
    LuminexScreen::PortFields m_fields;
    bool m_loaded = false;
    bool m_busy = false;

    QWidget* m_form = nullptr;
    QWidget* m_protected = nullptr;
    QWidget* m_toward = nullptr;
    QLineEdit* m_name = nullptr;
    QComboBox* m_group = nullptr;
    QComboBox* m_speed = nullptr;
    QCheckBox* m_rlinkx = nullptr;
    QLabel* m_lockOut = nullptr;
    QLabel* m_rlinkxWarning = nullptr;
    QLabel* m_notFound = nullptr;
    QPushButton* m_apply = nullptr;
    QLabel* m_spinner = nullptr;
    QMessageBox* m_risk = nullptr;
};
