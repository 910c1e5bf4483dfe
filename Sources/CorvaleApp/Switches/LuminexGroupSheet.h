#pragma once
// The sheet that creates a port group on a GigaCore or edits one: number (new groups), name, VLAN ID,
// colour, configuration access and, in the "custom" querier mode, the custom querier address. Its fields
// are filled once when it opens and never overwritten by later polls.
#include <QDialog>

#include "Switches/LuminexScreenGroups.h"
#include "Switches/LuminexViewController.h"

class QCheckBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

class LuminexGroupSheet : public QDialog {
    Q_OBJECT
public:
    // Asks for a colour, starting from `current`; an invalid colour: the user cancelled.
    using ChooseColor = std::function<QColor(QWidget* parent, const QColor& current)>;

    LuminexGroupSheet(LuminexViewController& controller, LuminexViewController::GroupRef ref, ChooseColor chooseColor = {},
                      QWidget* parent = nullptr);

    // The group as the latest poll has it; none in create mode.
    const Luminex::Group* existing() const;
    const LuminexScreen::GroupFields& fields() const { return m_fields; }
    bool busy() const { return m_busy; }
    void apply();

    QLabel* titleLabel() const { return m_title; }
    QLineEdit* numberField() const { return m_number; }
    QLineEdit* nameField() const { return m_name; }
    QLineEdit* vidField() const { return m_vid; }
    QPushButton* colorButton() const { return m_color; }
    QCheckBox* allowConfigToggle() const { return m_allow; }
    QLineEdit* customField() const { return m_custom; }
    QLabel* accessWarning() const { return m_warning; }
    QPushButton* confirmButton() const { return m_confirm; }

private:
    void redraw();
    void setBusy(bool busy);

    LuminexViewController& m_controller;
    LuminexService& m_lx;
    LuminexViewController::GroupRef m_ref;
    ChooseColor m_chooseColor;
    LuminexScreen::GroupFields m_fields;
    bool m_busy = false;

    QLabel* m_title = nullptr;
    QFormLayout* m_form = nullptr;
    QLineEdit* m_number = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_vid = nullptr;
    QPushButton* m_color = nullptr;
    QCheckBox* m_allow = nullptr;
    QLineEdit* m_custom = nullptr;
    QLabel* m_warning = nullptr;
    QPushButton* m_confirm = nullptr;
    QLabel* m_spinner = nullptr;
};
