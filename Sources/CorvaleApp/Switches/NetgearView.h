#pragma once
// The NETGEAR AV screen: a sidebar of saved switches (state dot, name, "model · host", the key mark of a
// saved login), the switches found on this network that are not saved, and a field to add one by its
// address; beside it the selected switch (its sign-in form while it needs a login), the introduction while
// none is saved. Confirmations show as alerts, the port VLAN editor as a sheet. Drawn from the service's
// published state, at most once per event-loop turn.
#include <QPointer>
#include <QWidget>

#include <optional>
#include <string>

#include "Switches/NetgearController.h"
#include "Ui/Ui.h"

class NetgearLoginForm;
class NetgearSwitchDetail;
class PortVLANSheet;
class QLineEdit;
class QListWidget;
class QMessageBox;
class QPushButton;
class QScrollArea;
class QStackedWidget;

class NetgearView : public QWidget {
    Q_OBJECT
public:
    NetgearView(AppModel& model, NetgearService& netgear, QWidget* parent = nullptr);
    ~NetgearView() override;

    NetgearController& controller() { return m_controller; }
    void flush() { m_redraw.flush(); }

    QListWidget* list() const { return m_list; }
    QLineEdit* addField() const { return m_addField; }
    QPushButton* addButton() const { return m_addButton; }
    // What the detail shows now (one of them, the others null).
    QWidget* introduction() const { return m_intro; }
    QWidget* selectPrompt() const { return m_prompt; }
    NetgearLoginForm* loginForm() const { return m_form; }
    NetgearSwitchDetail* switchDetail() const { return m_detail; }
    QMessageBox* alert() const { return m_alert; }
    PortVLANSheet* vlanSheet() const { return m_sheet; }
    // The sidebar's context menu entries of a saved switch.
    void forgetLogin(const Uuid& id) { m_controller.forgetLogin(id); }
    void askRemove(const Uuid& id);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* buildSidebar();
    QWidget* buildIntroduction();
    void redraw();
    void drawList();
    void drawDetail();
    void showConfirm();
    void showVLANEditor();

    NetgearController m_controller;
    Ui::CoalescedRebuild m_redraw;
    QListWidget* m_list = nullptr;
    QLineEdit* m_addField = nullptr;
    QPushButton* m_addButton = nullptr;
    QScrollArea* m_detailArea = nullptr;
    QWidget* m_intro = nullptr;
    QWidget* m_prompt = nullptr;
    NetgearLoginForm* m_form = nullptr;
    NetgearSwitchDetail* m_detail = nullptr;
    // What the detail shows: its kind, the switch, and a sign-in form's message.
    struct Shown {
        NetgearRules::Content content;
        std::optional<Uuid> id;
        std::optional<std::string> message;
        bool operator==(const Shown&) const = default;
    };
    std::optional<Shown> m_shown;
    // Cleared by itself when the alert goes (alerts delete themselves on closing, and go with the page).
    QPointer<QMessageBox> m_alert;
    PortVLANSheet* m_sheet = nullptr;
};
