#pragma once
// The sheet that gives this computer an address in the subnet of a device it hears but cannot reach:
// pick the interface, the address and the mask, then save them as a preset or add the address at once
// as a temporary second address.
#include <QDialog>

#include <set>
#include <string>

#include "BridgeCheck/DanteRow.h"
#include "BridgeCheck/MakeReachableForm.h"

class AppModel;
class QComboBox;
class QLineEdit;
class QPushButton;

class MakeReachableSheet : public QDialog {
    Q_OBJECT
public:
    static constexpr int width = 440;

    MakeReachableSheet(AppModel& model, DanteRow row, std::set<std::string> knownIPs, QWidget* parent);

    MakeReachableForm& form() { return m_form; }

private:
    void refreshButtons();

    AppModel& m_model;
    MakeReachableForm m_form;
    QComboBox* m_service = nullptr;
    QLineEdit* m_ip = nullptr;
    QLineEdit* m_mask = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_add = nullptr;
};
