#pragma once
// The sign-in form of a NETGEAR switch: user (admin at first) and password, "Log In", and the failure the
// service reported. A sign-in empties the password when it ends; its outcome shows through the service.
#include <QWidget>

#include <optional>
#include <string>

#include "Switches/NetgearService.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class NetgearLoginForm : public QWidget {
    Q_OBJECT
public:
    NetgearLoginForm(NetgearService& netgear, NetgearService::Switch record, std::optional<std::string> message,
                     QWidget* parent = nullptr);

    // Starts a sign-in with the fields as they are (Return in the password field runs it whatever the
    // button's state).
    void go();
    bool busy() const { return m_busy; }
    QLineEdit* userField() const { return m_user; }
    QLineEdit* passwordField() const { return m_password; }
    QPushButton* logInButton() const { return m_logIn; }
    QWidget* errorLine() const { return m_error; }

private:
    void refreshControls();

    NetgearService& m_netgear;
    NetgearService::Switch m_record;
    bool m_busy = false;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QPushButton* m_logIn = nullptr;
    QProgressBar* m_progress = nullptr;
    QWidget* m_error = nullptr;
};
