#include "Switches/SwitchLoginForm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "Ui/SymbolText.h"
#include "Ui/Ui.h"

SwitchLoginForm::SwitchLoginForm(Parts parts, QWidget* parent) : QWidget(parent), m_parts(std::move(parts)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(12);

    auto* title = new SymbolText("lock", m_parts.title, QColor(), this);
    QFont font = title->textLabel()->font();
    font.setPointSizeF(font.pointSizeF() * 1.25);
    font.setWeight(QFont::DemiBold);
    title->textLabel()->setFont(font);
    title->setWordWrap(true);  // "Log in to" a long name would hold the form wider than its pane
    layout->addWidget(title);

    auto* explain = Ui::secondaryLabel(m_parts.explanation, this);
    explain->setWordWrap(true);
    layout->addWidget(explain);

    if (m_parts.message) layout->addWidget(m_parts.message);

    auto* formBox = new QWidget(this);
    formBox->setMaximumWidth(360);
    auto* form = new QFormLayout(formBox);
    form->setContentsMargins(0, 0, 0, 0);
    m_user = new QLineEdit(QStringLiteral("admin"), formBox);
    m_password = new QLineEdit(formBox);
    m_password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("User"), m_user);
    form->addRow(QStringLiteral("Password"), m_password);
    layout->addWidget(formBox);

    auto* row = new QHBoxLayout;
    m_logIn = new QPushButton(QStringLiteral("Log In"), this);
    m_logIn->setDefault(true);
    row->addWidget(m_logIn);
    row->addWidget(m_parts.busyMark);
    row->addStretch();
    layout->addLayout(row);
    layout->addStretch();

    connect(m_logIn, &QPushButton::clicked, this, [this] { go(); });
    connect(m_password, &QLineEdit::returnPressed, this, [this] { go(); });
    connect(m_user, &QLineEdit::textChanged, this, &SwitchLoginForm::refreshControls);
    connect(m_password, &QLineEdit::textChanged, this, &SwitchLoginForm::refreshControls);
    refreshControls();
}

void SwitchLoginForm::go() {
    m_busy = true;
    refreshControls();
    QPointer<SwitchLoginForm> self(this);
    m_parts.logIn(m_user->text().toStdString(), m_password->text().toStdString(), [self] {
        if (!self) return;
        self->m_busy = false;
        self->m_password->clear();
        self->refreshControls();
    });
}

void SwitchLoginForm::refreshControls() {
    m_logIn->setEnabled(m_parts.canLogIn(m_user->text(), m_password->text(), m_busy));
    m_parts.busyMark->setVisible(m_busy);
}
