#pragma once
// One saved power controller's card: status dot, brand and model, address, the last failure and the
// last outlet action; a line when the keychain would not keep the login given; a login row while the
// controller wants one; the brand's note; and a tile per outlet with "On", "Off" and "Reboot" ("Off" and
// "Reboot" ask first). Starts its client when it first appears; reads the client and calls it, nothing more.
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "Power/PowerClient.h"
#include "Power/PowerTraits.h"
#include "Ui/CardFrame.h"

class AdaptiveGrid;
class ElidedLabel;
class QAction;
class QLineEdit;
class QMessageBox;
class QPushButton;

class PowerCard : public CardFrame {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> save;
        std::function<void()> remove;
    };

    PowerCard(PowerClient& client, Actions actions, QWidget* parent = nullptr);

    PowerClient* client() const { return m_client; }
    // The outlet action waiting for its confirmation, with the outlet as it was when asked.
    const std::optional<std::pair<Power::Action, Power::Outlet>>& pending() const { return m_confirm; }
    // The confirmation shown for it, while it is shown.
    QMessageBox* confirmation() const { return m_alert; }
    AdaptiveGrid* outletGrid() const { return m_grid; }
    QWidget* tile(int number) const;

    // The card's menu items.
    void chooseChangeLogin();
    void chooseHTTPS(bool on);
    void chooseRemove();
    // The login row's button.
    void pressLogIn();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void refreshOutlets();
    QWidget* makeTile(const Power::Outlet& outlet);
    void ask(Power::Action action, const Power::Outlet& outlet);
    void answer(bool confirmed);

    QPointer<PowerClient> m_client;
    Actions m_actions;
    CardDot* m_dot = nullptr;
    ElidedLabel* m_title = nullptr;
    ElidedLabel* m_host = nullptr;
    ElidedLabel* m_failure = nullptr;
    ElidedLabel* m_lastAction = nullptr;
    LinesLabel* m_notKept = nullptr;
    QAction* m_https = nullptr;
    QWidget* m_loginRow = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QLabel* m_loginMessage = nullptr;
    QLabel* m_note = nullptr;
    AdaptiveGrid* m_grid = nullptr;
    std::vector<int> m_tileNumbers;
    std::optional<std::pair<Power::Action, Power::Outlet>> m_confirm;
    QPointer<QMessageBox> m_alert;
};
