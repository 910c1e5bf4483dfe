#include "Shell/PasswordPromptDialog.h"

#include <QApplication>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Platform/PasswordPrompt.h"

PasswordPromptDialog::PasswordPromptDialog(const QString& verb, bool retry, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Vantrel"));
    setModal(true);

    // The verb carries service and preset names: never let them be read as rich text.
    message_ = new QLabel(retry ? QStringLiteral("Password incorrect — try again") : QStringLiteral("Administrator password"));
    message_->setTextFormat(Qt::PlainText);
    QFont bold = message_->font();
    bold.setBold(true);
    message_->setFont(bold);
    informative_ = new QLabel(QStringLiteral("Vantrel needs an administrator password to ") + verb + QLatin1Char('.'));
    informative_->setTextFormat(Qt::PlainText);
    informative_->setWordWrap(true);

    user_ = new QLineEdit(PasswordPrompt::loginName());
    user_->setPlaceholderText(QStringLiteral("User name"));
    user_->setFixedWidth(fieldWidth);
    password_ = new QLineEdit;
    password_->setPlaceholderText(QStringLiteral("Password"));
    password_->setEchoMode(QLineEdit::Password);
    password_->setFixedWidth(fieldWidth);
    remember_ = new QCheckBox(QStringLiteral("Remember in Keychain"));
    remember_->setChecked(true);

    auto* fields = new QVBoxLayout;
    fields->setSpacing(8);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->addWidget(user_, 0, Qt::AlignLeft);
    fields->addWidget(password_, 0, Qt::AlignLeft);
    fields->addWidget(remember_, 0, Qt::AlignLeft);

    auto* buttons = new QDialogButtonBox;
    apply_ = buttons->addButton(QStringLiteral("Apply"), QDialogButtonBox::AcceptRole);
    cancel_ = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    apply_->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(message_);
    layout->addWidget(informative_);
    layout->addLayout(fields);
    layout->addWidget(buttons);

    // Typing starts in the password field.
    password_->setFocus(Qt::OtherFocusReason);
}

std::optional<PasswordPrompt::Response> PasswordPromptDialog::ask(const PrivilegedTask& task, bool retry, QWidget* parent) {
    PasswordPromptDialog dialog(QString::fromStdString(task.verb), retry, parent ? parent : QApplication::activeWindow());
    dialog.raise();
    dialog.activateWindow();
    const bool applied = dialog.exec() == QDialog::Accepted;
    auto answer = PasswordPrompt::response(applied, dialog.userField()->text(), dialog.passwordField()->text(),
                                           dialog.rememberBox()->isChecked());
    dialog.passwordField()->clear();
    return answer;
}
