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
    m_message = new QLabel(retry ? QStringLiteral("Password incorrect — try again") : QStringLiteral("Administrator password"));
    m_message->setTextFormat(Qt::PlainText);
    QFont bold = m_message->font();
    bold.setBold(true);
    m_message->setFont(bold);
    m_informative = new QLabel(QStringLiteral("Vantrel needs an administrator password to ") + verb + QLatin1Char('.'));
    m_informative->setTextFormat(Qt::PlainText);
    m_informative->setWordWrap(true);

    m_user = new QLineEdit(PasswordPrompt::loginName());
    m_user->setPlaceholderText(QStringLiteral("User name"));
    m_user->setFixedWidth(fieldWidth);
    m_password = new QLineEdit;
    m_password->setPlaceholderText(QStringLiteral("Password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setFixedWidth(fieldWidth);
    m_remember = new QCheckBox(QStringLiteral("Remember in Keychain"));
    m_remember->setChecked(true);

    auto* fields = new QVBoxLayout;
    fields->setSpacing(8);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->addWidget(m_user, 0, Qt::AlignLeft);
    fields->addWidget(m_password, 0, Qt::AlignLeft);
    fields->addWidget(m_remember, 0, Qt::AlignLeft);

    auto* buttons = new QDialogButtonBox;
    m_apply = buttons->addButton(QStringLiteral("Apply"), QDialogButtonBox::AcceptRole);
    m_cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    m_apply->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_message);
    layout->addWidget(m_informative);
    layout->addLayout(fields);
    layout->addWidget(buttons);

    // Typing starts in the password field.
    m_password->setFocus(Qt::OtherFocusReason);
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
