#pragma once
// The frame of a switch's login form, the same for every family: a lock and "Log in to …", why a login is
// asked, the family's message (when there is one), the user name ("admin" to start) and the password, and
// "Log In" with a sign of the sign-in under way. A sign-in empties the password when it ends; its outcome
// shows through the service. The family gives the texts, the rule of the button and the sign-in itself.
#include <QString>
#include <QWidget>

#include <functional>
#include <string>

class QLineEdit;
class QPushButton;

class SwitchLoginForm : public QWidget {
    Q_OBJECT
public:
    // Starts a sign-in with the fields as they are (Return in the password field runs it whatever the
    // button's state).
    virtual void go();
    bool busy() const { return m_busy; }
    QLineEdit* userField() const { return m_user; }
    QLineEdit* passwordField() const { return m_password; }
    QPushButton* logInButton() const { return m_logIn; }

protected:
    struct Parts {
        QString title;
        QString explanation;
        QWidget* message = nullptr;   // under the explanation; none: no message
        QWidget* busyMark = nullptr;  // beside the button while a sign-in runs
        // Whether the button is enabled.
        std::function<bool(const QString& user, const QString& password, bool busy)> canLogIn;
        // Signs in; `done` runs when the sign-in has ended, unless the form is gone.
        std::function<void(const std::string& user, const std::string& password, std::function<void()> done)> logIn;
    };

    // The message and the busy mark come without a parent; the form takes them.
    SwitchLoginForm(Parts parts, QWidget* parent);

    QWidget* message() const { return m_parts.message; }

private:
    void refreshControls();

    Parts m_parts;
    bool m_busy = false;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QPushButton* m_logIn = nullptr;
};
