#pragma once
// The login form shown in place of a switch that refuses access without a login: who the switch is, why
// a login is asked, the user name ("admin" to start) and the password, and "Log In", which hands them to
// the service. The form is made afresh for each switch and each time a switch comes to need a login.
#include <QWidget>

#include <optional>
#include <string>

#include "Switches/LuminexService.h"

class QLabel;
class QLineEdit;
class QPushButton;

class LuminexLogin : public QWidget {
    Q_OBJECT
public:
    LuminexLogin(LuminexService& lx, LuminexService::Switch sw, std::optional<std::string> message,
                 QWidget* parent = nullptr);

    const Uuid& switchId() const { return m_sw.id; }
    // Signs in with the fields as they are; a second sign-in while one runs is not started.
    void go();
    bool busy() const { return m_busy; }

    // "This GigaCore has a password set. …", with the MAC when the record has one.
    static std::string explanation(const LuminexService::Switch& sw);

    QLineEdit* userField() const { return m_user; }
    QLineEdit* passwordField() const { return m_password; }
    QPushButton* logInButton() const { return m_logIn; }
    QWidget* messageLine() const { return m_message; }

private:
    void setBusy(bool busy);

    LuminexService& m_lx;
    LuminexService::Switch m_sw;
    bool m_busy = false;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QPushButton* m_logIn = nullptr;
    QLabel* m_spinner = nullptr;
    QWidget* m_message = nullptr;
};
