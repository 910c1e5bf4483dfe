#pragma once
// The sheet that creates a link aggregation on a GigaCore or edits one: number (new ones), type, enabled
// (existing ones) and member ports, chosen from the switch's ports. Ports in another aggregation cannot be
// chosen; ports that lead to this Mac are marked, and adding or removing one asks first.
#include <QDialog>

#include <map>
#include <set>

#include "Switches/LuminexScreenGroups.h"
#include "Switches/LuminexViewController.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMessageBox;
class QPushButton;

class LuminexLAGSheet : public QDialog {
    Q_OBJECT
public:
    LuminexLAGSheet(LuminexViewController& controller, LuminexViewController::LAGRef ref, QWidget* parent = nullptr);

    const Luminex::LAGConfig* existing() const;
    const std::set<std::int64_t>& members() const { return m_members; }
    bool busy() const { return m_busy; }
    // The confirm button: asks first when the change touches this Mac's link, else writes.
    void pressConfirm();
    void apply();

    QLabel* titleLabel() const { return m_title; }
    QLineEdit* numberField() const { return m_number; }
    QComboBox* typePicker() const { return m_type; }
    QCheckBox* enabledToggle() const { return m_enabled; }
    QCheckBox* portBox(std::int64_t port) const;
    QWidget* towardWarning() const { return m_warning; }
    QPushButton* confirmButton() const { return m_confirm; }
    QMessageBox* riskAlert() const { return m_risk; }

private:
    void redraw();
    void setBusy(bool busy);
    const LuminexService::Live* live() const;

    LuminexViewController& m_controller;
    LuminexService& m_lx;
    LuminexViewController::LAGRef m_ref;
    std::string m_numberText;
    std::string m_typeValue = "lacp";
    std::set<std::int64_t> m_members;
    bool m_enabledValue = true;
    bool m_busy = false;

    QLabel* m_title = nullptr;
    QFormLayout* m_form = nullptr;
    QLineEdit* m_number = nullptr;
    QComboBox* m_type = nullptr;
    QCheckBox* m_enabled = nullptr;
    QGridLayout* m_grid = nullptr;
    std::map<std::int64_t, QCheckBox*> m_boxes;
    std::vector<std::int64_t> m_gridPorts;
    QWidget* m_warning = nullptr;
    QPushButton* m_confirm = nullptr;
    QLabel* m_spinner = nullptr;
    QMessageBox* m_risk = nullptr;
};
