#pragma once
// The alert-like dialog behind PasswordPrompt: a message, an informative text naming the change, the user
// name and password fields, the keychain checkbox, and "Apply" / "Cancel".
#include <QDialog>

#include <optional>

#include "Interfaces/PrivilegedTask.h"
#include "Platform/PasswordPrompt.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class PasswordPromptDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int fieldWidth = 260;

    PasswordPromptDialog(const QString& verb, bool retry, QWidget* parent = nullptr);

    // Asks with the dialog, modal, on top of `parent` (the active window when null). The windows make
    // this PasswordPrompt's default provider.
    static std::optional<PasswordPrompt::Response> ask(const PrivilegedTask& task, bool retry, QWidget* parent = nullptr);

    QLabel* messageLabel() const { return m_message; }
    QLabel* informativeLabel() const { return m_informative; }
    QLineEdit* userField() const { return m_user; }
    QLineEdit* passwordField() const { return m_password; }
    QCheckBox* rememberBox() const { return m_remember; }
    QPushButton* applyButton() const { return m_apply; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    QLabel* m_message;
    QLabel* m_informative;
    QLineEdit* m_user;
    QLineEdit* m_password;
    QCheckBox* m_remember;
    QPushButton* m_apply;
    QPushButton* m_cancel;
};
