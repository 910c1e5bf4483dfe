#pragma once
// The editor of a global preset: its name, one row per interface it may change, the service to put
// first, the ping list, the problems that stop an apply, and Delete and Apply. Built once for its global
// preset and brought up to the model in place, so a refresh never disturbs a field being typed in.
#include <QStringList>
#include <QWidget>

#include <map>
#include <string>
#include <vector>

#include "Foundation/Uuid.h"
#include "Ui/Ui.h"

class AppModel;
class GlobalMemberRow;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class SymbolText;

class GlobalDetail : public QWidget {
    Q_OBJECT
public:
    GlobalDetail(AppModel& model, Uuid id, QWidget* parent = nullptr);

    // Brings the pane up to the model now (it otherwise follows at the end of the turn of a change).
    void refreshNow() { m_refresh.request(); m_refresh.flush(); }

private:
    void build();
    void refresh();
    void pingButtonClicked();

    AppModel& m_model;
    Uuid m_id;
    Ui::CoalescedRebuild m_refresh;

    QWidget* m_content = nullptr;
    QWidget* m_empty = nullptr;
    QLineEdit* m_name = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    std::vector<GlobalMemberRow*> m_rows;
    QComboBox* m_internetVia = nullptr;
    QComboBox* m_pingList = nullptr;
    QPushButton* m_pingButton = nullptr;
    QWidget* m_problems = nullptr;
    QVBoxLayout* m_problemsLayout = nullptr;
    QStringList m_problemTexts;
    QPushButton* m_delete = nullptr;
    SymbolText* m_applied = nullptr;
    QPushButton* m_apply = nullptr;
};
