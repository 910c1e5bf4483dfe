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

    QLabel* messageLabel() const { return message_; }
    QLabel* informativeLabel() const { return informative_; }
    QLineEdit* userField() const { return user_; }
    QLineEdit* passwordField() const { return password_; }
    QCheckBox* rememberBox() const { return remember_; }
    QPushButton* applyButton() const { return apply_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    QLabel* message_;
    QLabel* informative_;
    QLineEdit* user_;
    QLineEdit* password_;
    QCheckBox* remember_;
    QPushButton* apply_;
    QPushButton* cancel_;
};
