#include "Switches/NetgearLoginForm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "Switches/NetgearRules.h"
#include "Ui/StateColors.h"
#include "Ui/SymbolText.h"
#include "Ui/Ui.h"

NetgearLoginForm::NetgearLoginForm(NetgearService& netgear, NetgearService::Switch record, std::optional<std::string> message,
                                   QWidget* parent)
    : QWidget(parent), m_netgear(netgear), m_record(std::move(record)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(12);
    auto* title = new SymbolText("lock", QString::fromStdString(NetgearRules::loginTitle(m_record)), QColor(), this);
    QFont titleFont = title->textLabel()->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    titleFont.setWeight(QFont::DemiBold);
    title->textLabel()->setFont(titleFont);
    layout->addWidget(title);
    auto* help = Ui::secondaryLabel(QString::fromStdString(NetgearRules::loginHelp(m_record)), this);
    help->setWordWrap(true);
    layout->addWidget(help);
    if (message) {
        auto* error = new SymbolText("exclamationmark.triangle.fill", QString::fromStdString(*message), StateColors::orange(), this);
        error->setWordWrap(true);
        m_error = error;
        layout->addWidget(error);
    }
    auto* formBox = new QWidget(this);
    formBox->setMaximumWidth(360);
    auto* form = new QFormLayout(formBox);
    form->setContentsMargins(0, 0, 0, 0);
    m_user = new QLineEdit(QStringLiteral("admin"), formBox);
    m_password = new QLineEdit(formBox);
    m_password->setEchoMode(QLineEdit::Password);
    form->addRow(tr("User"), m_user);
    form->addRow(tr("Password"), m_password);
    layout->addWidget(formBox);
    auto* row = new QHBoxLayout;
    m_logIn = new QPushButton(tr("Log In"), this);
    m_logIn->setDefault(true);
    row->addWidget(m_logIn);
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 0);
    m_progress->setMaximumWidth(60);
    m_progress->setTextVisible(false);
    row->addWidget(m_progress);
    row->addStretch();
    layout->addLayout(row);
    layout->addStretch();

    connect(m_user, &QLineEdit::textChanged, this, &NetgearLoginForm::refreshControls);
    connect(m_password, &QLineEdit::textChanged, this, &NetgearLoginForm::refreshControls);
    connect(m_password, &QLineEdit::returnPressed, this, &NetgearLoginForm::go);
    connect(m_logIn, &QPushButton::clicked, this, &NetgearLoginForm::go);
    refreshControls();
}

void NetgearLoginForm::go() {
    m_busy = true;
    refreshControls();
    QPointer<NetgearLoginForm> self(this);
    m_netgear.logIn(m_record.id, m_user->text().toStdString(), m_password->text().toStdString(), [self] {
        if (!self) return;
        self->m_busy = false;
        self->m_password->clear();
        self->refreshControls();
    });
}

void NetgearLoginForm::refreshControls() {
    m_logIn->setEnabled(NetgearRules::canLogIn(m_user->text().toStdString(), m_password->text().toStdString(), m_busy));
    m_progress->setVisible(m_busy);
}
