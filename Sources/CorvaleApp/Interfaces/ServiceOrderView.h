#pragma once
// The network service order: every service as a numbered row with its state, a draft of the order
// rearranged by dragging or "Move to Top", and Apply Order or Revert. The draft follows a new order read
// from the system only while it holds no edit.
#include <QWidget>

#include <string>
#include <vector>

#include "Ui/Ui.h"
#include "Ui/ValueChange.h"

class AppModel;
class QLabel;
class QListWidget;
class QPushButton;

class ServiceOrderView : public QWidget {
    Q_OBJECT
public:
    explicit ServiceOrderView(AppModel& model, QWidget* parent = nullptr);

    const std::vector<std::string>& draft() const { return m_draft; }
    // The row's "Move to Top".
    void moveToTop(const std::string& name);
    void refreshNow() { m_refresh.request(); m_refresh.flush(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void refresh();
    void rebuildRows();
    void takeDraggedOrder();

    AppModel& m_model;
    std::vector<std::string> m_draft;
    ValueChange<std::vector<std::string>> m_orderChange;
    Ui::CoalescedRebuild m_refresh;
    QWidget* m_internetLine = nullptr;
    QLabel* m_internetText = nullptr;
    QListWidget* m_list = nullptr;
    std::vector<std::string> m_listed;
    QPushButton* m_revert = nullptr;
    QLabel* m_unsaved = nullptr;
    QPushButton* m_apply = nullptr;
};
