#include "Switches/LuminexLogin.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "Switches/MACAddress.h"
#include "Ui/DetailWidgets.h"
#include "Ui/SymbolText.h"
#include "Ui/Ui.h"

LuminexLogin::LuminexLogin(LuminexService& lx, LuminexService::Switch sw, std::optional<std::string> message, QWidget* parent)
    : QWidget(parent), m_lx(lx), m_sw(std::move(sw)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(12);

    auto* title = new SymbolText("lock", QStringLiteral("Log in to ") + QString::fromStdString(m_sw.name.value_or(m_sw.host)),
                                 QColor(), this);
    QFont font = title->textLabel()->font();
    font.setPointSizeF(font.pointSizeF() * 1.25);
    font.setWeight(QFont::DemiBold);
    title->textLabel()->setFont(font);
    layout->addWidget(title);

    auto* explain = Ui::secondaryLabel(QString::fromStdString(explanation(m_sw)), this);
    explain->setWordWrap(true);
    layout->addWidget(explain);

    if (message) {
        m_message = DetailWidgets::message(QString::fromStdString(*message), "exclamationmark.triangle.fill",
                                           DetailWidgets::tone("orange"));
        layout->addWidget(m_message);
    }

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
    m_spinner = Ui::secondaryLabel(QStringLiteral("Logging in\u2026"), this);
    m_spinner->hide();
    row->addWidget(m_logIn);
    row->addWidget(m_spinner);
    row->addStretch(1);
    layout->addLayout(row);
    layout->addStretch(1);

    connect(m_logIn, &QPushButton::clicked, this, [this] { go(); });
    connect(m_password, &QLineEdit::returnPressed, this, [this] { go(); });
    connect(m_user, &QLineEdit::textChanged, this, [this] { setBusy(m_busy); });
    setBusy(false);
}

std::string LuminexLogin::explanation(const LuminexService::Switch& sw) {
    std::string text = "This GigaCore has a password set. The login is saved in your Keychain against the switch's MAC address";
    if (sw.mac) text += " (" + UniFi::colonMAC(*sw.mac) + ")";
    return text + ".";
}

void LuminexLogin::setBusy(bool busy) {
    m_busy = busy;
    m_logIn->setEnabled(!busy && !m_user->text().isEmpty());
    m_spinner->setVisible(busy);
}

void LuminexLogin::go() {
    // Return in the password field during a sign-in would start a second one for the same switch.
    if (m_busy) return;
    setBusy(true);
    QPointer<LuminexLogin> self(this);
    m_lx.logIn(m_sw.id, m_user->text().toStdString(), m_password->text().toStdString(), [self] {
        if (!self) return;
        self->setBusy(false);
        self->m_password->clear();
    });
}
